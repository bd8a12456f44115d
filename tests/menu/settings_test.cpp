// The settings page's sound switch and rate button.
#include <set>

#include "audio/sound_manager.h"
#include "audio/play_sound.h"
#include "menu/page_handler.h"
#include "menu/settings_hct.h"
#include "menu_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace kestrel::testing {
namespace {

class Settings : public MenuFixture {
 protected:
  // One-shots started on the pool since the last call.
  int NewClicks() {
    int n = 0;
    for (auto& s : SoundManager::instance->SoundSources)
      for (const auto& v : s->source->oneShots())
        if (seen_.insert(v.id).second) ++n;
    return n;
  }
  std::set<uint64_t> seen_;
};

TEST_F(Settings, FirstOpeningSwitchesSoundOnAndEachPressClicksFirst) {
  OpenMenu();
  NewClicks();
  AudioListener::volume = 0;  // as left by an earlier menu scene
  PageHandler::instance->Open_Settings();
  Step();
  SettingsHCT& s = *SettingsHCT::instance.get();
  EXPECT_EQ(AudioListener::volume, 1);
  EXPECT_EQ(s.soundValue, 0);
  EXPECT_EQ(NewClicks(), 2);  // the page switch and the switch's start
  EXPECT_EQ(s.soundBtn->sprite.texture, s.soundOn.texture);

  s.CheckSound();
  EXPECT_EQ(AudioListener::volume, 0);
  EXPECT_EQ(NewClicks(), 1);  // started before the volume went down
  EXPECT_EQ(s.soundBtn->sprite.texture, s.soundOff.texture);
  s.CheckSound();
  EXPECT_EQ(AudioListener::volume, 1);
  EXPECT_EQ(s.soundValue, 0);
  EXPECT_EQ(s.soundBtn->sprite.texture, s.soundOn.texture);

  // The switch's state lasts for the run; a later visit does not flip it.
  s.CheckSound();
  PageHandler::instance->Close_Settings();
  PageHandler::instance->Open_Settings();
  Step();
  EXPECT_EQ(AudioListener::volume, 0);
}

TEST_F(Settings, RateButtonLockedOnlyByTheExactTextTrue) {
  for (const char* rated : {"true", "True", "yes"}) {
    SetUp();
    SavedState::SetString("IsRated", rated);
    OpenMenu();
    PageHandler::instance->Open_Settings();
    Step();
    SettingsHCT& s = *SettingsHCT::instance.get();
    EXPECT_TRUE(s.rateBtn->activeInHierarchy());
    EXPECT_EQ(s.rateBtn->GetComponent<Button>()->interactable, std::string(rated) != "true") << rated;
    TearDown();
  }
}

}  // namespace
}  // namespace kestrel::testing
