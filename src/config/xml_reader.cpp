/*
 * Fetches two XML files over HTTP and copies their values into AdManager and
 * NotificationController. Start launches one coroutine per file; each hands its text to a
 * Read...Text method, which parses it into a member document and then reads values in a fixed
 * order through a Reading, stopping at the first failure. The common file also starts a chain of
 * picture downloads in which each finished picture starts the next through NextMGIndex. The
 * category file leads either to the menu advert picture or to NoMenuAd. The fetch routines check
 * for AdManager before using it, as it may be absent.
 */
#include "config/xml_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "ads/ad_manager.h"
#include "config/lc_more_games.h"
#include "config/menu_ad_page.h"
#include "config/web_view_controller.h"
#include "notifications/notification_controller.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/store/saved_state.h"
#include "social/welcome_gift_page.h"

namespace kestrel {

namespace XmlValues {

namespace {
// The casts to unsigned char are required: isspace is undefined for negative char values, which
// UTF-8 bytes can produce. Text made up of blanks gives an empty string.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}
}  // namespace

// from_chars accepts a leading minus but no plus, so one plus is removed first and a second sign
// after it is refused. " +12 " gives 12, while "+-5", "12x" and 2147483648 give nothing: the last
// overflows int, and "12x" stops before the end of the text.
std::optional<int> Int(const std::string& s) {
  std::string t = Trim(s);
  if (!t.empty() && t[0] == '+') {
    t.erase(0, 1);
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) return std::nullopt;
  }
  if (t.empty()) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<float> Float(const std::string& s) {
  const std::string t = Trim(s);
  if (t.empty()) return std::nullopt;
  // strtof alone would also take "inf", "nan" and hexadecimal numbers, so other characters are
  // refused first. The later tests catch what the filter lets through: "1-2" is not consumed to
  // the end, and "1e99" becomes infinite.
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
      return std::nullopt;
  char* end = nullptr;
  const float v = std::strtof(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The result has one part more than there are underscores and is never empty: "3_6" gives "3" and
// "6", "3_" gives "3" and an empty part, and empty text gives one empty part. XmlValues::Int
// refuses an empty part, so a stray underscore makes a number list fail.
std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t us = s.find('_', start);
    out.push_back(s.substr(start, us == std::string::npos ? std::string::npos : us - start));
    if (us == std::string::npos) break;
    start = us + 1;
  }
  return out;
}

}  // namespace XmlValues

namespace {

constexpr const char* kCommonFile = "allcomman.xml";
// These two names appear in log messages; the addresses fetched come from AdManager.
constexpr const char* kCategoryFile = "the category file";
constexpr int kMaxMoreGames = 10;

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Reads values in order from one file's root; the first failure logs where and stops the rest.
class Reading {
 public:
  Reading(pugi::xml_node root, std::string file) : root_(root), file_(std::move(file)) {}
  bool failed() const { return failed_; }

