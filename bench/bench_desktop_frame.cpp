// The desktop front end in a real window (run it under xvfb-run; it skips without a display):
// one whole frame with drawing, the 3D scene and the HUD, at 540 x 960 with N crowd members of
// the shipped templates over the map; its game step alone; the scene reading alone; and the time
// from start to the first drawn frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "../tests/TempDir.h"
#include "BenchCrowd.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/SceneSnapshot.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "progression/UiManager.h"

namespace {

using namespace sk;

app::GameSession::Config Config(const test::TempDir& dir) {
  app::GameSession::Config config;
  config.storePath = dir / "settings.db";
  config.contentRoot = SINKHOLE_SOURCE_CONTENT_DIR;
  return config;
}

desktop::DesktopRun Run() {
  desktop::DesktopRun run;
  run.frames = 1;
  run.window.vsync = false;  // measure the work, not the display's interval
  return run;
}

// The app keeps its store in `dir`: keep the folder until the app is gone.
std::unique_ptr<desktop::DesktopApp> Open(benchmark::State& state, const test::TempDir& dir) {
  Log::SetInfoEnabled(false);
  desktop::DesktopApp::OpenResult opened = desktop::DesktopApp::Open(Config(dir), Run());
  if (!opened.app) state.SkipWithError(opened.error.c_str());
  return std::move(opened.app);
}

// The game with state.range(0) crowd members added and the match begun by a tap, so that the
// HUD is the one of play (clock, bars, counters); a second in, everyone is on a first walk.
std::unique_ptr<desktop::DesktopApp> OpenWithCrowd(benchmark::State& state, const test::TempDir& dir) {
  auto app = Open(state, dir);
  if (!app) return nullptr;
  if (!SpawnBenchCrowd(app->world(), static_cast<int>(state.range(0)),
                       {"Stroller", "Jogger", "Runner", "Sprinter", "Brute"})) {
    state.SkipWithError("the game scene has no crowd holder or a crowd template is missing");
    return nullptr;
  }
  Input& input = app->world().Service<Input>();
  input.PointerDown({270.0f, 300.0f});
  app->Step(app::GameSession::kFrameSeconds);
  input.PointerUp();
  for (int i = 0; i < 60; ++i) app->Step(app::GameSession::kFrameSeconds);
  const UiManager* ui = UiManager::instance.Get();
  if (!ui || !ui->timeOn) {
    state.SkipWithError("the tap did not begin the match");
    return nullptr;
  }
  return app;
}

void BM_DesktopFrame(benchmark::State& state) {
  const test::TempDir dir{"bench-desktop-frame"};
  auto app = OpenWithCrowd(state, dir);
  if (!app) return;
  for (auto _ : state) app->Step(app::GameSession::kFrameSeconds);
  state.counters["drawn"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DesktopFrame)->Arg(300)->Arg(1000)->ArgName("members")->Iterations(120)->Unit(benchmark::kMillisecond);

// The same frame's game step alone (physics, crowd, UI logic), without drawing: the frame above
// less this is what the picture costs.
void BM_DesktopGameStep(benchmark::State& state) {
  const test::TempDir dir{"bench-desktop-step"};
  auto app = OpenWithCrowd(state, dir);
  if (!app) return;
  for (auto _ : state) app->world().Frame(app::GameSession::kFrameSeconds);
}
BENCHMARK(BM_DesktopGameStep)->Arg(300)->Arg(1000)->ArgName("members")->Iterations(120)->Unit(benchmark::kMillisecond);

// Reading the scene for drawing, without GL: what the frame pays on the CPU for the picture.
void BM_SceneCollect(benchmark::State& state) {
  const test::TempDir dir{"bench-desktop-collect"};
  auto app = OpenWithCrowd(state, dir);
  if (!app) return;
  desktop::SceneSnapshot snapshot;
  float t = 0.0f;
  for (auto _ : state) {
    desktop::CollectScene(app->world(), t += 0.016f, snapshot);
    benchmark::DoNotOptimize(snapshot.Of(desktop::Shape::Cube).data());
  }
}
BENCHMARK(BM_SceneCollect)->Arg(300)->Arg(1000)->ArgName("members")->Unit(benchmark::kMicrosecond);

// From nothing to the first frame on screen: window, GL, content, scene, sound, first draw.
void BM_StartupToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const test::TempDir dir{"bench-desktop-startup"};  // a first launch every time
    auto app = Open(state, dir);
    if (!app) return;
    app->Step(app::GameSession::kFrameSeconds);
    state.PauseTiming();
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
