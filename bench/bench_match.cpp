// A whole normal-stage match played headless by the match pilot (crowd phase, boss stage,
// results, reload), and the HUD's per-frame step on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>

#include "../tests/TempDir.h"
#include "app/GameSession.h"
#include "app/MatchLog.h"
#include "app/MatchPilot.h"
#include "platform/core/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/storage/Settings.h"
#include "platform/tween/Tweens.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"

namespace {

using namespace sk;

// The session keeps its store in `dir`: keep the folder until the session is gone.
std::unique_ptr<app::GameSession> StartAt(int stage, const test::TempDir& dir, benchmark::State& state) {
  Log::SetInfoEnabled(false);
  {
    auto store = SettingsStore::Open(dir / "settings.db", {});
    if (!store) {
      state.SkipWithError(store.error.c_str());
      return nullptr;
    }
    StoredKeys::Level.Set(*store.store, stage);
  }
  app::GameSession::Config config;
  config.storePath = dir / "settings.db";
  config.contentRoot = SINKHOLE_SOURCE_CONTENT_DIR;
  config.ads.delay = std::chrono::milliseconds(0);
  auto started = app::GameSession::Start(config);
  if (auto* error = std::get_if<std::string>(&started)) {
    state.SkipWithError(error->c_str());
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<app::GameSession>>(started));
}

// Simulated time over wall time for one match of stage 1 (normal), replayed from the same store
// each iteration: the results of a lost fight keep the stage, a won one is set back.
void BM_NormalMatchHeadless(benchmark::State& state) {
  const test::TempDir dir{"bench-match"};
  auto session = StartAt(1, dir, state);
  if (!session) return;
  World& world = session->world();
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    std::ostringstream sink;
    app::MatchLog log(sink);
    app::MatchPilot pilot(world, {});
    const float startTime = world.time().time;
    const auto start = std::chrono::steady_clock::now();
    log.AfterFrame(world);
    int frames = 0;
    while (log.matchesDone() == 0 && frames < 60 * 60 * 5) {
      session->ads().WaitIdle();
      pilot.Act();
      session->Frame(app::GameSession::kFrameSeconds);
      log.AfterFrame(world);
      ++frames;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += world.time().time - startTime;
    if (log.matchesDone() == 0) {
      state.SkipWithError("the match did not end");
      return;
    }
    state.PauseTiming();
    StoredKeys::Level.Set(world.Service<Settings>().store(), 1);
    world.Service<SceneManager>().LoadScene(1);
    state.ResumeTiming();
  }
  state.counters["simulated_s_per_match"] = simulated / static_cast<double>(state.iterations());
  state.counters["times_real_time"] = wall > 0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_NormalMatchHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

// The HUD's per-frame step with the countdown running: every text rebuilt, a new boss-bar tween.
void BM_HudStep(benchmark::State& state) {
  const test::TempDir dir{"bench-hud"};
  auto session = StartAt(1, dir, state);
  if (!session) return;
  session->Frame(app::GameSession::kFrameSeconds);
  UiManager* ui = UiManager::instance.Get();
  if (!ui) {
    state.SkipWithError("the game scene has no UIManger");
    return;
  }
  ui->timeOn = true;
  ui->TimeLeft = 1.0e6f;  // never times out here
  ui->originTime = ui->TimeLeft;
  Image* bossBar = ui->bossHpFill.Get();
  int sinceKill = 0;
  for (auto _ : state) {
    ui->Update();
    // A match holds about 120 live boss-bar tweens (one per frame, 2 s each); keep it so.
    if (bossBar && ++sinceKill == 120) {
      state.PauseTiming();
      KillTweens(*bossBar);
      sinceKill = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_HudStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
