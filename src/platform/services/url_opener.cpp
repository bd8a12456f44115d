/*
 * Passes a link through a check, then the launch flag, then a child process running the desktop's
 * opener, and records the request with its outcome whichever branch it took. The flag starts off,
 * so links are only logged and recorded until SetLaunchEnabled(true). A store link is rewritten
 * just for the child; logs and events keep it as given.
 */
#include "platform/services/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/service_events.h"

extern char** environ;

namespace kestrel::UrlOpener {

namespace {
bool g_launch = false;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The desktop has no store app: a store link opens the store's web page.
std::string DesktopForm(const std::string& url) {
  const std::string prefix = "market://details?id=";
  if (Lower(url.substr(0, prefix.size())) == prefix)
    return "https://play.google.com/store/apps/details?id=" + url.substr(prefix.size());
  return url;
}

bool Launch(const std::string& url) {
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reap the opener without holding up the frame.
  std::thread([pid] {
    // Without this wait the finished child would stay a zombie until the game exits.
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  // True means the opener started; its exit status is not looked at.
  return true;
}
}  // namespace

void SetLaunchEnabled(bool on) { g_launch = on; }
bool launchEnabled() { return g_launch; }

bool IsAllowed(const std::string& url) {
  const std::string l = Lower(url);
  const bool scheme = l.rfind("http://", 0) == 0 || l.rfind("https://", 0) == 0 || l.rfind("market://", 0) == 0;
  if (!scheme || url.size() > 4096) return false;
  for (char c : url)
    if (std::iscntrl(static_cast<unsigned char>(c)) || c == ' ') return false;
  return true;
}

bool Open(const std::string& url) {
  bool opened = false;
  if (!IsAllowed(url)) {
    LogWarning("Link refused (only http, https and market links open): \"", url, "\"");
  } else if (!g_launch) {
    Log("Link not opened in this run (headless): ", url);
  } else {
    opened = Launch(DesktopForm(url));
    if (opened)
      Log("Link opened: ", url);
    else
      LogWarning("Link could not be opened (no xdg-open?): ", url);
  }
  ServiceEvents::Record("open_url", {{"url", url}, {"opened", opened}});
  return opened;
}

}  // namespace kestrel::UrlOpener
