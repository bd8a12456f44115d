#include "platform/core/log.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace kestrel {

namespace {
struct LogState {
  std::vector<LogLine> lines;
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
  if (s.echo) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
  if (s.file && *s.file) {
    *s.file << '[' << LevelName(level) << "] " << text << '\n';
    s.file->flush();
  }
}

std::vector<LogLine> LogSink::Since(size_t since) {
  const auto& lines = State().lines;
  if (since >= lines.size()) return {};
  return {lines.begin() + static_cast<long>(since), lines.end()};
}

size_t LogSink::Count() { return State().lines.size(); }

void LogSink::SetFile(const std::string& path) {
  LogState& s = State();
  s.file.reset();
  if (!path.empty()) s.file = std::make_unique<std::ofstream>(path, std::ios::app);
}

void LogSink::SetEcho(bool toStderr) { State().echo = toStderr; }

}  // namespace kestrel
