#pragma once
// Writing and reading the HUD's labels and bars held as objects; a missing object or widget
// skips the step (a scene without that part of the HUD).
#include <optional>
#include <string>

namespace kestrel {

class GameObject;

namespace widgets {
void SetText(const GameObject* label, const std::string& text);
std::string GetText(const GameObject* label);  // "" without a Text
void SetFill(const GameObject* image, float fill);
std::optional<float> GetFill(const GameObject* image);
}  // namespace widgets

}  // namespace kestrel