  // The failure flag is tested first, so after one error later reads return nothing and log
  // nothing more. An attribute that is present but empty still counts as a success here.
  std::optional<std::string> Attr(pugi::xml_node element, const char* elementName, const char* attr) {
    if (failed_) return std::nullopt;
    if (!element) return Fail(std::string("missing element ") + elementName);
    pugi::xml_attribute a = element.attribute(attr);
    if (!a) return Fail(std::string("missing attribute ") + attr + " of " + elementName);
    return std::string(a.value());
  }
  std::optional<std::string> Attr(const char* element, const char* attr) {
    if (failed_) return std::nullopt;
    // With a null root the lookup yields a null element, so an unparsed file is reported as a
    // missing element.
    return Attr(root_ ? root_.child(element) : pugi::xml_node(), element, attr);
  }
  // The output changes only after the whole value has been accepted; on failure the value set
  // earlier stays in force.
  bool Int(const char* element, const char* attr, int& out) {
    auto v = Attr(element, attr);
    if (!v) return false;
    auto n = XmlValues::Int(*v);
    if (!n) return Bad(element, attr, *v);
    out = *n;
    return true;
  }
  bool Float(const char* element, const char* attr, float& out) {
    auto v = Attr(element, attr);
    if (!v) return false;
    auto n = XmlValues::Float(*v);
    if (!n) return Bad(element, attr, *v);
    out = *n;
    return true;
  }
  bool Text(const char* element, const char* attr, std::string& out) {
    auto v = Attr(element, attr);
    if (!v) return false;
    out = *v;
    return true;
  }
  // Cleared, then filled in order; a bad part keeps what was read before it.
  bool List(const char* element, const char* attr, std::vector<int>& out) {
    auto v = Attr(element, attr);
    if (!v) return false;
    // Clearing waits until the attribute is known to exist, so a missing one leaves the earlier
    // list whole. For "3_x_9" the list ends up holding just 3.
    out.clear();
    for (const std::string& part : XmlValues::Split(*v)) {
      auto n = XmlValues::Int(part);
      if (!n) return Bad(element, attr, *v);
      out.push_back(*n);
    }
    return true;
  }
  // "appId_projectId": the first two parts.
  bool OneSignal(pugi::xml_node element, const char* elementName, NotificationController* notes) {
    auto v = Attr(element, elementName, "onesignal");
    if (!v) return false;
    // An underscore guarantees at least two parts, which makes parts[1] below valid. The format is
    // checked even when there is no controller to receive the values.
    if (v->find('_') == std::string::npos) {
      Fail(std::string("onesignal of ") + elementName + " has no \"_\": \"" + *v + "\"");
      return false;
    }
    auto parts = XmlValues::Split(*v);
    if (notes) {
      notes->PushAppID = parts[0];
      notes->GoogleProjectID = parts[1];
    }
    return true;
  }
  // Returning nullopt lets Attr log and leave in one statement. Callers that report a bool ignore
  // the result and return false themselves.
  std::nullopt_t Fail(const std::string& why) {
    failed_ = true;
    LogError("XMLReader: ", file_, ": ", why, "; the rest of the file is not read");
    return std::nullopt;
  }

 private:
  bool Bad(const char* element, const char* attr, const std::string& value) {
    Fail(std::string("bad number in ") + element + "." + attr + ": \"" + value + "\"");
    return false;
  }
  pugi::xml_node root_;
  std::string file_;
  bool failed_ = false;
};

}  // namespace

Ref<XMLReader> XMLReader::instance;

void XMLReader::Awake() { instance = this; }

void XMLReader::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void XMLReader::Start() {
  LoadAllCommonXML();
  LoadMenuAdXML();
}

void XMLReader::LoadAllCommonXML() { StartCoroutine(CommonRoutine()); }
void XMLReader::LoadMenuAdXML() { StartCoroutine(CategoryRoutine()); }

// Tells AdManager that no menu advert will come, so the category path has an outcome to report
// even when a fetch or a read fails.
void XMLReader::NoMenuAd() {
  if (AdManager* ads = AdManager::instance.get()) ads->MenuAdUnavailable();
}

Routine XMLReader::CommonRoutine() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) co_return;
  // The copy lives in the coroutine's frame, so it is still there for the error message after the
  // wait, whatever has happened to AdManager meanwhile.
  const std::string url = ads->AllCommonUrl;
  if (url.empty()) {
    Log("XMLReader: no configuration host; ", kCommonFile, " keeps the built-in values");
    co_return;
  }
  if (!ads->isWifi_OR_Data_Availble()) {
    Log("No Internet Connection to get XML data");
    co_return;
  }
  Http::RequestPtr req = Http::GetText(url);
  co_await req;
  if (!req->ok()) {
    LogError("---------- error DoSomething");
    Log("XMLReader: ", url, ": ", req->error());
    co_return;
  }
  ReadCommonText(req->body());
}

// Follows the same steps as CommonRoutine, but once AdManager is found each early exit also calls
// NoMenuAd, because the advert's outcome has to be reported.
Routine XMLReader::CategoryRoutine() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) co_return;
  const std::string url = ads->MenuAdUrl;
  if (url.empty()) {
    Log("XMLReader: no configuration host; the category file is not fetched");
    NoMenuAd();
    co_return;
  }
  if (!ads->isWifi_OR_Data_Availble()) {
    Log("No Internet Connection to get XML data");
    NoMenuAd();
    co_return;
  }
  Http::RequestPtr req = Http::GetText(url);
  co_await req;
  if (!req->ok()) {
    LogError("---------- error DoSomething");
    Log("XMLReader: ", url, ": ", req->error());
    NoMenuAd();
    co_return;
  }
  ReadCategoryText(req->body());
}

