// Scene graph hot paths: spawning a crowd from its template, and one frame carrying many
// tweens and waiting sequences.
#include <benchmark/benchmark.h>

#include "game/RegisterGameTypes.h"
#include "platform/EngineTypes.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sequence/Sequences.h"
#include "platform/tween/Tweens.h"

namespace {

// The first crowd member template of the shipped content (tag "Player").
const sk::GameObject* CrowdTemplate(sk::World& world, sk::TypeRegistry& registry, sk::ContentLibrary& library) {
  // The library was built on this registry, so both sets of types are registered before it loads
  // the templates.
  sk::RegisterEngineTypes(registry);
  RegisterGameTypes(registry);
  if (auto error = library.LoadTemplates(world)) {
    sk::Log::Error(error->Message());
    return nullptr;
  }
  for (const sk::GameObject* t : world.Templates())
    if (t->CompareTag("Player")) return t;
  return nullptr;
}

// Times only the spawning: each pass makes a holder and puts `count` copies of the template under
// it, then destroys the holder off the clock so that the world does not grow from pass to pass.
void BM_InstantiateCrowd(benchmark::State& state) {
  sk::World world;
  sk::TypeRegistry registry;
  sk::ContentLibrary library(registry, SINKHOLE_SOURCE_CONTENT_DIR);
  const sk::GameObject* crowd = CrowdTemplate(world, registry, library);
  if (!crowd) {
    state.SkipWithError("no crowd template in the content");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  std::size_t objects = 0;
  for (auto _ : state) {
    sk::GameObject& holder = world.CreateGameObject("Holder");
    // Rows of 20 along x, with integer division choosing the row: i = 45 stands at x = 5, z = 2.
    for (int i = 0; i < count; ++i)
      world.Instantiate(*crowd, {static_cast<float>(i % 20), 0, static_cast<float>(i / 20)}, sk::Quaternion::Identity(),
                        &holder.transform());
    state.PauseTiming();
    // Counted before the holder is destroyed; the counter below reports the last pass, not a sum.
    objects = world.ObjectCount();
    world.DestroyImmediate(holder);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_InstantiateCrowd)->Arg(1000)->Unit(benchmark::kMillisecond);

// Adds nothing to Behaviour; it gives each object a component that can own its sequence.
class Idle : public sk::Behaviour {};

// One wait of 1e6 s lasts about 60 million frames of 1/60 s, so the sequence stays suspended while
// frames are timed.
sk::Sequence WaitLong() {
  for (;;) co_await sk::WaitSeconds(1e6f);
}

void BM_FrameWithTweensAndSequences(benchmark::State& state) {
  sk::World world;
  const int count = static_cast<int>(state.range(0));
  std::vector<sk::Transform*> targets;
  for (int i = 0; i < count; ++i) {
    sk::GameObject& object = world.CreateGameObject("t");
    auto& owner = object.AddComponent<Idle>();
    // Endless back-and-forth so that every tween keeps running for the whole benchmark.
    sk::DoMove(object.transform(), {1, 2, 3}, 1.0f, {.loops = -1, .loopType = sk::LoopType::Yoyo});
    sk::StartSequence(owner, WaitLong());
  }
  // One frame runs untimed, so that work done only on the first frame stays out of the
  // measurement.
  world.Frame(1.0f / 60.0f);
  for (auto _ : state) world.Frame(1.0f / 60.0f);
  state.counters["tweens"] = static_cast<double>(world.Service<sk::Tweens>().manager().ActiveCount());
  state.counters["sequences"] = static_cast<double>(world.Service<sk::Sequences>().ActiveCount());
}
BENCHMARK(BM_FrameWithTweensAndSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
