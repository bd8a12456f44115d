#pragma once
// The service layer's own screen canvas: created by the start-up scene and kept across scene
// loads, drawn over every scene's own UI. Service pages, pop-ups and overlays (loading
// indicator, welcome gift, menu advert, more games, coins pop-up, ...) are its children, so
// they can show over whichever scene calls them and outlive the scene that opened them.
//
//   GameObject& page = ServiceCanvas::AddPage("CoinsAddedPopUp");  // full screen, hidden
//   page.AddComponent<CoinsAddedPopUp>();
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class ServiceCanvas : public Component {
  KESTREL_COMPONENT(ServiceCanvas)
 public:
  static Ref<ServiceCanvas> instance;
  // Above every scene canvas (those use 0 to a few tens).
  static constexpr int kSortingOrder = 100;

  void Awake() override;

  // The canvas, made (persistent, named "ServiceCanvas") on first use in the current world.
  static ServiceCanvas& Get();
  // A full-screen child of the canvas, inactive, with a backdrop that takes the pointer when
  // `blocking` (so a page stops clicks reaching the scene under it). Later pages draw on top.
  static GameObject& AddPage(const std::string& name, bool blocking = true);
  // The page of that name, or null.
  static GameObject* FindPage(const std::string& name);

  static void Reflect(Reflector<ServiceCanvas>& r) { r.StaticField("instance", &ServiceCanvas::instance); }
};

}  // namespace kestrel