// MainNode is a handle into commonDoc_, so the document must stay a member, and resetting it
// invalidates nodes taken from an earlier text. After a parse error pugixml can keep a partial
// tree; the null root prevents reading from it, and the reading then fails at its first attribute
// without changing a setting.
void XMLReader::ReadCommonText(const std::string& text) {
  commonDoc_.reset();
  pugi::xml_parse_result parsed = commonDoc_.load_buffer(text.data(), text.size());
  if (!parsed)
    LogError("----------------Error loading :\n", parsed.description(), " at offset ", parsed.offset);
  Log("------------------------ loaded");
  MainNode = parsed ? commonDoc_.child("GameData") : pugi::xml_node();
  ReadAllCommonXmlData();
}

void XMLReader::ReadCategoryText(const std::string& text) {
  categoryDoc_.reset();
  pugi::xml_parse_result parsed = categoryDoc_.load_buffer(text.data(), text.size());
  if (!parsed) {
    LogError("----------------Error loading :\n", parsed.description(), " at offset ", parsed.offset);
    // With a null root ReadMenuAdXmlData returns before it reaches its own initPushLocally call,
    // so push is started here when the text does not parse.
    if (NotificationController* n = NotificationController::instance.get()) n->initPushLocally();
  }
  Log("------------------------ loaded");
  MainMenuAdNode = parsed ? categoryDoc_.child("games") : pugi::xml_node();
  ReadMenuAdXmlData();
}

// Values go straight into AdManager as they are read. A failure therefore keeps what came before
// it and leaves later settings as they were: a bad RateCoins, for instance, leaves both level
// lists updated and ShareCoins untouched. Moving a line changes which settings survive a faulty
// file.
bool XMLReader::ReadAllCommonXmlData() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return false;
  Reading r(MainNode, kCommonFile);
  if (!r.List("PopUpLvls", "RateInLvls", ads->RatingPopInLevels)) return false;
  if (!r.List("PopUpLvls", "ShareInLvls", ads->SharingPopInLevels)) return false;
  if (!r.Int("Coins", "RateCoins", ads->RateCoins)) return false;
  if (!r.Int("Coins", "ShareCoins", ads->ShareCoins)) return false;
  if (!r.List("AdType", "RotationType", ads->RotationAdsList)) return false;
  if (!r.List("AdType", "RotationRewardType", ads->RotationVideoAdsList)) return false;
  // Runs after both rotation lists have been replaced, so the initial index is set with the new
  // lists in place.
  ads->SetInitialAdIndex();
  if (!r.Text("Desc", "RateDesc", ads->RateDesc)) return false;
  if (!r.Text("Desc", "ShareDesc", ads->ShareDesc)) return false;
  if (!r.Float("Addelay", "lcaddelay", ads->LcAdDelay)) return false;
  if (!r.Float("Addelay", "lfaddelay", ads->LfAdDelay)) return false;
  if (!r.Float("Addelay", "prelfdelay", ads->PreLfAdDelay)) return false;
  if (!r.Float("Addelay", "upldelay", ads->LsAdDelay)) return false;
  if (!r.Int("Addelay", "Addelay", ads->AdDelay)) return false;
  // Puts the last advert one full delay before time zero. With a delay of 30 the value is -30, so
  // at time 0 thirty seconds already count as elapsed.
  ads->LastAdShownTime = -static_cast<float>(ads->AdDelay);
  if (!r.Text("shareLink", "urlFB", ads->ShareUrl)) return false;

  auto pages = r.Attr("AdIn", "pages");
  if (!pages) return false;
  const auto parts = XmlValues::Split(*pages);
  // Checked before any write so that the loop cannot run past AdInPages. Fewer parts are allowed:
  // "4_2" sets the first two entries and leaves the others alone.
  if (parts.size() > ads->AdInPages.size()) {
    r.Fail("AdIn.pages has more than six values: \"" + *pages + "\"");
    return false;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    auto n = XmlValues::Int(parts[i]);
    if (!n) {
      r.Fail("bad number in AdIn.pages: \"" + *pages + "\"");
      return false;
    }
    ads->AdInPages[i] = *n;
  }

  // The element is optional, but once present it must carry a valid onesignal value or the reading
  // stops before the picture list.
  if (pugi::xml_node note = MainNode.child("Notification"))
    if (!r.OneSignal(note, "Notification", NotificationController::instance.get())) return false;

  MoreGamesNode = MainNode.child("moregames");
  // A file without this element counts as fully read, and the picture lists stay as they are.
  if (!MoreGamesNode) return true;
  ads->MgImgLinkList.clear();
  ads->MgLinkToList.clear();
  // Tries the numbers 1 to 10 and skips a missing one, so the list has no holes: mgImgLink1 and
  // mgImgLink3 alone become entries 0 and 1.
  for (int n = 1; n <= kMaxMoreGames; ++n)
    if (pugi::xml_attribute a = MoreGamesNode.attribute(("mgImgLink" + std::to_string(n)).c_str()))
      ads->MgImgLinkList.push_back(a.value());
  for (size_t n = 1; n <= ads->MgImgLinkList.size(); ++n)
    if (pugi::xml_attribute a = MoreGamesNode.attribute(("mgLinkto" + std::to_string(n)).c_str()))
      ads->MgLinkToList.push_back(a.value());
  // Creates one empty sprite per picture address, so a download can store its result by index.
  ads->MgImgList.assign(ads->MgImgLinkList.size(), Sprite{});
  // Only the first download is started here; the routine's own continuation requests the later
  // ones.
  if (!ads->MgImgLinkList.empty()) DownloadImg(ads->MgImgLinkList[0], 0);
  return true;
}

