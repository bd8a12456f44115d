#pragma once
// The desktop's clipboard (through SDL while its video part runs, as in a window). Without a
// video part (headless runs, tests) nothing reaches the desktop, but the text is kept for the run.
#include <string>

namespace kestrel::Clipboard {

// True when the desktop's clipboard took the text.
bool SetText(const std::string& text);
// The text last set in this run, whether or not the desktop took it.
const std::string& LastText();

}  // namespace kestrel::Clipboard
