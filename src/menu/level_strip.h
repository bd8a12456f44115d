#pragma once
// The scrolling strip of level buttons on level selection: a finger dragged across it slides
// the list, and the page arrows move it one page of five levels at a time. The list stays
// between its first and its last page. A drag never presses the button it started on.
#include "platform/core/field_registry.h"
#include "platform/ui/pointer_events.h"

namespace kestrel {

class LevelStrip : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  KESTREL_COMPONENT(LevelStrip)
 public:
  Ref<GameObject> content;    // the list that moves (level selection's `content`)
  float firstPageX = 0;       // local x of the list at its first page
  float lastPageX = -2700;    // and at its last one
  float pageWidth = 1350;     // canvas units one page turn moves
  float pageSeconds = 0.3f;
  Ref<GameObject> previousBtn, nextBtn;  // hidden on the first and the last page

  void Update() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  void NextPage();
  void PreviousPage();
  float x() const;

  static void Reflect(Reflector<LevelStrip>& r);

 private:
  void MoveTo(float x);
  float Clamp(float x) const;
};

}  // namespace kestrel
