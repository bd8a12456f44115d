// A durable SetInt followed by GetInt, with median and p99 per pair. The store file lives in
// $KESTREL_BENCH_DIR (default: the current directory), which must be a real disk for the
// sync cost to show: a RAM disk makes every figure look free.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/saved_state.h"

using namespace kestrel;

namespace {
std::string BenchDir() {
  const char* d = std::getenv("KESTREL_BENCH_DIR");
  std::string base = d && *d ? d : std::filesystem::current_path().string();
  return base + "/kestrel-store-bench-" + std::to_string(getpid());
}

void SetThenGet(benchmark::State& state) {
  LogSink::SetEcho(false);
  std::string dir = BenchDir();
  SavedState::Open(dir + "/saved_state.db");
  // A store of realistic size: the game keeps a few dozen keys.
  for (int i = 0; i < 40; ++i) SavedState::SetInt("key" + std::to_string(i), i);
  std::vector<double> micros;
  int v = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    SavedState::SetInt("totalCoins", ++v);
    benchmark::DoNotOptimize(SavedState::GetInt("totalCoins"));
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  SavedState::Close();
  std::filesystem::remove_all(dir);
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
  }
}
}  // namespace

// KESTREL_BENCH_ITERATIONS shortens the run (the test suite's brief run uses it).
int Iterations() {
  const char* s = std::getenv("KESTREL_BENCH_ITERATIONS");
  const int v = s ? std::atoi(s) : 0;
  return v > 0 ? v : 5000;
}

BENCHMARK(SetThenGet)->Unit(benchmark::kMicrosecond)->Iterations(Iterations());
BENCHMARK_MAIN();
