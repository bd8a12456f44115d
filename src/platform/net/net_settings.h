#pragma once
// Run-wide network settings, from the command line or the environment: the configuration
// host (none: no configuration request is made), an extra trust file for TLS, and an offline
// switch that makes reachability report no network.
#include <string>

namespace kestrel::Net {

struct Settings {
  // "https://host[:port]" without a trailing slash; empty means no configuration host.
  std::string configHost;
  // PEM file of extra trusted certificates, added to the system's trust store.
  std::string caFile;
  bool offline = false;
  // Overall time limit of one transfer, generous: a host that hangs is given up on, never
  // waited for by a frame.
  long timeoutMs = 60000;
};

Settings& settings();
// Fills the empty settings from KESTREL_CONFIG_HOST, KESTREL_CA_FILE and KESTREL_OFFLINE=1.
void ReadEnvironment();
// Checks a configuration host address: http(s)://host[:port] with no path, query or user
// part. Returns the address without a trailing slash, or "" with `error` set.
std::string NormalizeHost(const std::string& url, std::string& error);

// True when some network interface other than loopback is up with an address. No request is
// made; always false when offline.
bool IsNetworkReachable();

}  // namespace kestrel::Net
