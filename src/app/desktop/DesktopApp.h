#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/desktop/KeyCommands.h"
#include "app/desktop/Letterbox.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/StickFocus.h"
#include "app/desktop/Window.h"
#include "platform/core/ObjectId.h"
#include "platform/core/math/Vector3.h"

namespace sk {
class Camera;
}

namespace sk::app {
class Autopilot;
}

namespace sk::desktop {

class AdOverlay;
class FrameDrawer;
class SceneRenderer;
class SdlInput;

struct DesktopRun {
  int frames = 0;  // > 0: stop after so many frames, each one fixed 1/60 s step of game time
  bool autopilot = false;
  bool debugKeys = false;      // keys S and M reach the game
  std::string screenshotPath;  // the last frame as a PNG
  WindowDef window;
};

// The game in a window: events to input, one world frame per drawn frame, then the drawing.
// Main thread only.
class DesktopApp {
 public:
  struct OpenResult {
    std::unique_ptr<DesktopApp> app;  // null on failure
    bool noWindow = false;            // the window could not open: fall back to headless
    std::string error;                // one line
  };
  // Opens the window first (a machine without a display fails fast), then starts the game and
  // the sound; without a sound device the game runs silent and says so once in the log.
  static OpenResult Open(const app::GameSession::Config& config, const DesktopRun& run);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // One frame: events, the world's frame (unless paused), drawing, swap. `frameSeconds` is the
  // real time since the last frame; long frames are clamped so that a stall does not turn into a
  // burst of physics steps. False once the player quits or the game failed (see Error()).
  bool Step(float frameSeconds);
  // Runs until quit or, with DesktopRun::frames, for that many frames. Returns the exit code.
  int Run(std::ostream& out);

  World& world() { return session_->world(); }
  Window& window() { return *window_; }
  bool Paused() const { return pausedByKey_ || pausedByFocus_; }
  int FramesDrawn() const { return framesDrawn_; }
  const std::string& Error() const { return error_; }
  // The next Step keeps a copy of what it draws (read back before the swap).
  void CaptureNextFrame() { capture_ = true; }
  const Picture* Captured() const { return captured_ ? &*captured_ : nullptr; }

  static constexpr float kLongestFrame = 0.1f;

 private:
  DesktopApp() = default;
  void HandleEvents();
  void HandleWindowKey(int keycode);
  void Back();
  bool FocusCommand(KeyCommand command);
  void StickOrFocus(float realSeconds);
  void SetPaused(bool byKey, bool byFocus);
  void ApplySurfaceSize();
  void DescribeLastFrame(std::ostream& out) const;
  // How many of the world points lie inside the view (in front of the camera).
  int OnScreen(const Camera& camera, const std::vector<Vector3>& points) const;
  void TellDebugKeys();

  DesktopRun run_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<app::GameSession> session_;
  std::unique_ptr<FrameDrawer> drawer_;
  SceneRenderer* scene_ = nullptr;  // owned by drawer_
  std::unique_ptr<SdlInput> input_;
  StickFocus stickFocus_;
  std::unique_ptr<app::Autopilot> pilot_;
  std::chrono::steady_clock::time_point opened_;
  bool pausedByKey_ = false;
  bool pausedByFocus_ = false;
  bool quit_ = false;
  int framesDrawn_ = 0;
  Letterbox box_;  // where the game's portrait view lies in the drawable
  int width_ = 1;  // the view's size: the game's screen
  int height_ = 1;
  std::unique_ptr<AdOverlay> ads_;  // the stand-in SDK's ads, drawn by the UI pass
  double lastReal_ = 0.0;
  bool capture_ = false;
  std::optional<Picture> captured_;
  // The GameManager last told about debug keys, by handle: after a scene load the new one may
  // sit at the old one's address.
  ObjectId debugKeysFor_;
  std::string error_;
};

// The window front end for the run command: nullopt when there is no display or the window
// cannot open (the reason in `whyNot`), so that the caller can fall back to headless.
std::optional<int> RunDesktop(const app::GameSession::Config& config, const DesktopRun& run, std::ostream& out,
                              std::string& whyNot);

// Whether a display server is reachable: DISPLAY or WAYLAND_DISPLAY set, or an SDL video driver
// asked for by name (SDL_VIDEODRIVER, such as "offscreen").
bool DisplayAvailable();

}  // namespace sk::desktop
