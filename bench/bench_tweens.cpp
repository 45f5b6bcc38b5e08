#include <benchmark/benchmark.h>

#include <vector>

#include "platform/tween/TweenManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Long enough that nothing finishes during a run: every Tick advances every tween.
sk::TweenParams Running(int i) {
  return sk::TweenParams{.duration = 1e6f,
                         .ease = static_cast<sk::Ease>(i % (static_cast<int>(sk::Ease::InOutBounce) + 1)),
                         .loops = i % 4 == 0 ? -1 : 1,
                         .loopType = i % 8 == 0 ? sk::LoopType::Yoyo : sk::LoopType::Restart};
}

// The typed float path, as the fill-amount and float kinds use it: get + set closures.
void BM_TickFloatTweens(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
  sk::TweenManager tweens;
  for (int i = 0; i < count; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    tweens.Start(sk::TweenSpec<float>{.get = [v] { return *v; }, .set = [v](const float& x) { *v = x; }, .to = 1.0f},
                 Running(i));
  }
  for (auto _ : state) {
    tweens.Tick(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TickFloatTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Every tween with a target predicate, as the scene's typed kinds will have.
void BM_TickFloatTweensWithAlive(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<std::size_t>(count), 0.0f);
  std::vector<char> alive(static_cast<std::size_t>(count), 1);
  sk::TweenManager tweens;
  for (int i = 0; i < count; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    const char* a = &alive[static_cast<std::size_t>(i)];
    sk::TweenParams params = Running(i);
    params.target = static_cast<sk::TargetKey>(i + 1);
    params.alive = [a] { return *a != 0; };
    tweens.Start([v](float k) { *v = k; }, std::move(params));
  }
  for (auto _ : state) {
    tweens.Tick(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TickFloatTweensWithAlive)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The "new tween of the bar every frame" pattern: 1,000 short tweens started and
// finishing each frame, on top of 10,000 running ones.
void BM_StartAndFinishEachFrame(benchmark::State& state) {
  std::vector<float> values(10000, 0.0f);
  sk::TweenManager tweens;
  for (int i = 0; i < 10000; ++i) {
    float* v = &values[static_cast<std::size_t>(i)];
    tweens.Start([v](float k) { *v = k; }, Running(i));
  }
  float bar = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      tweens.Start(
          sk::TweenSpec<float>{
              .get = [&bar] { return bar; }, .set = [&bar](const float& x) { bar = x; }, .to = static_cast<float>(i)},
          sk::TweenParams{.duration = 0.0f});
    }
    tweens.Tick(kFrame, kFrame);
    benchmark::DoNotOptimize(bar);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StartAndFinishEachFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
