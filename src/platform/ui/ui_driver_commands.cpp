/*
 * Wraps the UI actions as driver commands: each resolves the object named in the request, runs the
 * action and answers with the element's centre, turning a failure into a DriverError.
 */
#include "platform/ui/ui_driver_commands.h"

#include <string>

#include "platform/driver/driver.h"
#include "platform/ui/ui.h"

namespace kestrel {

namespace {
using UiAction = bool (*)(GameObject&, std::string*);

Driver::Handler Command(UiAction action) {
  return [action](Driver& d, const Json& request) -> Json {
    GameObject& go = d.ResolveObject(request);
    // Taken before acting: a click may hide or move the element.
    Vector2 at = UI::ScreenCenter(go);
    std::string error;
    if (!action(go, &error)) throw DriverError(error);
    return Json{{"x", at.x}, {"y", at.y}};
  };
}
}  // namespace

void RegisterUiDriverCommands() {
  // A name that is already registered keeps its present handler.
  for (auto [name, action] : {std::pair{"click", &UI::Click}, std::pair{"press", &UI::Press}, std::pair{"release", &UI::Release}})
    if (!Driver::HasCommand(name)) Driver::AddCommand(name, Command(action));
}

}  // namespace kestrel
