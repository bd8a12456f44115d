/*
 * Connects the button on this object to the achievements request in PlayServicesCalls.
 */
#include "playservices/show_ach_handler.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "playservices/play_services_calls.h"

namespace kestrel {

void ShowAchHandler::Start() {
  Button* b = GetComponent<Button>();
  // Without a button the flag stays false, so a later Start can still register; once set, it
  // prevents a second listener and a doubled request.
  if (!b || registered_) return;
  registered_ = true;
  Ref<ShowAchHandler> self(this);
  b->onClick.AddListener([self] {
    if (ShowAchHandler* h = self.get()) h->OnClick();
  });
}

void ShowAchHandler::OnClick() {
  Log("--- Show Achievements click");
  PlayServicesCalls::ShowAchievements();
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::ShowAchHandler)
