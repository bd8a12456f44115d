// The in-memory log keeps a window of the latest lines, so a long run does not grow with it;
// line numbers keep counting from the start of the run.
#include "platform/core/log.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(Log, KeepsTheLatestLinesAndCountsFromTheStart) {
  LogSink::SetEcho(false);
  const size_t start = LogSink::Count();
  const size_t errorsBefore = LogSink::CountOf(LogLevel::Error);
  const size_t n = LogSink::kKeptLines + 250;
  for (size_t i = 0; i < n; ++i) {
    if (i % 10 == 0)
      LogError("line ", i);
    else
      Log("line ", i);
  }
  LogSink::SetEcho(true);
  EXPECT_EQ(LogSink::Count(), start + n);
  EXPECT_EQ(LogSink::CountOf(LogLevel::Error) - errorsBefore, n / 10);
  const std::vector<LogLine> all = LogSink::Since(0);
  ASSERT_EQ(all.size(), LogSink::kKeptLines);
  EXPECT_EQ(LogSink::FirstKept(), LogSink::Count() - LogSink::kKeptLines);
  EXPECT_EQ(all.back().text, "line " + std::to_string(n - 1));
  // Asking by number still finds the same line.
  const std::vector<LogLine> tail = LogSink::Since(start + n - 3);
  ASSERT_EQ(tail.size(), 3u);
  EXPECT_EQ(tail[0].text, "line " + std::to_string(n - 3));
  EXPECT_TRUE(LogSink::Since(LogSink::Count()).empty());
}

}  // namespace
}  // namespace kestrel
