#include "vehicles/level_link.h"

#include "level/game_manager.h"
#include "level/level_data.h"
#include "level/widgets.h"

namespace kestrel {

namespace {

Ref<Component>& LinkRef() {
  static Ref<Component> ref;
  return ref;
}

// The running level's GameManager as the vehicles see it. Rebuilt on every Level() call; never kept.
class GameManagerLevel final : public LevelLink {
 public:
  GameManager* gm = nullptr;

  bool startGame() const override { return gm->startGame; }
  void setStartGame(bool on) override { gm->startGame = on; }
  bool isPreLf() const override { return gm->isPreLf; }
  bool startTimer() const override {
    LevelData* level = LevelData::_instance.get();
    return level && level->startTimer;
  }
  GameObject* currentPlayerBike() const override { return gm->currentPlayerBike.get(); }
  void ShowExtraText(const std::string& text) override {
    if (GameObject* strip = gm->extraTextStrip.get()) strip->SetActive(true);
    widgets::SetText(gm->extraText.get(), text);
  }
  void ShowLevelFailPageAfter(double seconds) override { gm->Invoke("ShowLevelFailPage", seconds); }
  float ReduceHealth(float amount) override {
    auto fill = widgets::GetFill(gm->playerHealth.get());
    if (!fill) return 1;
    const float left = *fill - amount;
    widgets::SetFill(gm->playerHealth.get(), left);
    return left;
  }
  void BloodFadeIn() override { gm->BloodFadeIn(); }
  void YouCrashed() override { gm->YouCrashed(); }
};

}  // namespace

void SetLevelLink(Component& levelController) { LinkRef() = Ref<Component>(&levelController); }

LevelLink* Level() {
  if (auto* explicitLink = dynamic_cast<LevelLink*>(LinkRef().get())) return explicitLink;
  static GameManagerLevel live;
  live.gm = GameManager::_instance.get();
  return live.gm ? &live : nullptr;
}

}  // namespace kestrel
