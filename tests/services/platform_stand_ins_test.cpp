// The platform stand-ins: links open only for http, https and market and never in headless
// runs; the plug-in class answers its own methods only and releases its handle every time;
// the menu advert page's timing and click.
#include <gtest/gtest.h>

#include "ads/ad_manager.h"
#include "config/menu_ad_page.h"
#include "platform/core/world.h"
#include "platform/render/texture.h"
#include "platform/services/android_plugin.h"
#include "platform/services/clipboard.h"
#include "platform/services/platform_overlay.h"
#include "platform/services/service_events.h"
#include "platform/services/url_opener.h"
#include "platform/ui/ui.h"
#include "service_fixture.h"

namespace kestrel::testing {
namespace {

// UrlOpener is checked in two separate steps. IsAllowed judges the text of a link, and Open must
// return false for every case because launching is switched off. An allowed link and a refused one
// therefore give the same result from Open, and both still leave one event with opened set to
// false.
TEST(UrlOpener, OnlyWebAndStoreLinksAndNothingStartedHeadless) {
  UrlOpener::SetLaunchEnabled(false);
  const std::pair<const char*, bool> cases[] = {
      {"https://kestrel.example/more", true}, {"http://kestrel.example/", true},
      {"market://details?id=com.kestrel.rally", true}, {"HTTPS://KESTREL.EXAMPLE/", true},
      {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
      {"intent://x", false}, {"", false},
      {"https://a.example/ b", false}, {"https://a.example/\n--help", false},
      {"-https://a.example/", false}, {"ftp://a.example/", false}};
  for (const auto& [url, allowed] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(UrlOpener::IsAllowed(url), allowed);
    // The event record is static and keeps what earlier cases wrote. Taking the next number before
    // the call means Since returns this case's event alone.
    const int64_t since = ServiceEvents::Next();
    EXPECT_FALSE(UrlOpener::Open(url)) << "a headless run starts nothing";
    auto events = ServiceEvents::Since(since);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["kind"], "open_url");
    EXPECT_EQ(events[0]["url"], url);
    EXPECT_EQ(events[0]["opened"], false);
  }
}

// Follows the handle count around a refused class name, successful calls, throwing calls and the
// end of the scope.
TEST(AndroidPlugin, KnownMethodsRecordedFailuresReleaseTheHandle) {
  World w;
  // A constructor that throws gets no destructor call, so the count must be back at zero without
  // one.
  EXPECT_THROW(AndroidPluginClass("com.other.Plugin"), PluginError);
  EXPECT_EQ(AndroidPluginClass::liveHandles(), 0);
  const int64_t since = ServiceEvents::Next();
  {
    AndroidPluginClass p(AndroidPluginClass::kWebViewActivity);
    EXPECT_EQ(AndroidPluginClass::liveHandles(), 1);
    p.CallStatic("ShowToastMessage", {"Video not ready to display"});
    p.CallStatic("showExitView", {"https://exit.example/", "com.kestrel.bikeshooter"});
    // An unknown method and a known method with too few arguments both throw. Neither ends the
    // object, which goes on to serve hideWebView below.
    EXPECT_THROW(p.CallStatic("launchRockets", {}), PluginError);
    EXPECT_THROW(p.CallStatic("ShowToastMessage", {}), PluginError) << "wrong number of arguments";
    p.CallStatic("hideWebView");
  }
  EXPECT_EQ(AndroidPluginClass::liveHandles(), 0);
  auto events = ServiceEvents::Since(since);
  // Five calls were made and two threw, which leaves the toast, show_exit and hide, in that order.
  ASSERT_EQ(events.size(), 3u) << "failed calls record nothing";
  EXPECT_EQ(events[0]["text"], "Video not ready to display");
  EXPECT_EQ(events[1]["action"], "show_exit");
  EXPECT_EQ(events[2]["action"], "hide");
  // hideWebView was given no address. The event carries the one from the earlier showExitView
  // call, so the shown page is remembered between calls.
  EXPECT_EQ(events[2]["url"], "https://exit.example/");
  // The toast is read only after the world has run one frame.
  w.Step(1.0 / 60);
  EXPECT_EQ(PlatformOverlay::instance->currentToast(), "Video not ready to display");
  EXPECT_FALSE(PlatformOverlay::instance->webViewShowing());
}

// FBShare shares its argument, while shareIt ignores the "2" as a link and shares what
// SetShareLink stored. With an empty link the call still records a share event, but the toast says
// there is nothing to share.
TEST(AndroidPlugin, DesktopSharingCopiesTheLinkAndSaysSo) {
  // Headless there is no desktop clipboard: the link is kept and the toast shows it instead.
  struct Case {
    const char* method;
    const char* arg;
    const char* link;  // for shareIt
    const char* url;
    const char* toast;
  } cases[] = {
      {"FBShare", "https://share.example/game", "", "https://share.example/game", "Share link: https://share.example/game"},
      {"shareIt", "2", "market://details?id=com.kestrel.bikeshooter", "market://details?id=com.kestrel.bikeshooter",
       "Share link: market://details?id=com.kestrel.bikeshooter"},
      {"FBShare", "", "", "", "Nothing to share yet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    World w;
    // The share link is static and outlives each World, so every case sets it anew and the end of
    // the test clears it for later tests.
    AndroidPluginClass::SetShareLink(c.link);
    const int64_t since = ServiceEvents::Next();
    // The plug-in object is a temporary, so its handle is released at the end of this statement.
    AndroidPluginClass(AndroidPluginClass::kWebViewActivity).CallStatic(c.method, {c.arg});
    auto events = ServiceEvents::Since(since);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["kind"], "share");
    EXPECT_EQ(events[0]["url"], c.url);
    EXPECT_EQ(events[0]["copied"], false);
    // With nothing to share, the clipboard text is left unchecked, since it could still hold the
    // link of an earlier case.
    if (*c.url) {
      EXPECT_EQ(Clipboard::LastText(), c.url);
    }
    w.Step(1.0 / 60);
    EXPECT_EQ(PlatformOverlay::instance->currentToast(), c.toast);
  }
  AndroidPluginClass::SetShareLink("");
}

using MenuAdvert = ServiceFixture;

TEST_F(MenuAdvert, ShowsAfterItsDelayCloseButtonLaterClickOpensTheLinkAndHides) {
  SavedState::SetString("IsGotWelcomeGift", "true");
  StartUp();
  AdManager& ads = *AdManager::instance.get();
  ads.MenuAdLinkTo = "https://ad.example/game";
  // Four by two pixels at four bytes each make the 32 bytes, all 255.
  ads.menuAdImg = Sprite::Whole(Texture::FromPixels(4, 2, std::vector<uint8_t>(32, 255)));
  MenuAdPage& page = *MenuAdPage::instance.get();
  // The link and the image are set on the manager before the page takes its texture and opens.
  page.SetMenuAdTexture();
  page.Open();
  // Hidden at 0.9 s and visible at 1.1 s puts the page's delay between the two without relying on
  // an exact frame.
  Seconds(0.9);
  EXPECT_FALSE(Active("/ServiceCanvas/MenuAdPage"));
  Seconds(0.2);
  EXPECT_TRUE(Active("/ServiceCanvas/MenuAdPage"));
  GameObject* close = world->FindByPath("/ServiceCanvas/MenuAdPage/CloseBtn");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(UI::Click(*close)) << "not pressable before it pops in";
  Seconds(3);
  EXPECT_FLOAT_EQ(close->transform().localScale().x, 1);
  const int64_t since = ServiceEvents::Next();
  std::string error;
  // The click goes through the UI by object, and the error text explains a refused click when the
  // assertion fails.
  ASSERT_TRUE(UI::Click(*world->FindByPath("/ServiceCanvas/MenuAdPage/MenuAdImg"), &error)) << error;
  Step();
  EXPECT_FALSE(Active("/ServiceCanvas/MenuAdPage"));
  auto events = ServiceEvents::Since(since);
  // One event covers both halves of the click: the link was opened, and hiding the page recorded
  // nothing.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["url"], "https://ad.example/game");
}

}  // namespace
}  // namespace kestrel::testing
