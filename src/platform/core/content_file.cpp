/*
 * Turns a path into a parsed JSON document and reports each failure it detects as a ContentError
 * that begins with the path or source name. LoadContentJson chains the steps: the file is checked
 * and read whole, the nesting of its text is measured, and only then does the parser see it.
 * Nothing is cached, so a second load reads the disk again.
 */
#include "platform/core/content_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kestrel {

std::string AssetsDir() {
  // An empty variable counts as unset; otherwise AssetPath("x") would give "/x", at the root of
  // the file system.
  if (const char* env = std::getenv("KESTREL_ASSETS"); env && *env) return env;
  return KESTREL_SOURCE_ASSETS;
}

std::string AssetPath(std::string_view relative) { return AssetsDir() + "/" + std::string(relative); }

std::string ReadContentFile(const std::string& path, size_t maxBytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) throw ContentError(path + ": cannot be read (no such file)");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw ContentError(path + ": cannot be read (" + ec.message() + ")");
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (size > maxBytes)
    throw ContentError(path + ": " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                       " a content file may have");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot be read");
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file that shrank since file_size would otherwise leave zero bytes at the end of the text.
  if (in.gcount() != static_cast<std::streamsize>(text.size())) throw ContentError(path + ": cannot be read whole");
  return text;
}

int JsonNesting(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      // Brackets inside a string are plain text: ["[["] has depth 1, not 3.
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > deepest) deepest = depth;
        break;
      case ']':
      case '}':
        // Stray closers cannot take the depth below zero, so "]][" still gives 1.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

Json ParseContentJson(std::string_view text, const std::string& source, int maxNesting) {
  if (int depth = JsonNesting(text); depth > maxNesting)
    throw ContentError(source + ": nested " + std::to_string(depth) + " deep, more than the " +
                       std::to_string(maxNesting) + " any content needs");
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // Also a number beyond a double ("1e400"), which the library reports as out of range.
    throw ContentError(source + ": not valid JSON (" + e.what() + ")");
  }
}

Json LoadContentJson(const std::string& path) { return ParseContentJson(ReadContentFile(path), path); }

}  // namespace kestrel
