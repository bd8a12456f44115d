/*
 * Routes the two screen requests, first to the AdManager found through the type registry, then to
 * the PlayServicesController instance.
 */
#include "playservices/play_services_calls.h"

#include <string_view>

#include "platform/core/field_registry.h"
#include "platform/core/log.h"
#include "playservices/play_services_controller.h"

namespace kestrel::PlayServicesCalls {

namespace {

// Calls `method` on the live AdManager; false when there is none or it has no such operation.
bool ViaAdManager(std::string_view method) {
  TypeInfo* t = TypeRegistry::Find("AdManager");
  const FieldInfo* inst = t ? t->FindField("instance") : nullptr;
  const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
  // The registry answers may be null at each step; only a readable static `instance` and an
  // operation without arguments will do.
  if (!inst || !inst->isStatic || !inst->get || !m || m->arity != 0) return false;
  GameObject* go = ObjectFromPathJson(inst->get(nullptr));
  if (!go) return false;
  for (const auto& c : go->components()) {
    // A component already marked for destruction is passed over, as if it were absent.
    if (c->destroyPending() || c->typeName() != "AdManager") continue;
    try {
      m->call(c.get(), Json::array());
    } catch (const FieldError& e) {
      LogWarning("AdManager.", method, ": ", e.what());
    }
    // A call that threw still counts as delivered, so the caller does not make the same request
    // again through the controller.
    return true;
  }
  return false;
}

}  // namespace

bool ShowLeaderBoards() {
  if (ViaAdManager("ShowLeaderBoards")) return true;
  PlayServicesController* c = PlayServicesController::instance.get();
  if (c) c->ShowLeaderBoards();
  // True means a controller took the request, even if it began a sign-in and opened no screen.
  return c != nullptr;
}

bool ShowAchievements() {
  if (ViaAdManager("ShowAchievements")) return true;
  PlayServicesController* c = PlayServicesController::instance.get();
  if (c) c->ShowAchievements();
  return c != nullptr;
}

}  // namespace kestrel::PlayServicesCalls
