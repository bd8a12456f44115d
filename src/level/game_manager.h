#pragma once
// The hub of the game scene: sets the chosen level, bike and gun up, owns the play switch,
// the health bar, the HUD labels, the pause page and the continue offer, runs the crash
// sequence and hands over to the result pages. Also the operations behind the HUD's controls.
#include <functional>
#include <string>
#include <vector>

#include "level/vehicle_follow_camera.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/field_registry.h"
#include "progress/hand_over.h"

namespace kestrel {

class BikeControl;

class GameManager : public Component {
  KESTREL_COMPONENT(GameManager)
 public:
  using RewardCallback = std::function<void(bool rewarded)>;
  // Coins the free-coins video pays when watched to the end.
  static constexpr int kFreeCoinsReward = 1000;

  static inline Ref<GameManager> _instance;

  std::vector<Ref<GameObject>> playerBikes;  // index = bike shop index
  std::vector<Ref<GameObject>> levels;       // level n at n - 1; inactive until chosen
  std::vector<Ref<GameObject>> playerGuns;   // index = gun shop index
  int levelNumber = 1;                       // 1-based
  int bikeNumber = 1;
  int gunNumber = 1;
  Ref<GameObject> myLevel;
  Ref<GameObject> currentPlayerBike;
  Ref<GameObject> currentGun;
  std::vector<int> levelReward;              // coins per completed level, level n at n - 1
  Ref<GameObject> loading;
  static inline bool& cameFromMenu = HandOver::cameFromMenu;   // set by the menu; survives scene loads
  Ref<GameObject> helpImg;
  Ref<GameObject> levelComplete;
  Ref<GameObject> levelFail;
  Ref<GameObject> PausePage;
  Ref<GameObject> preLevelFail;
  Ref<GameObject> preLfRotator;              // image; its fill is the continue ring, 1 = full
  AudioClipPtr playBgSound;                  // the level music
  Ref<GameObject> playBg;                    // object of the music source in use
  Ref<GameObject> aiCarBlastEff;
  Ref<GameObject> bloodEffect;
  Ref<GameObject> helicopterBlastEffect;
  Ref<GameObject> playerHealth;              // image; its fill in [0, 1] is the player's health
  bool startGame = false;
  Ref<GameObject> taskBar;
  Ref<GameObject> bikeControlUI;
  Ref<GameObject> extraTextStrip;
  Ref<GameObject> timeerText;
  Ref<GameObject> levelTaskDesc;
  Ref<GameObject> extraText;
  Ref<GameObject> remainingTargets;
  Ref<VehicleFollowCamera> followCam;
  int policeSoundIndex = 1;
  bool playerCrashed = false;
  float preLfTime = 5;                       // seconds the continue offer lasts
  bool isPreLf = false;
  bool shoot = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // Called by other parts.
  void UpdateTargetCount();
  void TaskBarTweenOut();
  void BloodFadeIn();
  void YouCrashed();
  void ShowPreLevelFail();
  void ShowLevelCompletePage();
  void ShowLevelFailPage();

  // Bound to the scene's controls.
  void OnShootDown();
  void BikeBrakeDown();
  void BikeBrakeUp();
  void PauseGame();
  void ResumeGame();
  void Home();
  void Restart();
  void NextLevel();
  void MoreGames();
  void FreeCoins();
  void WatchVideoAndContinue();
  // The continue offer's "no thanks": the level-fail page at once, as if the ring had run out.
  void DeclineContinue();
  void TaskBarTweenIn();
  void DisableControlsUI();
  void PoliceSound();

  // The controller's own delayed calls and steps.
  void BloodFadeOut();
  void BikeKinematicTrue();
  void PlayerCrashFalse();
  void ProtectCamEnable();
  void SetLevelsAndBikes();
  void ResetPlayerAndBike();
  void VideoSuccessEvent();

  static void Reflect(Reflector<GameManager>& r);

 private:
  void StartMusic();
  void EndContinueOffer();
  void MoveTaskBar(float y);
  Routine TaskBarMove(float fromY, float toY);
  GameObject* mainCamera() const;
  BikeControl* PlayerBikeControl() const;
  void SetWallClip(bool on);
  void SetBikeKinematic(bool on);

  RoutineHandle taskBarMove_;
  RewardCallback freeCoinsCallback_;
};

}  // namespace kestrel
