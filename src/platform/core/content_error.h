#pragma once
// A content file (levels, bikes, guns, services, ...) that is missing or malformed; what()
// names the file and the entry, so the person editing it can find the mistake.
#include <stdexcept>

namespace kestrel {

struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace kestrel
