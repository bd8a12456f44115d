#pragma once
// Opening a link in the desktop's browser (or store). Only http, https and market links are
// opened; anything else is refused with a log line. The opener is started with an argument
// vector, never through a shell, and nothing is started in headless or driver runs. Every
// link asked for is recorded as an `open_url` service event.
#include <string>

namespace kestrel::UrlOpener {

// True when the link was handed to the desktop's opener.
bool Open(const std::string& url);
// http, https or market, with no spaces or control characters.
bool IsAllowed(const std::string& url);
// Headless and driver runs (and tests) set this: links are recorded, never opened.
void SetLaunchEnabled(bool on);
bool launchEnabled();

}  // namespace kestrel::UrlOpener
