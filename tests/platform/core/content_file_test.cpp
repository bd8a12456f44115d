// Content files: every fault of a JSON file becomes one ContentError that names the file.
#include "platform/core/content_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kestrel {
namespace {

// Builds balanced brackets, so Nested(2) is [[]]. Such text is valid JSON at any depth from 1 up,
// and only a nesting limit can refuse it.
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

TEST(ContentFile, EveryJsonFaultIsAContentErrorNamingTheFile) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"{ nope", "f.json: not valid JSON"},
      {R"({"time": 1e400})", "f.json: not valid JSON"},  // beyond a double: the library's out_of_range
      {R"({"time": -1e400})", "f.json: not valid JSON"},
      {"", "f.json: not valid JSON"},
      {Nested(100000), "f.json: nested 100000 deep"},
      {"\xff\xfe{}", "f.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    try {
      ParseContentJson(c.text, "f.json");
      // Reached only if nothing was thrown. An exception of another type leaves the loop uncaught
      // and fails the test as well.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const ContentError& e) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix
      // check; the message may go on with details.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // The limit itself is still accepted.
  EXPECT_NO_THROW(ParseContentJson(Nested(kMaxContentNesting), "f.json"));
  // Brackets inside strings, escaped quotes included, are text, not nesting.
  EXPECT_EQ(JsonNesting(R"({"a": "[[[[\"[[[", "b": [1, {"c": "}}}"}]})"), 3);
}

TEST(ContentFile, WrongTypesMetWhileReadingBecomeContentErrors) {
  // Both values are valid JSON and 1e300 fits a double, so parsing succeeds and a fault can appear
  // only when a value is read as a type.
  const Json doc = ParseContentJson(R"({"count": "many", "big": 1e300})", "f.json");
  try {
    // The read has to happen inside the lambda, where ReadContent can turn the library's exception
    // into a ContentError.
    ReadContent("f.json", [&] { return doc.at("count").get<int>(); });
    ADD_FAILURE() << "a string read as an int";
  } catch (const ContentError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("f.json: ", 0), 0u) << e.what();
  }
  // A missing key throws a different library exception than a wrong type, and it must be converted
  // too.
  EXPECT_THROW(ReadContent("f.json", [&] { return doc.at("missing").get<int>(); }), ContentError);
  // A ContentError of the reader's own keeps its text.
  try {
    ReadContent("f.json", []() -> int { throw ContentError("f.json.count: too many"); });
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "f.json.count: too many");
  }
}

TEST(ContentFile, FilesThatCannotBeReadOrAreTooLarge) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kestrel_content_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  EXPECT_THROW(ReadContentFile((dir / "absent.json").string()), ContentError);
  EXPECT_THROW(ReadContentFile(dir.string()), ContentError);  // a folder is no file
  // The temporary stream closes at the end of the statement, so the whole file, 2000 spaces plus 2
  // brackets, is written before it is read.
  std::ofstream((dir / "big.json").string()) << std::string(2000, ' ') << "{}";
  try {
    ReadContentFile((dir / "big.json").string(), 1000);
    ADD_FAILURE() << "a file above the limit was read";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("big.json: 2002 bytes"), std::string::npos) << e.what();
  }
  // Without the small limit the same file loads, as leading spaces are legal JSON.
  EXPECT_EQ(LoadContentJson((dir / "big.json").string()), Json::object());
  fs::remove_all(dir);
}

TEST(ContentFile, AssetsFolderFollowsTheEnvironment) {
  const char* before = std::getenv("KESTREL_ASSETS");
  // Copied because changing the environment can invalidate the pointer from getenv.
  const std::string saved = before ? before : "";
  setenv("KESTREL_ASSETS", "/somewhere/assets", 1);
  EXPECT_EQ(AssetPath("levels"), "/somewhere/assets/levels");
  unsetenv("KESTREL_ASSETS");
  EXPECT_TRUE(std::filesystem::is_directory(AssetPath("levels"))) << AssetsDir();
  if (!saved.empty()) setenv("KESTREL_ASSETS", saved.c_str(), 1);
}

}  // namespace
}  // namespace kestrel
