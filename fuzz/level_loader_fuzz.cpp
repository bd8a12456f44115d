// Any bytes as a level file: the loader either returns a level or throws ContentError.
// Anything else (another exception, a crash, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "level/level_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    kestrel::LevelSpec l = kestrel::ParseLevel(text, "fuzz.json");
    (void)l.countedTargets();
  } catch (const kestrel::ContentError&) {
  }
  return 0;
}
