/*
 * Gets and sets label text and image fill through a GameObject; given a null object or one without
 * the component, the setters do nothing.
 */
#include "level/widgets.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kestrel::widgets {

void SetText(const GameObject* label, const std::string& text) {
  if (Text* t = label ? label->GetComponent<Text>() : nullptr) t->text = text;
}

std::string GetText(const GameObject* label) {
  Text* t = label ? label->GetComponent<Text>() : nullptr;
  return t ? t->text : std::string();
}

void SetFill(const GameObject* image, float fill) {
  if (Image* i = image ? image->GetComponent<Image>() : nullptr) i->fillAmount = fill;
}

// Returns nullopt when there is no image, so callers can tell that from a fill of 0.
std::optional<float> GetFill(const GameObject* image) {
  Image* i = image ? image->GetComponent<Image>() : nullptr;
  if (!i) return std::nullopt;
  return i->fillAmount;
}

}  // namespace kestrel::widgets
