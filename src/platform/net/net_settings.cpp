/*
 * Holds one Settings object for the whole process, which ReadEnvironment fills in and
 * IsNetworkReachable consults. Values already set take precedence over the environment, so other
 * sources must be applied before ReadEnvironment. NormalizeHost checks a host by its text alone,
 * without looking it up.
 */
#include "platform/net/net_settings.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdlib>

#include "platform/core/log.h"

namespace kestrel::Net {

Settings& settings() {
  static Settings s;
  return s;
}

void ReadEnvironment() {
  Settings& s = settings();
  if (const char* h = std::getenv("KESTREL_CONFIG_HOST"); h && *h && s.configHost.empty()) {
    std::string error;
    // A rejected address leaves configHost empty, the same as having none, and only logs a
    // warning.
    s.configHost = NormalizeHost(h, error);
    if (s.configHost.empty()) LogWarning("KESTREL_CONFIG_HOST ignored: ", error);
  }
  if (const char* f = std::getenv("KESTREL_CA_FILE"); f && *f && s.caFile.empty()) s.caFile = f;
  if (const char* o = std::getenv("KESTREL_OFFLINE"); o && std::string(o) == "1") s.offline = true;
}

std::string NormalizeHost(const std::string& url, std::string& error) {
  std::string u = url;
  while (!u.empty() && u.back() == '/') u.pop_back();
  size_t rest = 0;
  if (u.rfind("https://", 0) == 0)
    rest = 8;
  else if (u.rfind("http://", 0) == 0)
    rest = 7;
  else {
    error = "the configuration host must start with https:// or http://, not \"" + url + "\"";
    return "";
  }
  std::string authority = u.substr(rest);
  if (authority.empty()) {
    error = "the configuration host \"" + url + "\" names no host";
    return "";
  }
  for (char c : authority) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) {
      error = "the configuration host \"" + url + "\" must be only scheme, host and port (no path, user or query)";
      return "";
    }
  }
  return u;
}

namespace {
// A host on this machine is reached through loopback, which then counts as a network.
bool ConfigHostIsLocal() {
  const std::string& h = settings().configHost;
  // The leading "://" ties each match to the start of the host.
  for (const char* local : {"://127.", "://localhost", "://[::1]"})
    if (h.find(local) != std::string::npos) return true;
  return false;
}
}  // namespace

bool IsNetworkReachable() {
  if (settings().offline) return false;
  const bool loopbackCounts = ConfigHostIsLocal();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    // An interface without an address can be listed with a null ifa_addr.
    if (!a->ifa_addr) continue;
    const int family = a->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = a->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && (loopbackCounts || !(flags & IFF_LOOPBACK))) found = true;
  }
  // The loop moves only its own pointer, so list still heads the whole chain to free.
  freeifaddrs(list);
  return found;
}

}  // namespace kestrel::Net