// Prefers the element named after this game's package and falls back to "common". The four links
// are required in whichever element is chosen, while onesignal is optional and is read only from
// the game's own element.
bool XMLReader::ReadMenuAdXmlData() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) return false;
  NotificationController* notes = NotificationController::instance.get();
  Reading r(MainMenuAdNode, kCategoryFile);
  const std::string package = AdManager::PackageId();
  pugi::xml_node game = MainMenuAdNode ? MainMenuAdNode.child(package.c_str()) : pugi::xml_node();
  const char* name = package.c_str();
  if (game) {
    if (game.attribute("onesignal") && !r.OneSignal(game, name, notes)) {
      NoMenuAd();
      return false;
    }
  } else {
    game = MainMenuAdNode ? MainMenuAdNode.child("common") : pugi::xml_node();
    name = "common";
  }
  auto read = [&](const char* attr, std::string& out) {
    auto v = r.Attr(game, name, attr);
    if (v) out = *v;
    return v.has_value();
  };
  // The || chain stops at the first attribute that cannot be read, and that one is named in the
  // log. Links read before it have already been stored in AdManager.
  if (!read("mimg", ads->MenuAdImgLink) || !read("linkto", ads->MenuAdLinkTo) || !read("MgLink", ads->MgLink) ||
      !read("exitLink", ads->ExitLink)) {
    NoMenuAd();
    return false;
  }
  // Must follow the reads above, since LoadDummyUrls passes on ExitLink and MgLink.
  if (WebViewController* web = WebViewController::instance.get()) web->LoadDummyUrls();
  if (!ads->MenuAdImgLink.empty())
    LoadMenuAd();
  else
    NoMenuAd();
  // Comes after the onesignal value has been stored, so push starts with the identifiers from the
  // file when it has them.
  if (notes) notes->initPushLocally();
  return true;
}

// Finds another entry with the same address whose picture is already loaded, or returns -1. For
// addresses A, B, A with picture 0 loaded, index 2 gives 0; while picture 0 is empty it gives -1.
// The loop is bounded by both lists, as their lengths are not assumed equal.
int XMLReader::IsFoundMGLink(int Index) {
  AdManager* ads = AdManager::instance.get();
  if (!ads || Index < 0 || Index >= static_cast<int>(ads->MgImgLinkList.size())) return -1;
  const std::string& url = ads->MgImgLinkList[static_cast<size_t>(Index)];
  for (size_t k = 0; k < ads->MgImgLinkList.size() && k < ads->MgImgList.size(); ++k)
    if (static_cast<int>(k) != Index && ads->MgImgLinkList[k] == url && ads->MgImgList[k]) return static_cast<int>(k);
  return -1;
}

void XMLReader::DownloadImg(std::string url, int Index) { StartCoroutine(DownloadImgRoutine(std::move(url), Index)); }

