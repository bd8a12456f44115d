#pragma once
// Reading content files: the assets folder, whole files with a size limit, and JSON whose every
// fault (syntax, a number beyond a double, nesting no content needs, a wrong type met later)
// ends as one ContentError that names the file.
#include <cstddef>
#include <string>
#include <string_view>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/content_error.h"

namespace kestrel {

using Json = nlohmann::json;

// The content folder: $KESTREL_ASSETS when set, else the source tree's assets folder.
std::string AssetsDir();
// AssetsDir() + "/" + relative.
std::string AssetPath(std::string_view relative);

// No content file of this game comes near these; anything larger is a mistake, not content.
inline constexpr size_t kMaxContentFileBytes = 4u << 20;
inline constexpr int kMaxContentNesting = 32;

// The whole file; ContentError when it cannot be read or is larger than `maxBytes`.
std::string ReadContentFile(const std::string& path, size_t maxBytes = kMaxContentFileBytes);

// Deepest nesting of lists and objects in JSON text, strings skipped. Cheap, and safe on any
// bytes: it tells a caller whether the text may be handed to a recursive walk at all.
int JsonNesting(std::string_view text);

// Parses JSON; every fault becomes ContentError("<source>: ...").
Json ParseContentJson(std::string_view text, const std::string& source, int maxNesting = kMaxContentNesting);
// ReadContentFile + ParseContentJson.
Json LoadContentJson(const std::string& path);

// Runs `read` (which walks a parsed document) and turns any error of the JSON library it lets
// out (a wrong type, a missing key, a number out of range) into a ContentError naming
// `source`. ContentErrors pass through unchanged.
template <class F>
auto ReadContent(const std::string& source, F&& read) -> decltype(read()) {
  try {
    return std::forward<F>(read)();
  } catch (const ContentError&) {
    throw;
  } catch (const Json::exception& e) {
    throw ContentError(source + ": " + e.what());
  }
}

}  // namespace kestrel
