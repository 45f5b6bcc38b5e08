#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/sequence/Sequence.h"
#include "platform/sequence/SequenceScheduler.h"
#include "platform/sequence/SequenceWait.h"

namespace {

sk::Sequence WaitForever() {
  for (;;) co_await sk::WaitSeconds(1.0e9f);
}

sk::Sequence EveryFrame() {
  for (;;) co_await sk::NextFrame();
}

struct Frames {
  sk::SequenceScheduler scheduler;
  sk::SequenceClock clock;

  void Next() {
    ++clock.frame;
    clock.gameTime += 1.0 / 60.0;
    clock.realTime += 1.0 / 60.0;
    scheduler.SetClock(clock);
    scheduler.Tick();
  }
};

template <sk::Sequence (*Make)()>
void TickWith(benchmark::State& state) {
  Frames frames;
  const auto count = static_cast<uint64_t>(state.range(0));
  for (uint64_t owner = 0; owner < count; ++owner) frames.scheduler.Start(owner, Make());
  frames.Next();  // the waits begun in frame 0 reach the queue
  for (auto _ : state) frames.Next();
  state.counters["sequences"] = static_cast<double>(frames.scheduler.ActiveCount());
}

// A Tick with every sequence waiting and none due: the cost a world pays each frame for idle ones.
void BM_TickNoneDue(benchmark::State& state) { TickWith<WaitForever>(state); }

// A Tick that resumes every sequence once; divide by the count for the cost of one resume.
void BM_TickAllDue(benchmark::State& state) {
  TickWith<EveryFrame>(state);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_TickNoneDue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickAllDue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