// Takes the address by value because the coroutine goes on after its caller has returned, and a
// reference into MgImgLinkList could dangle by then.
Routine XMLReader::DownloadImgRoutine(std::string url, int index) {
  AdManager* ads = AdManager::instance.get();
  if (!ads) co_return;
  NextMGIndex = index + 1;
  // After each picture: the next one while there are click targets, and the list once the
  // last picture is in.
  auto next = [this, index] {
    AdManager* a = AdManager::instance.get();
    if (!a) return;
    // NextMGIndex is tested against both lists before it is used, which ends the chain at the
    // shorter one.
    if (NextMGIndex < static_cast<int>(a->MgLinkToList.size()) &&
        NextMGIndex < static_cast<int>(a->MgImgLinkList.size()))
      DownloadImg(a->MgImgLinkList[static_cast<size_t>(NextMGIndex)], NextMGIndex);
    // With three pictures the list is built once picture 2 is done and NextMGIndex has reached 3.
    // The IsCreatedMGList test prevents building a list already marked as created.
    LCMoreGames* list = LCMoreGames::instance.get();
    if (list && !list->IsCreatedMGList && NextMGIndex >= static_cast<int>(a->MgImgList.size()))
      list->CreateMGList(static_cast<int>(a->MgImgList.size()));
    (void)index;
  };
  const int k = IsFoundMGLink(index);
  // A picture already loaded under the same address is reused without a request, and the chain
  // still moves on.
  if (k != -1) {
    ads->MgImgList[static_cast<size_t>(index)] = ads->MgImgList[static_cast<size_t>(k)];
    next();
    co_return;
  }
  Http::RequestPtr req = Http::GetPicture(url);
  co_await req;
  // AdManager is looked up again because it may have been destroyed during the wait. The index is
  // checked again below for the same reason: another reading may have resized the list.
  ads = AdManager::instance.get();
  if (!ads) co_return;
  if (!req->ok()) Log("XMLReader: more-games picture ", index, " not loaded: ", req->error());
  // A failed download leaves the entry without a picture.
  if (index < static_cast<int>(ads->MgImgList.size()))
    ads->MgImgList[static_cast<size_t>(index)] = req->picture() ? Sprite::Whole(req->picture()) : Sprite{};
  // Runs after a failed download too, so one bad address does not hold up the pictures behind it.
  next();
}

void XMLReader::LoadMenuAd() { StartCoroutine(MenuAdRoutine()); }

Routine XMLReader::MenuAdRoutine() {
  AdManager* ads = AdManager::instance.get();
  if (!ads) co_return;
  Http::RequestPtr req = Http::GetPicture(ads->MenuAdImgLink);
  co_await req;
  // The pointer from before the wait may be stale, so it is fetched afresh.
  ads = AdManager::instance.get();
  if (!ads) co_return;
  if (!req->ok() || !req->picture()) {
    Log("menuAd not loaded=", req->error());
    NoMenuAd();
    co_return;
  }
  Log("---------- OpenMenuScene from XML Reader is Menuloaded=", TrueFalse(ads->IsMenuLoaded));
  ads->menuAdImg = Sprite::Whole(req->picture());
  if (MenuAdPage* page = MenuAdPage::instance.get()) page->SetMenuAdTexture();
  WelcomeGiftPage* gift = WelcomeGiftPage::instance.get();
  const bool giftShowing = gift && gift->isShowing();
  // The menu opens from here only if the welcome gift page is not showing and the saved state
  // holds the text "true" for the gift. The picture is stored before that, so it is in place when
  // the scene opens.
  if (!giftShowing && SavedState::GetString("IsGotWelcomeGift") == "true") ads->OpenMenuScene(0, true);
}

void XMLReader::Reflect(Reflector<XMLReader>& r) {
  r.StaticField("instance", &XMLReader::instance)
      .Field("NextMGIndex", &XMLReader::NextMGIndex)
      .Method("LoadAllCommonXML", &XMLReader::LoadAllCommonXML)
      .Method("LoadMenuAdXML", &XMLReader::LoadMenuAdXML)
      .Method("ReadAllCommonXmlData", &XMLReader::ReadAllCommonXmlData)
      .Method("ReadMenuAdXmlData", &XMLReader::ReadMenuAdXmlData)
      .Method("DownloadImg", &XMLReader::DownloadImg)
      .Method("IsFoundMGLink", &XMLReader::IsFoundMGLink)
      .Method("LoadMenuAd", &XMLReader::LoadMenuAd)
      .Method("ReadCommonText", &XMLReader::ReadCommonText)
      .Method("ReadCategoryText", &XMLReader::ReadCategoryText);
}

}  // namespace kestrel

KESTREL_REGISTER(kestrel::XMLReader)
