// Sounds by number, the growing pool of one-shot sources, the music player across scene
// changes, and the stop on scene load.
#include <gtest/gtest.h>

#include "audio/audio_clip_manager.h"
#include "audio/bg_sound_manager.h"
#include "audio/play_sound.h"
#include "audio/sound_manager.h"
#include "menu/menu_fixture.h"
#include "platform/audio/audio_source.h"

namespace kestrel::testing {
namespace {

// A constant-level mono clip whose sample count sets its length, so tests can time playback
// exactly without loading assets.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
  return std::make_shared<AudioClip>(name, 1, std::vector<float>(static_cast<size_t>(seconds * AudioClip::kFrequency), 0.1f));
}

class Sounds : public MenuFixture {
 protected:
  // A scene of its own with a sound player holding `clips`.
  AudioClipManager& Player(std::vector<std::shared_ptr<AudioClip>> clips) {
    auto& m = world->CreateGameObject("Sounds").AddComponent<AudioClipManager>();
    m.Sounds = std::move(clips);
    return m;
  }
  // Names of the busy sources in pool order, which the exact list comparisons rely on. The pool
  // has to exist already, so play a sound first.
  std::vector<std::string> BusySources() {
    std::vector<std::string> out;
    for (auto& s : SoundManager::instance->SoundSources)
      if (s->isPlayingClip) out.push_back(s->gameObject().name());
    return out;
  }
};

// Slot 0 is null, 7 is past the six entries and -1 is below the list. None of these calls may even
// create the music or one-shot objects, which appear on demand.
TEST_F(Sounds, EmptySlotsAndNumbersBeyondTheListPlayNothing) {
  auto click = Tone("click", 0.2f);
  Player({nullptr, click, click, click, click, click});
  AudioClipManager::Play(0);
  AudioClipManager::Play(7);
  AudioClipManager::Play(-1);
  EXPECT_EQ(world->Find(BGSoundManager::kObjectName), nullptr);
  EXPECT_EQ(world->Find(SoundManager::kObjectName), nullptr);
  // A valid number shows that the earlier absence came from the rejected numbers and not from a
  // player that does nothing.
  AudioClipManager::Play(AudioClipManager::MenuSounds::Button);
  EXPECT_NE(world->Find(SoundManager::kObjectName), nullptr);
}

TEST_F(Sounds, PoolReusesFinishedSourcesAndGrowsWhenAllAreBusy) {
  Player({nullptr, Tone("click", 0.5f)});
  AudioClipManager::Play(1);
  AudioClipManager::Play(1);
  EXPECT_EQ(BusySources(), (std::vector<std::string>{"1", "2"}));
  Seconds(0.3);
  // The first two clips run from 0 to 0.5 s, so at 0.3 s neither source is free. This third clip
  // runs until 0.8 s.
  AudioClipManager::Play(1);  // both still busy: a third source
  EXPECT_EQ(SoundManager::instance->SoundSources.size(), 3u);
  // Now at 0.6 s: sources 1 and 2 have finished while 3 still has about 0.2 s left.
  Seconds(0.3);
  EXPECT_EQ(BusySources(), std::vector<std::string>{"3"});
  AudioClipManager::Play(1);  // the first free one, in list order
  EXPECT_EQ(BusySources(), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(SoundManager::instance->SoundSources.size(), 3u);
  for (auto& s : SoundManager::instance->SoundSources) EXPECT_EQ(s->transform().parent(), &SoundManager::instance->transform());
}

// Separates audible playback from the busy flag: the scene load silences the source at once, but
// isPlayingClip stays set until the clip's length has passed.
TEST_F(Sounds, LoadingASceneStopsEveryOneShotButSourcesStayBusyForTheClipLength) {
  Player({nullptr, Tone("click", 1.0f)});
  AudioClipManager::Play(1);
  Step();
  // This reference is used after the scene load, which works only because the pool object outlives
  // the scene.
  PlaySound& src = *SoundManager::instance->SoundSources[0].get();
  EXPECT_TRUE(src.source->isPlaying());
  world->scenes().LoadScene("InGame");
  Step();
  ASSERT_TRUE(SoundManager::instance);  // the pool survives the change
  EXPECT_FALSE(src.source->isPlaying());
  EXPECT_TRUE(src.isPlayingClip);
  Seconds(1.0);
  EXPECT_FALSE(src.isPlayingClip);
}

TEST_F(Sounds, ReturningToTheMenuRestartsItsMusicOnTheSameSource) {
  OpenMenu();
  GameObject* music = world->Find("BGSoundManager");
  ASSERT_NE(music, nullptr);
  AudioSource& src = *music->GetComponent<AudioSource>();
  // Kept so the menu clip can still be compared after the source has been given another one.
  std::shared_ptr<AudioClip> menuMusic = src.clip;
  ASSERT_TRUE(menuMusic);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_TRUE(src.loop);

  // The game scene plays its own music on the same source, found by name.
  world->scenes().LoadScene("InGame");
  Step();
  ASSERT_EQ(world->Find("BGSoundManager"), music);
  // At 30 s the clip outlasts the two-second wait, so the source is still playing it when the menu
  // loads.
  src.clip = Tone("level", 30);
  src.Play();
  Seconds(2);
  // Playback must be well advanced here, or the near-zero time checked at the end would not prove
  // a restart.
  EXPECT_GT(src.time(), 1.5f);

  world->scenes().LoadScene(kMenuSceneName);
  Step(2);
  EXPECT_EQ(world->Find("BGSoundManager"), music);
  EXPECT_EQ(src.clip, menuMusic);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_LT(src.time(), 0.1f);
}

TEST_F(Sounds, MusicVolumeIsAPercentage) {
  BGSoundManager::Instance().SetVolume(40);
  // The percentage is divided by 100 for the source, so 40 becomes 0.4.
  EXPECT_FLOAT_EQ(BGSoundManager::instance->source()->volume, 0.4f);
}

}  // namespace
}  // namespace kestrel::testing
