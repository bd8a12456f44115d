// The social panel's rotation over the channels and its clicks, and the single-action handlers.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "services/ad_fixture.h"
#include "social/fb_like_handler.h"
#include "social/social_btns_controller.h"

namespace kestrel::testing {
namespace {

// Builds a panel of four channel buttons and drives it through enabling, Open and clicks, reading
// the results from saved state and the coin count. A channel's number is its place in the order
// Facebook, YouTube, Twitter, Instagram, and the buttons, the followed keys and the flag strings
// all keep that order. The rotation's position lives in saved state, so a test sets it there
// before opening the panel.
class SocialButtons : public AdFixture {
 protected:
  SocialBtnsController& MakePanel() {
    GameObject& root = world->CreateGameObject("SocialBtns");
    // Enabling opens the panel, so the root stays inactive until its buttons and rewards are
    // filled in.
    root.SetActive(false);
    auto& c = root.AddComponent<SocialBtnsController>();
    const char* names[] = {"Facebook", "Youtube", "Twitter", "Instagram"};
    Ref<GameObject>* btns[] = {&c.FacebookBtn, &c.YoutubeBtn, &c.TwitterBtn, &c.InstagramBtn};
    for (int k = 0; k < 4; ++k) {
      GameObject& b = world->CreateGameObject(names[k]);
      b.transform().SetParent(&root.transform());
      *btns[k] = &b;
    }
    c.FBRewardCoins = 100;
    c.YoutubeRewardCoins = 200;
    return c;
  }
  static void Follow(const std::string& flags) {
    for (size_t k = 0; k < 4; ++k)
      SavedState::SetString(SocialBtnsController::kFollowedKeys[k], flags[k] == '1' ? "true" : "false");
  }
};

// A successful opening saves the shown channel plus one: with "0110" at 1, YouTube and Twitter are
// passed over, 3 is shown and 4 saved. Positions outside 0 to 3, such as 4 and -5, start from 0.
// With all four followed nothing is shown and the position stays.
TEST_F(SocialButtons, TheRotationOffersTheNextChannelNotYetFollowed) {
  struct Case {
    const char* followed;  // FB, YouTube, Twitter, Instagram
    int savedIndex;
    int shown;  // -1: none
    int savedAfter;
  } cases[] = {
      {"0000", 0, 0, 1}, {"0000", 1, 1, 2}, {"1100", 0, 2, 3}, {"0000", 3, 3, 4},
      {"0000", 4, 0, 1}, {"0110", 1, 3, 4}, {"1111", 2, -1, 2}, {"0000", -5, 0, 1}, {"1110", 0, 3, 4},
  };
  StartAds();
  SocialBtnsController& c = MakePanel();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.followed) + " at " + std::to_string(k.savedIndex));
    Follow(k.followed);
    SavedState::SetInt("ScocialBtnType", k.savedIndex);
    // The previous row may leave the panel active, and only a change from inactive to active
    // counts as enabling.
    c.gameObject().SetActive(false);
    c.gameObject().SetActive(true);  // enabling opens it
    EXPECT_EQ(c.shownChannel(), k.shown);
    EXPECT_EQ(c.IsFoundPossibility, k.shown >= 0);
    EXPECT_EQ(SavedState::GetInt("ScocialBtnType", -99), k.savedAfter);
  }
  // A fresh start then takes turns: Facebook, then YouTube.
  Follow("0000");
  SavedState::SetInt("ScocialBtnType", 0);
  c.Open();
  EXPECT_EQ(c.shownChannel(), 0);
  c.Open();
  EXPECT_EQ(c.shownChannel(), 1);
}

TEST_F(SocialButtons, AClickFollowsReplacesTheButtonAtOnceAndPaysOnce) {
  StartAds();
  SocialBtnsController& c = MakePanel();
  manager().ShowSocialBtns();
  ASSERT_EQ(c.shownChannel(), 0);
  c.FacebookBtnClick();
  EXPECT_EQ(SavedState::GetString("FacebookUsed", ""), "true");
  EXPECT_EQ(c.shownChannel(), 1) << "replaced by the next channel at once";
  Seconds(2.1);
  EXPECT_EQ(Coins(), 100);
  // Following the same channel again (a handler elsewhere) opens the page but pays nothing more.
  manager().FBLike(100);
  // The same wait as for the first reward, since a payment still on its way would escape an
  // earlier check.
  Seconds(2.1);
  EXPECT_EQ(Coins(), 100);
  c.YoutubeBtnClick();
  Seconds(2.1);
  EXPECT_EQ(Coins(), 300);
  manager().HideSocialBtns();
  EXPECT_FALSE(c.gameObject().activeSelf());
}

TEST_F(SocialButtons, AHandlerBindsItsButtonAndRunsItsAction) {
  StartAds();
  GameObject& go = world->CreateGameObject("LikeBtn");
  Button& b = go.AddComponent<Button>();
  go.AddComponent<FBLikeHandler>().RewardCoins = 50;
  Step();
  // Taken just before the click, so events from start-up can't satisfy the search below.
  const int64_t since = ServiceEvents::Next();
  b.onClick.Invoke();
  EXPECT_EQ(SavedState::GetString("FacebookUsed", ""), "true");
  bool opened = false;
  for (const auto& e : ServiceEvents::Since(since))
    opened |= e.value("kind", "") == "open_url" && e.value("url", "") == manager().FacebookLink;
  EXPECT_TRUE(opened);
  Seconds(2.1);
  EXPECT_EQ(Coins(), 50);
}

}  // namespace
}  // namespace kestrel::testing
