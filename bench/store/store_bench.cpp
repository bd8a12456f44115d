// The saved state's write on the main thread, beside its reference in the same run: plain
// SQLite in WAL mode with a full sync per commit (what a durable write costs when the main
// thread waits for the disk). Ours commits to the log (which survives a killed process) and
// leaves the disk sync to a background thread; `SyncLag` measures how long that takes.
// Figures: median, p99 and max per write in microseconds; `p99_over_full_sync` divides ours
// by the reference.
//
// The files live in $KESTREL_BENCH_DIR (default: the current directory), which must be a real
// disk for the sync cost to show: a RAM disk makes every figure look free.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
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

std::string BenchDir(const char* what) {
  const char* d = std::getenv("KESTREL_BENCH_DIR");
  std::string base = d && *d ? d : std::filesystem::current_path().string();
  return base + "/kestrel-store-bench-" + what + "-" + std::to_string(getpid());
}

using Clock = std::chrono::steady_clock;
double Micros(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

double referenceP99 = 0;

void Report(benchmark::State& state, std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["max_us"] = micros.back();
}

// Reference: one upsert per commit, the main thread waiting for the sync of each.
void FullSyncPerCommit(benchmark::State& state) {
  const std::string dir = BenchDir("full");
  std::filesystem::create_directories(dir);
  sqlite3* db = nullptr;
  sqlite3_open((dir + "/ref.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO prefs (key, value) VALUES ('totalCoins', ?1) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &st, nullptr);
  std::vector<double> micros;
  int v = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    sqlite3_bind_int(st, 1, ++v);
    sqlite3_step(st);
    sqlite3_reset(st);
    micros.push_back(Micros(t0));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
  Report(state, micros);
  referenceP99 = state.counters["p99_us"];
}

// Ours: SetInt then GetInt, as the game does, with the background sync running.
void SetThenGet(benchmark::State& state) {
  LogSink::SetEcho(false);
  const std::string dir = BenchDir("ours");
  SavedState::Open(dir + "/saved_state.db");
  // A store of realistic size: the game keeps a few dozen keys.
  for (int i = 0; i < 40; ++i) SavedState::SetInt("key" + std::to_string(i), i);
  std::vector<double> micros;
  int v = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SavedState::SetInt("totalCoins", ++v);
    benchmark::DoNotOptimize(SavedState::GetInt("totalCoins"));
    micros.push_back(Micros(t0));
  }
  SavedState::Close();
  std::filesystem::remove_all(dir);
  Report(state, micros);
  if (referenceP99 > 0) state.counters["p99_over_full_sync"] = state.counters["p99_us"] / referenceP99;
}

// A purchase: three writes in one transaction.
void Purchase(benchmark::State& state) {
  LogSink::SetEcho(false);
  const std::string dir = BenchDir("purchase");
  SavedState::Open(dir + "/saved_state.db");
  std::vector<double> micros;
  int v = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    {
      SavedState::Transaction purchase;
      SavedState::SetInt("latestBikeUnlocked", v % 10);
      SavedState::SetString("vehiclePurchased", (++v % 2) ? "1100000000" : "1000000000");
      SavedState::SetInt("totalCoins", v);
    }
    micros.push_back(Micros(t0));
  }
  SavedState::Close();
  std::filesystem::remove_all(dir);
  Report(state, micros);
}

// From a write returning to the log being on the disk (the power-cut guarantee).
void SyncLag(benchmark::State& state) {
  LogSink::SetEcho(false);
  const std::string dir = BenchDir("lag");
  SavedState::Open(dir + "/saved_state.db");
  std::vector<double> millis;
  int v = 0;
  for (auto _ : state) {
    SavedState::SetInt("totalCoins", ++v);
    auto t0 = Clock::now();
    // Waits for the background pass the write started (it gathers writes for kSyncDelay).
    if (!SavedState::SyncNow()) state.SkipWithError("sync failed");
    millis.push_back(Micros(t0) / 1000 + static_cast<double>(SavedState::kSyncDelay.count()));
  }
  SavedState::Close();
  std::filesystem::remove_all(dir);
  std::sort(millis.begin(), millis.end());
  if (!millis.empty()) state.counters["worst_case_ms"] = millis.back();
}

// One very large value: time to write it and to read one small key beside it.
void BigString(benchmark::State& state) {
  LogSink::SetEcho(false);
  const std::string dir = BenchDir("big");
  SavedState::Open(dir + "/saved_state.db");
  SavedState::SetInt("totalCoins", 1);
  const std::string big(static_cast<size_t>(state.range(0)) << 20, 'x');
  std::vector<double> writeMs, readUs;
  for (auto _ : state) {
    auto t0 = Clock::now();
    SavedState::SetString("notes", big);
    writeMs.push_back(Micros(t0) / 1000);
    t0 = Clock::now();
    benchmark::DoNotOptimize(SavedState::Get("totalCoins"));
    readUs.push_back(Micros(t0));
  }
  SavedState::Close();
  std::filesystem::remove_all(dir);
  std::sort(writeMs.begin(), writeMs.end());
  std::sort(readUs.begin(), readUs.end());
  state.counters["write_ms"] = writeMs[writeMs.size() / 2];
  state.counters["read_other_key_us"] = readUs[readUs.size() / 2];
}

}  // namespace

// KESTREL_BENCH_ITERATIONS=N (the brief run with the tests) runs N writes of each kind.
int main(int argc, char** argv) {
  const char* env = std::getenv("KESTREL_BENCH_ITERATIONS");
  const int64_t brief = env ? std::atoi(env) : 0;
  auto n = [&](int64_t full) { return brief > 0 ? std::min(brief, full) : full; };
  benchmark::RegisterBenchmark("FullSyncPerCommit", FullSyncPerCommit)->Unit(benchmark::kMicrosecond)->Iterations(n(2000));
  benchmark::RegisterBenchmark("SetThenGet", SetThenGet)->Unit(benchmark::kMicrosecond)->Iterations(n(20000));
  benchmark::RegisterBenchmark("Purchase", Purchase)->Unit(benchmark::kMicrosecond)->Iterations(n(5000));
  benchmark::RegisterBenchmark("SyncLag", SyncLag)->Unit(benchmark::kMillisecond)->Iterations(n(8) > 2 && brief ? 2 : n(8));
  benchmark::RegisterBenchmark("BigString", BigString)->Arg(brief ? 5 : 50)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
