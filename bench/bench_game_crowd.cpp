// One frame of the shipped game scene (fixed steps and every frame update, no drawing) with N
// crowd members of the shipped templates wandering over the whole map. With `hole_away`, the hole
// waits off the map: the crowd alone, without the pile of ragdolls that a level-one hole in the
// middle of thousands of members gathers over its opening.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "../tests/TempDir.h"
#include "BenchCrowd.h"
#include "BenchSupport.h"
#include "app/GameSession.h"
#include "crowd/CrowdMember.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "stage/LevelManager.h"

namespace {

using namespace sk;

// Only the measured frames, for profilers to single out (valgrind --toggle-collect=*MeasuredFrame*).
__attribute__((noinline)) void MeasuredFrame(app::GameSession& session) {
  session.Frame(app::GameSession::kFrameSeconds);
}

// SINKHOLE_BENCH_FRAMES=N measures N frames instead of 300, for runs under a profiler.
int MeasuredFrames() {
  const char* frames = std::getenv("SINKHOLE_BENCH_FRAMES");
  const int n = frames ? std::atoi(frames) : 0;
  return n > 0 ? n : 300;
}

void BM_GameCrowdFrame(benchmark::State& state) {
  const int members = static_cast<int>(state.range(0));
  const test::TempDir dir{"bench-game-crowd"};
  Log::SetInfoEnabled(false);
  app::GameSession::Config config;
  config.storePath = dir / "settings.db";
  config.contentRoot = SINKHOLE_SOURCE_CONTENT_DIR;
  auto started = app::GameSession::Start(config);
  if (auto* error = std::get_if<std::string>(&started)) {
    state.SkipWithError(error->c_str());
    return;
  }
  auto& session = *std::get<std::unique_ptr<app::GameSession>>(started);
  World& world = session.world();
  if (state.range(2) != 0)
    if (GameObject* hole = world.Find("Hole")) hole->transform().SetPosition({0.0f, 0.0f, 30.0f});
  const long before = ResidentKilobytes();
  if (!SpawnBenchCrowd(world, members, {"Jogger"})) {
    state.SkipWithError("the game scene has no crowd holder or no Jogger template");
    return;
  }
  // range(1) seconds of play first: after 1 s everyone is on their first walk (the worst case);
  // from 10 s on, walks and pauses alternate and pausing members sleep, as in a match.
  const int warmup = static_cast<int>(state.range(1)) * 60;
  for (int i = 0; i < warmup; ++i) session.Frame(app::GameSession::kFrameSeconds);
  const long withCrowd = ResidentKilobytes();
  for (auto _ : state) MeasuredFrame(session);
  state.counters["us_per_member"] = benchmark::Counter(static_cast<double>(state.iterations()) * members,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["crowd_kB"] = static_cast<double>(withCrowd - before);
  state.counters["bodies"] = static_cast<double>(world.Service<PhysicsWorld>().BodyCount());
  state.counters["awake"] = static_cast<double>(world.Service<PhysicsWorld>().AwakeBodyCount());
  int ragdolls = 0;  // members lying about at the end
  for (const auto& child : LevelManager::instance->Holder->transform().children())
    if (const auto* runner = child->gameObject().GetComponent<CrowdMember>(); runner && runner->bIsRagdoll) ++ragdolls;
  state.counters["ragdolls"] = ragdolls;
}
// Everyone walking.
BENCHMARK(BM_GameCrowdFrame)
    ->ArgsProduct({{100, 1000, 2000, 5000}, {1}, {0, 1}})
    ->ArgNames({"members", "after_s", "hole_away"})
    ->Iterations(MeasuredFrames())
    ->Unit(benchmark::kMillisecond);
// Half a minute of ordinary play.
BENCHMARK(BM_GameCrowdFrame)
    ->ArgsProduct({{100, 1000, 2000, 5000}, {10}, {0, 1}})
    ->ArgNames({"members", "after_s", "hole_away"})
    ->Iterations(1800)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
