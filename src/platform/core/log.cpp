/*
 * Keeps one log for the whole process. Write stores a line in memory, trims the oldest, and then
 * copies the line to stderr and the file when these are on. Numbers are not stored: the line at
 * index i has number dropped + i, and Since, Count and FirstKept rest on that.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>

namespace kestrel {

namespace {
struct LogState {
  std::deque<LogLine> lines;
  size_t dropped = 0;  // lines written before the first one kept
  // Indexed by LogLevel, so a new level needs a larger array.
  size_t perLevel[3] = {0, 0, 0};
  std::unique_ptr<std::ofstream> file;
  bool echo = true;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

const char* LogSink::LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void LogSink::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  s.lines.push_back({level, std::string(text)});
  ++s.perLevel[static_cast<size_t>(level)];
  if (s.lines.size() > kKeptLines) {
    // Both steps belong together: after 5001 lines, index 0 holds line number 1.
    s.lines.pop_front();
    ++s.dropped;
  }
  if (s.echo) {
    // A string_view need not end in a zero byte, so the length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
  if (s.file && *s.file) {
    *s.file << '[' << LevelName(level) << "] " << text << '\n';
    // Flushed line by line, so the last messages survive a crash.
    s.file->flush();
  }
}

std::vector<LogLine> LogSink::Since(size_t since) {
  const LogState& s = State();
  // With 100 lines dropped, number 130 is index 30, and number 50 starts at index 0.
  const size_t from = since > s.dropped ? since - s.dropped : 0;
  if (from >= s.lines.size()) return {};
  return {s.lines.begin() + static_cast<long>(from), s.lines.end()};
}

size_t LogSink::Count() { return State().dropped + State().lines.size(); }
size_t LogSink::FirstKept() { return State().dropped; }
size_t LogSink::CountOf(LogLevel level) { return State().perLevel[static_cast<size_t>(level)]; }

void LogSink::SetFile(const std::string& path) {
  LogState& s = State();
  s.file.reset();
  if (!path.empty()) s.file = std::make_unique<std::ofstream>(path, std::ios::app);
}

void LogSink::SetEcho(bool toStderr) { State().echo = toStderr; }

}  // namespace kestrel
