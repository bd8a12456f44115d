#pragma once
// The game's log: levels, stderr, a file in the user's state directory, and an in-memory
// list of the latest lines the driver reads. Messages quoted by the game are written exactly
// as given. The list keeps the last kKeptLines lines, so a long run does not grow with its log
// (the file keeps everything); line numbers still count from the start of the run.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  static constexpr size_t kKeptLines = 5000;

  static void Write(LogLevel level, std::string_view text);
  // Lines from number `since` on (numbers count from 0 since start); lines that fell out of
  // the kept window are skipped, so the first one returned is number max(since, FirstKept()).
  static std::vector<LogLine> Since(size_t since);
  // Lines written since start (the number the next line gets).
  static size_t Count();
  // Number of the oldest line still kept in memory.
  static size_t FirstKept();
  // Lines of `level` written since start, kept or not.
  static size_t CountOf(LogLevel level);
  // Also append to this file ("" turns the file off).
  static void SetFile(const std::string& path);
  static void SetEcho(bool toStderr);
  static const char* LevelName(LogLevel l);
};

namespace detail {
template <class... A>
std::string Concat(const A&... a) {
  std::ostringstream s;
  (s << ... << a);
  return s.str();
}
}  // namespace detail

template <class... A>
void Log(const A&... a) {
  LogSink::Write(LogLevel::Info, detail::Concat(a...));
}
template <class... A>
void LogWarning(const A&... a) {
  LogSink::Write(LogLevel::Warning, detail::Concat(a...));
}
template <class... A>
void LogError(const A&... a) {
  LogSink::Write(LogLevel::Error, detail::Concat(a...));
}

}  // namespace kestrel
