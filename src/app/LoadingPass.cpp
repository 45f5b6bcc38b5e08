#include "app/LoadingPass.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Image.h"
#include "stage/Loading.h"

namespace sk::app {

namespace {

constexpr int kGameScene = 1;

// Reads the bar as it is drawn: the switch to the game scene at the end of a frame takes the
// loading scene with it, so afterwards there is nothing left to read.
class LoadingBarWatch final : public WorldService {
 public:
  explicit LoadingBarWatch(World&) {}
  void OnPhase(FramePhase phase, World& world) override {
    if (phase != FramePhase::Draw || !watching) return;
    if (const Loading* loading = world.FindObjectOfType<Loading>())
      if (const Image* bar = loading->LoadingBar.Get()) fill = bar->fillAmount;
  }
  bool watching = false;
  float fill = -1.0f;
};

}  // namespace

std::optional<LoadingPass> RunLoadingPass(GameSession& session, int frameLimit, std::string& error) {
  World& world = session.world();
  const SceneManager& scenes = world.Service<SceneManager>();
  LoadingBarWatch& watch = world.Service<LoadingBarWatch>();
  watch.watching = true;
  LoadingPass pass;
  while (scenes.ActiveSceneIndex() != kGameScene) {
    if (pass.frames == frameLimit) {
      error = "the game scene did not load within " + std::to_string(frameLimit) + " frames";
      return std::nullopt;
    }
    if (!session.Frame(GameSession::kFrameSeconds)) {
      error = session.Error();
      return std::nullopt;
    }
    ++pass.frames;
  }
  watch.watching = false;
  pass.barFill = watch.fill;
  return pass;
}

std::string DescribeLoadingPass(const LoadingPass& pass) {
  std::string line = "loading scene: ";
  line += pass.barFill < 0.0f ? std::string("no bar")
                              : "bar at " + std::to_string(static_cast<int>(std::lround(pass.barFill * 100.0f))) + "%";
  line += " after " + std::to_string(pass.frames) + (pass.frames == 1 ? " frame" : " frames") + ", then the game scene";
  return line;
}

}  // namespace sk::app
