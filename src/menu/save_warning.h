#pragma once
// Tells the player, once, plainly, when progress stops reaching the disk (and why), and again
// when it is saved once more; while saving fails it retries every few seconds. Lives for the
// whole run (persistent) over every scene.
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class Text;

class SaveWarning : public Component {
  KESTREL_COMPONENT(SaveWarning)
 public:
  Ref<GameObject> panel;      // shown while a notice is up
  Ref<Text> message;
  float showSeconds = 8;      // real seconds a notice stays up
  float retrySeconds = 2;     // real seconds between save attempts while saving fails
  bool telling = false;       // a failure has been told and not yet resolved (read-only)

  void Awake() override;
  void Update() override;

  // The words the player reads.
  static std::string FailureText(const std::string& problem, bool willRetry);
  static constexpr const char* kSavedAgainText = "Progress is saved again.";

  static void Reflect(Reflector<SaveWarning>& r);

 private:
  void Show(const std::string& text, float seconds);
  double hideAt_ = 0;
  double nextRetry_ = 0;
};

}  // namespace kestrel
