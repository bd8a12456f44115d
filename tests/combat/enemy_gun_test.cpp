// Enemy fire: the burst timer, per-frame damage, the clamp and the single crash, blocked rays,
// the tracers that show it.
#include "combat/enemy_gun.h"
#include "combat/impact_effects.h"
#include "platform/render/particle_system.h"
#include "combat_fixture.h"

namespace kestrel::test {
namespace {

class EnemyGunTest : public CombatFixture {
 protected:
  // An enemy at `at` (or on `carrier`) whose turret and muzzle turn towards the bike.
  EnemyGun& Enemy(Vector3 at, GameObject* carrier = nullptr) {
    BuildScope scope(world);
    GameObject& go = world.CreateGameObject("Enemy", carrier ? &carrier->transform() : nullptr);
    if (carrier)
      go.transform().setLocalPosition({0, 3, 0});  // a roof gun, clear of its own body
    else
      go.transform().setPosition(at);
    GameObject& turret = world.CreateGameObject("Turret", &go.transform());
    GameObject& muzzle = world.CreateGameObject("Muzzle", &turret.transform());
    muzzle.transform().setLocalPosition({0, 0, 0.5f});
    GameObject& flash = world.CreateGameObject("Flash", &muzzle.transform());
    flash.SetActive(false);  // shown only during bursts
    auto& gun = go.AddComponent<EnemyGun>();
    gun.topPivote = &turret;
    gun.gunEndPoint = &muzzle;
    gun.muzzleFlash = &flash;
    return gun;
  }
  ImpactEffects& Effects() {
    BuildScope scope(world);
    return world.CreateGameObject("ImpactEffects").AddComponent<ImpactEffects>();
  }
  // Where a tracer's streak will be when its particle goes out: the front end of the streak.
  static Vector3 TracerEnd(const ParticleSystem& tracers, const Particle& p) {
    const float speed = p.velocity.magnitude();
    const float streak = tracers.startSize + speed * tracers.stretch;
    return p.position + p.velocity * (p.lifetime - p.age) + p.velocity / speed * (streak / 2);
  }
};

TEST_F(EnemyGunTest, BurstsRunTenToElevenThenEveryFourSecondsWithDelayThree) {
  EnemyGun& gun = Enemy({0, 1, 30});
  const double created = Time::time();
  // Sample in the middle of every half second: on exactly in [10, 11), [14, 15), [18, 19).
  for (double t = 0.25; t < 20; t += 0.5) {
    while (Time::time() - created < t) Frame();
    const double local = std::fmod(t - 10, 4);
    const bool expected = t >= 10 && local < 1;
    EXPECT_EQ(gun.shoot, expected) << "at " << t << " s";
    EXPECT_EQ(gun.muzzleFlash->activeSelf(), expected) << "at " << t << " s";
  }
  EXPECT_FLOAT_EQ(gun.shootDelay, 3);
}

TEST_F(EnemyGunTest, EachFrameOfHitCostsTheDamageAndZeroHealthCrashesOnce) {
  EnemyGun& gun = Enemy({20, 1, 30});  // 30 m in front of the bike
  Frame();
  gm->startGame = true;
  Run(0.5);
  EXPECT_FLOAT_EQ(gun.playerDamageAmount, 0.01f);
  EXPECT_EQ(gun.currentPlayerCollider.get(), bike) << "no bike controller: aims at the bike itself";
  EXPECT_FLOAT_EQ(Health(), 1) << "no burst yet";

  gun.AutoShootTrue();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NEAR(Health(), 0.9f, 1e-4);
  EXPECT_TRUE(gm->bloodEffect->activeSelf());

  MarkLog();
  SetHealth(0.005f);
  Run(0.3);
  EXPECT_FLOAT_EQ(Health(), 0) << "clamped at 0";
  EXPECT_FALSE(gm->startGame);
  EXPECT_EQ(LogCount("You Totally Crashed"), 1);
}

TEST_F(EnemyGunTest, HitsThrowSparksOffTheBikeAFewTimesASecondNotEveryFrame) {
  ImpactEffects* fx = nullptr;
  {
    BuildScope scope(world);
    fx = &world.CreateGameObject("ImpactEffects").AddComponent<ImpactEffects>();
  }
  EnemyGun& gun = Enemy({20, 1, 30});
  Frame();
  gm->startGame = true;
  Run(0.5);
  gun.AutoShootTrue();
  Run(0.9);
  const int sparks = fx->sparks->particleCount();
  EXPECT_GT(sparks, 0);
  // A spark lives under half a second: four or five bursts of ten at most, where a burst every
  // frame would fill the pool.
  EXPECT_LE(sparks, 50);
  for (const Particle& p : fx->sparks->particles()) EXPECT_LT(Vector3::Distance(p.position, bike->transform().position()), 6.0f);
  EXPECT_LT(Health(), 1) << "the sparks come with the damage";
}

TEST_F(EnemyGunTest, SomeRoundsAreTracersThatFlyFromTheMuzzleToWhereTheShotEnds) {
  ImpactEffects& fx = Effects();
  EnemyGun& gun = Enemy({20, 1, 30});  // the bike's front face is at z = 1
  Frame();
  gm->startGame = true;
  Run(0.5);
  EXPECT_EQ(fx.tracers->particleCount(), 0) << "no fire, no tracers";

  struct Case {
    const char* what;
    bool wall;       // a wall at z = 15 takes the rounds
    float endZ;      // where the streak must go out
  };
  for (const Case& c : {Case{"at the bike", false, 1}, Case{"into a wall", true, 15.25f}}) {
    SCOPED_TRACE(c.what);
    if (c.wall) Body("Wall", {20, 1, 15}, {6, 6, 0.5f});
    gun.CancelInvoke();
    gun.AutoShootTrue();
    Frame();
    ASSERT_EQ(fx.tracers->particleCount(), 1);
    EXPECT_EQ(fx.muzzleFlashes->particleCount(), 1) << "a flash at the muzzle with the round";
    const Particle& p = fx.tracers->particles()[0];
    const Vector3 muzzle = gun.gunEndPoint->transform().position();
    EXPECT_LT(Vector3::Distance(p.position, muzzle), 8.0f) << "it starts at the muzzle";
    EXPECT_NEAR(p.velocity.magnitude(), ImpactEffects::kTracerSpeed, 1);
    EXPECT_LT(p.velocity.normalized().z, -0.99f) << "towards the bike";
    EXPECT_NEAR(TracerEnd(*fx.tracers, p).z, c.endZ, 0.3f);
    if (c.wall) {
      EXPECT_GT(fx.chunks->particleCount(), 0) << "chips fly off the wall";
    }

    // A burst fires every frame, but only a round in a few is a tracer; each one goes out when
    // it arrives, so the pool is handed back as fast as it is taken.
    int most = 0;
    while (gun.shoot) {
      Frame();
      most = std::max(most, fx.tracers->particleCount());
    }
    EXPECT_GE(most, 1);
    EXPECT_LE(most, 3);
    Run(0.3);
    EXPECT_EQ(fx.tracers->particleCount(), 0);
    EXPECT_EQ(fx.muzzleFlashes->particleCount(), 0);
  }
}

TEST_F(EnemyGunTest, ATargetShotDownStopsHittingThePlayer) {
  ShootableBox& car = Target("car", 1, {20, 1, 30});
  EnemyGun& gun = Enemy({}, &car.gameObject());
  Frame();
  gm->startGame = true;
  Run(0.5);  // the gun finds the bike
  gun.AutoShootTrue();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NEAR(Health(), 0.9f, 1e-4) << "a live car's gun hits";
  car.Damage(1);  // its explosion keeps it in the scene for about two seconds
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_TRUE(car.gameObject().activeSelf());
  EXPECT_NEAR(Health(), 0.9f, 1e-4) << "a burning wreck does not";
}

TEST_F(EnemyGunTest, NoHarmBeforePlayStartsOrThroughAnObstacle) {
  EnemyGun& gun = Enemy({20, 1, 30});
  Frame();
  gun.AutoShootTrue();
  Run(0.5);
  EXPECT_FLOAT_EQ(Health(), 1) << "the level has not started";

  Body("Wall", {20, 1, 15}, {6, 6, 0.5f});  // not tagged "Player"
  gm->startGame = true;
  gun.CancelInvoke();
  gun.AutoShootTrue();
  Run(0.9);
  EXPECT_TRUE(gun.shoot);
  EXPECT_FLOAT_EQ(Health(), 1);
}

}  // namespace
}  // namespace kestrel::test
