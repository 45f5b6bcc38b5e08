// A fixture that opens the shipped game in a real window of this process (an offscreen one when
// no display is set) and reads it back from the framebuffer the way the screenshot flag does.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "../../TempDir.h"
#include "app/desktop/DesktopApp.h"
#include "platform/core/Sanitizers.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Text.h"
#include "stage/GameManager.h"

#if SK_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace sk {
class RectTransform;
}

namespace sk::desktop {

class DesktopAppTest : public ::testing::Test {
 protected:
  void Open(bool debugKeys = false, int windowWidth = 540, int windowHeight = 960) {
    app::GameSession::Config config;
    config.storePath = dir_ / "settings.db";
    config.contentRoot = contentRoot_;
    config.ads = ads_;
    config.firstScene = firstScene_;
    config.network = network_;
    DesktopRun run;
    run.frames = 1;  // a fixed-length run: no pause when the window has no focus
    run.debugKeys = debugKeys;
    run.window.vsync = false;
    run.window.width = windowWidth;
    run.window.height = windowHeight;
    // Set for this window only: child processes of later tests must see the machine as it is.
    const bool offscreen = (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) && !std::getenv("SDL_VIDEODRIVER");
    if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    DesktopApp::OpenResult opened = DesktopApp::Open(config, run);
    if (offscreen) unsetenv("SDL_VIDEODRIVER");
    if (opened.noWindow) GTEST_SKIP() << "no GL window here: " << opened.error;
    ASSERT_TRUE(opened.app) << opened.error;
    app_ = std::move(opened.app);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->Step(app::GameSession::kFrameSeconds)) << app_->Error();
  }

  // The next frame drawn: a frame in which a scene switches is not drawn.
  Picture Capture() {
    app_->CaptureNextFrame();
    for (const int drawn = app_->FramesDrawn(); app_->FramesDrawn() == drawn && !HasFatalFailure();) Frames(1);
    return app_->Captured() ? *app_->Captured() : Picture{};
  }

  // Frames until a GameManager other than the one `before` names is up: the game scene loads on a
  // worker, so this waits by wall time (a busy machine takes longer). Null if none came in 30 s.
  const GameManager* WaitForNewGameManager(ObjectId before) {
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < deadline;) {
      Frames(1);
      if (HasFatalFailure()) return nullptr;
      const GameManager* game = GameManager::instance.Get();
      if (game && game->Id() != before) return game;
    }
    return nullptr;
  }

  void TapOn(const GameObject& object, const Picture& picture);

  ButtonFocus& focus() { return app_->world().Service<ButtonFocus>(); }
  // Tab until `button` has the focus; false if a round of the screen's buttons did not reach it.
  bool TabTo(const Button* button);

#if SK_ADDRESS_SANITIZER
  // The GL driver and the X libraries keep allocations for the life of the process; they are not ours.
  __lsan::ScopedDisabler driverAllocations_;
#endif
  // How the stand-in SDK answers videos in this window, as `--ads` sets it for unattended runs.
  Vx::DesktopSdkDef ads_;
  int firstScene_ = 1;  // the game scene at once; a test of the loading scene sets 0 before Open
  std::filesystem::path contentRoot_ = SINKHOLE_SOURCE_CONTENT_DIR;
  // What the connectivity check is told, as `--network` sets it.
  NetworkMode network_ = NetworkMode::ForceOnline;
  sk::test::TempDir dir_{"desktop-app"};
  std::unique_ptr<DesktopApp> app_;
};

// A text's box on the picture: pixels, rows from the top.
struct Box {
  int x0, y0, x1, y1;
};
Box OnPicture(const RectTransform& rect, const Picture& picture);
Box OnPicture(const Text& text, const Picture& picture);
// Pixels in the box near `color` (each channel within a seventh of the range).
int PixelsNear(const Picture& picture, const Box& box, Color color);
// Pixels in the box of the text's own colour: glyph interiors, which nothing else in the
// picture is likely to match.
int InkPixels(const Text& text, const Picture& picture);
float MeanLuminance(const Picture& picture);

// Synthesised input, queued for the next frame.
void PressKey(SDL_Keycode key);
void PressPad(SDL_GameControllerButton button);
void Tap(int windowX, int windowY);

// Writes the picture as `name` into the folder SK_KEEP_SCREENSHOTS names, if it names one.
void KeepScreenshot(const char* name, const Picture& picture);

}  // namespace sk::desktop
