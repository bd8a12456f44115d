#pragma once
// The scrolling strip of level buttons on level selection: a finger dragged across it slides
// the list, and the page arrows move it to the next or the previous page of five levels. The list stays
// between its first and its last page. A drag never presses the button it started on.
#include <vector>

#include "platform/core/field_registry.h"
#include "platform/ui/pointer_events.h"

namespace kestrel {

class LevelStrip : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  KESTREL_COMPONENT(LevelStrip)
 public:
  Ref<GameObject> content;    // the list that moves (level selection's `content`)
  // Local x of the list at each page, first to last; a drag stays between the first and the last.
  std::vector<float> pageX{0, -1400, -2700};
  float pageSeconds = 0.3f;
  Ref<GameObject> previousBtn, nextBtn;  // hidden on the first and the last page

  void Update() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  void NextPage();
  void PreviousPage();
  float x() const;
  float firstPageX() const { return pageX.empty() ? 0 : pageX.front(); }
  float lastPageX() const { return pageX.empty() ? 0 : pageX.back(); }

  static void Reflect(Reflector<LevelStrip>& r);

 private:
  void MoveTo(float x);
  float Clamp(float x) const;
};

}  // namespace kestrel
