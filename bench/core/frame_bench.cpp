// Cost of one frame with many active objects: each with an empty Update, and as a
// reference the same objects with no per-frame hook (which should cost nothing per frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/core/field_registry.h"
#include "platform/core/world.h"

using namespace kestrel;

namespace {
class EmptyUpdate : public Component {
  KESTREL_COMPONENT(EmptyUpdate)
 public:
  void Update() override {}
};
class NoHooks : public Component {
  KESTREL_COMPONENT(NoHooks)
};

template <class C>
void Frame(benchmark::State& state) {
  World w;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) w.CreateGameObject("o").AddComponent<C>();
  w.Step(1.0 / 60);  // runs the Starts
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) w.Step(1.0 / 60);
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  state.counters["objects"] = n;
  state.counters["ns_per_object"] = ns / (static_cast<double>(state.iterations()) * n);
}

// KESTREL_BENCH_ITERATIONS fixes the number of frames (the test suite's brief run uses it).
benchmark::internal::Benchmark* Frames(benchmark::internal::Benchmark* b) {
  const char* s = std::getenv("KESTREL_BENCH_ITERATIONS");
  if (const int n = s ? std::atoi(s) : 0; n > 0) b->Iterations(n);
  return b;
}
}  // namespace

BENCHMARK(Frame<EmptyUpdate>)->Name("Frame/EmptyUpdate")->Arg(10000)->Unit(benchmark::kMicrosecond)->Apply([](auto* b) { Frames(b); });
BENCHMARK(Frame<NoHooks>)->Name("Frame/NoHooks")->Arg(10000)->Unit(benchmark::kMicrosecond)->Apply([](auto* b) { Frames(b); });
BENCHMARK_MAIN();
