#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "DesktopAppFixture.h"
#include "app/desktop/ActiveComponents.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Input.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Canvas.h"

namespace sk::desktop {
namespace {

class SceneSwitchWindowTest : public DesktopAppTest {
 protected:
  World& world() { return app_->world(); }

  // What is wrong with the scene as it stands for the picture just drawn: a canvas not at the
  // window's size (its interface drawn at the reference size, cut off), or a scene with virtual
  // cameras whose view has not reached the main camera yet. Empty when all is in place.
  std::string HalfBuilt() {
    std::string wrong;
    const Vector2 screen = world().Service<Input>().ScreenSize();
    ForEachActiveComponent(world(), [&](Component& component) {
      if (const Canvas* canvas = Exactly<Canvas>(component); canvas && canvas->ScreenSize() != screen)
        wrong += "canvas " + component.gameObject().name() + " at " + std::to_string(canvas->ScreenSize().x) + " x " +
                 std::to_string(canvas->ScreenSize().y) + "; ";
    });
    if (world().FindObjectOfType<VirtualCamera>() && !world().Service<CameraRig>().LiveCamera())
      wrong += "the camera not placed; ";
    return wrong;
  }

  // Frames until the scene manager has finished one more load; every picture drawn on the way,
  // the switch frame's included, must show the scene whole.
  void ThroughTheSwitch(const char* which, const char* screenshot) {
    SceneManager& scenes = world().Service<SceneManager>();
    const int loads = scenes.LoadsCompleted();
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         scenes.LoadsCompleted() == loads && std::chrono::steady_clock::now() < deadline;) {
      const int drawn = app_->FramesDrawn();
      Frames(1);
      if (HasFatalFailure()) return;
      if (app_->FramesDrawn() != drawn) {
        EXPECT_EQ(HalfBuilt(), "") << which << ": frame " << drawn + 1;
      }
    }
    ASSERT_GT(scenes.LoadsCompleted(), loads) << which << ": the scene did not load in 30 s";
    const Picture first = Capture();
    EXPECT_EQ(HalfBuilt(), "") << which << ": the first picture of the new scene";
    KeepScreenshot(screenshot, first);
  }
};

// The window never shows a scene before it has started: after the loading scene, and after a
// match's reload, the first picture of the game scene has its interface at the window's size and
// its camera in place.
TEST_F(SceneSwitchWindowTest, TheFirstPictureOfANewSceneIsWhole) {
  firstScene_ = 0;
  Open();
  if (!app_) return;
  ThroughTheSwitch("after the loading scene", "switch-from-loading.png");
  Frames(3);
  world().Service<SceneManager>().LoadSceneAsync(1);  // as the results screen's reload does
  ThroughTheSwitch("after a reload", "switch-after-reload.png");
}

}  // namespace
}  // namespace sk::desktop
