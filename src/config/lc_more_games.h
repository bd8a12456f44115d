#pragma once
// The small more-games card: one cross-promotion picture at a time, the next one at each
// opening (saved "LastShownMGIndex"), opening its link when tapped.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_registry.h"

namespace kestrel {

class LCMoreGames : public Component {
  KESTREL_COMPONENT(LCMoreGames)
 public:
  static Ref<LCMoreGames> instance;
  static constexpr int kSlots = 10;  // the configuration lists at most ten pictures

  std::vector<Ref<GameObject>> MGList;  // picture slots (Images), one per possible picture
  bool IsCreatedMGList = false;
  int MgListCount = 0;

  void Awake() override;
  void OnDestroy() override;

  void CreateMGList(int count);
  void Open();
  void Close();
  void MGBtnClick(int index);

  static void Reflect(Reflector<LCMoreGames>& r);
};

}  // namespace kestrel
