#include "app/desktop/DesktopApp.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <vector>

#include "app/Autopilot.h"
#include "app/desktop/ActiveComponents.h"
#include "app/desktop/FrameDrawer.h"
#include "app/desktop/KeyCommands.h"
#include "app/desktop/NoticeFigurePass.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/SdlInput.h"
#include "app/desktop/ui/AdOverlay.h"
#include "app/desktop/ui/UiPass.h"
#include "platform/audio/Audio.h"
#include "platform/audio/sdl/SdlMixerBackend.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/input/Input.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "stage/GameManager.h"

namespace sk::desktop {

namespace {

// What the recording backend was told before the device opened (the scene's music starts while
// it loads) goes on to the device, so that the tune is not lost by the swap.
void HandOverVoices(const RecordingAudioBackend& from, AudioBackend& to) {
  for (const auto& [source, loop] : from.loops()) to.SetLoop(source, loop.clip, loop.playing, loop.muted, loop.volume);
  const MusicState& music = from.music();
  if (music.owner != 0) to.SetMusic(music.owner, music.clip, music.playing, music.muted, music.volume);
}

void OpenSound(World& world, const std::filesystem::path& contentRoot) {
  SdlMixerBackend::OpenResult opened = SdlMixerBackend::Open({.contentRoot = contentRoot});
  if (!opened.backend) {
    Log::Info(opened.error + "; the game goes on without sound");
    return;
  }
  Audio& audio = world.Service<Audio>();
  if (const RecordingAudioBackend* recording = audio.recording()) HandOverVoices(*recording, *opened.backend);
  audio.SetBackend(std::move(opened.backend));
}

}  // namespace

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

DesktopApp::OpenResult DesktopApp::Open(const app::GameSession::Config& config, const DesktopRun& run) {
  std::unique_ptr<DesktopApp> app(new DesktopApp());
  app->opened_ = std::chrono::steady_clock::now();
  app->run_ = run;
  auto window = Window::Open(run.window);
  if (auto* error = std::get_if<std::string>(&window)) return {nullptr, true, *error};
  app->window_ = std::move(std::get<std::unique_ptr<Window>>(window));

  auto started = app::GameSession::Start(config);
  if (auto* error = std::get_if<std::string>(&started)) return {nullptr, false, *error};
  app->session_ = std::move(std::get<std::unique_ptr<app::GameSession>>(started));
  OpenSound(app->world(), config.contentRoot);

  app->drawer_ = std::make_unique<FrameDrawer>(app->window_->gles());
  auto scene = std::make_unique<SceneRenderer>();
  app->scene_ = scene.get();
  if (!app->drawer_->Add(std::move(scene))) return {nullptr, false, "the scene cannot be drawn"};
  app->ads_ = std::make_unique<AdOverlay>(app->session_->ads());
  UiPassDef ui;
  ui.contentRoot = config.contentRoot;
  ui.overlay = app->ads_.get();
  app->drawer_->Add(MakeUiPass(ui));
  app->drawer_->Add(MakeNoticeFigurePass());
  app->input_ = std::make_unique<SdlInput>(SdlInput::Options{.debugKeys = run.debugKeys});
  if (run.autopilot) app->pilot_ = std::make_unique<app::Autopilot>(app->world());
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  return {std::move(app), false, ""};
}

DesktopApp::~DesktopApp() {
  // The game (and its sound sources) goes before the sound device and the window.
  pilot_.reset();
  drawer_.reset();
  ads_.reset();
  input_.reset();
  if (session_) session_->world().Service<Audio>().SetBackend(std::make_unique<RecordingAudioBackend>());
  session_.reset();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopApp::SetPaused(bool byKey, bool byFocus) {
  if (byKey == pausedByKey_ && byFocus == pausedByFocus_) return;
  pausedByKey_ = byKey;
  pausedByFocus_ = byFocus;
  if (Paused()) input_->Release(world().Service<Input>());
  const std::string title = run_.window.title + (pausedByKey_     ? " - paused (Esc: resume, Q: quit)"
                                                 : pausedByFocus_ ? " - paused"
                                                                  : "");
  SDL_SetWindowTitle(window_->handle(), title.c_str());
}

void DesktopApp::Back() {
  // Back from the pause is the game again; over an ad it is the ad's button; on a screen with a
  // cancel button (a pop-up, an offer, the results) it is that button; elsewhere (the start
  // screen, the match) it is the pause.
  if (pausedByKey_) {
    SetPaused(false, pausedByFocus_);
    return;
  }
  // An interstitial waits for its close button: without this a keyboard player would be stuck.
  if (ads_->Dismiss()) return;
  ButtonFocus& focus = world().Service<ButtonFocus>();
  if (!Paused() && focus.Back()) return;
  // With the focus shown and no cancel button, back leaves the buttons first: a gamepad player
  // walking the start screen's buttons with the stick gets the stick back for the hole.
  if (!Paused() && focus.Focused()) {
    focus.Clear();
    return;
  }
  SetPaused(true, pausedByFocus_);
}

// Arrows and the d-pad walk the focus, unless a match is in play or the screen has no button
// for them: then they steer. Tab and the shoulders walk it in a match too (the restart button).
// Returns whether the focus took the command.
bool DesktopApp::FocusCommand(KeyCommand command) {
  ButtonFocus& focus = world().Service<ButtonFocus>();
  switch (command) {
    case KeyCommand::press: {
      const bool pressed = focus.Press();
      focus.Hold(pressed);
      return pressed;
    }
    case KeyCommand::next:
      return focus.Cycle(1);
    case KeyCommand::previous:
      return focus.Cycle(-1);
    default:
      return !MatchInPlay() && focus.Move(DirectionOf(command));
  }
}

// The left stick walks the focus where the d-pad would, once the focus shows; otherwise it
// steers, as a thumb on the screen does.
void DesktopApp::StickOrFocus(float realSeconds) {
  ButtonFocus& focus = world().Service<ButtonFocus>();
  const bool walking = !MatchInPlay() && focus.Focused();
  if (const std::optional<Vector2> move = stickFocus_.Update(input_->Stick(), realSeconds, walking)) focus.Move(*move);
  input_->SetStickSteers(!walking && !stickFocus_.Latched());
}

void DesktopApp::HandleWindowKey(int keycode) {
  if (keycode == SDLK_F11) {
    window_->SetFullscreen(!window_->Fullscreen());
  } else if (keycode == SDLK_q && pausedByKey_) {
    // Only from the pause, whose overlay names the key: a stray Q must not end the round.
    quit_ = true;
  }
  // Other keys while paused go nowhere: neither to the game nor to resume it by accident.
}

void DesktopApp::HandleEvents() {
  Input& input = world().Service<Input>();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    const KeyCommand command = KeyCommandOf(event);
    if (event.type == SDL_QUIT) {
      quit_ = true;
    } else if (event.type == SDL_WINDOWEVENT) {
      // A fixed-length run (screenshots, tests) keeps going without focus: nobody is watching.
      if (run_.frames > 0) continue;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetPaused(pausedByKey_, true);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetPaused(pausedByKey_, false);
    } else if (IsPressRelease(event)) {
      world().Service<ButtonFocus>().Hold(false);
      if (!Paused()) input_->Handle(event, input);
    } else if (command == KeyCommand::back) {
      Back();
    } else if (event.type == SDL_KEYDOWN && (event.key.keysym.sym == SDLK_F11 || pausedByKey_)) {
      if (!event.key.repeat) HandleWindowKey(event.key.keysym.sym);
    } else if (std::optional<Vector2> press = input_->PressPosition(event); press && ads_->Active()) {
      ads_->PointerDown(*press);  // while an ad shows, every press is the ad's
    } else if (!Paused()) {
      // A pointer press takes over from the keys: the focus mark goes.
      if (input_->PressPosition(event)) world().Service<ButtonFocus>().Clear();
      if (command != KeyCommand::none && !ads_->Active() && FocusCommand(command)) continue;
      input_->Handle(event, input);
    }
  }
}

void DesktopApp::ApplySurfaceSize() {
  int drawableWidth = 1, drawableHeight = 1;
  window_->DrawableSize(drawableWidth, drawableHeight);
  // The game gets the portrait view for its screen, whatever the window's shape: scaled to a
  // landscape screen's width, the interface lost its top and the HUD covered half the picture.
  box_ = FitPortrait(drawableWidth, drawableHeight);
  width_ = box_.width;
  height_ = box_.height;
  input_->SetSurface(box_, window_->PixelScale());
  World& w = world();
  w.Service<Input>().SetScreenSize(width_, height_);
  std::vector<DynamicJoystick*> sticks;
  ForEachActiveComponent(w, [&](Component& component) {
    if (Canvas* canvas = Exactly<Canvas>(component))
      canvas->SetScreenSize({static_cast<float>(width_), static_cast<float>(height_)});
    else if (DynamicJoystick* stick = Exactly<DynamicJoystick>(component))
      sticks.push_back(stick);
  });
  // Once the canvases are sized: a joystick takes its canvas's scale, so that in a window half the
  // phone's width it is half as wide and wants half the travel, as the rest of the interface.
  for (DynamicJoystick* stick : sticks)
    if (const Canvas* canvas = stick->gameObject().GetComponentInParent<Canvas>())
      stick->SetUnitPixels(canvas->ScaleFactor());
  if (Camera* camera = Camera::main(w)) {
    camera->pixelWidth = width_;
    camera->pixelHeight = height_;
  }
}

bool DesktopApp::Step(float frameSeconds) {
  HandleEvents();
  if (quit_) return false;
  ApplySurfaceSize();
  if (!Paused()) {
    Input& input = world().Service<Input>();
    if (pilot_) pilot_->Steer();
    StickOrFocus(frameSeconds);
    if (input_->StickInUse()) {
      const DynamicJoystick* joystick = world().FindObjectOfType<DynamicJoystick>();
      input_->ApplyStick(input, joystick ? joystick->ReachPixels() : 150.0f);
    }
    const float seconds = std::clamp(frameSeconds, 0.0f, kLongestFrame);
    TellDebugKeys();  // a scene loaded at the end of the last frame hears it before its first Update
    const int loadsBefore = world().Service<SceneManager>().LoadsCompleted();
    if (!session_->Frame(seconds)) {
      error_ = session_->Error();
      return false;
    }
    // A scene that came in at the end of this frame has not started: its canvases are at their
    // reference size and its camera where the file put it. The window keeps the last picture
    // until the next frame, which sizes and starts the scene before it is drawn.
    if (world().Service<SceneManager>().LoadsCompleted() != loadsBefore) return true;
  }
  const auto now = std::chrono::steady_clock::now();
  const double real = std::chrono::duration<double>(now - opened_).count();
  // The ad plays on in real seconds, also while the game is paused.
  ads_->Update(static_cast<float>(real - lastReal_), {static_cast<float>(width_), static_cast<float>(height_)});
  lastReal_ = real;
  drawer_->Draw({.world = world(),
                 .x = box_.x,
                 .y = box_.y,
                 .width = width_,
                 .height = height_,
                 .pixelScale = window_->PixelScale(),
                 .realSeconds = real,
                 .gles = window_->gles(),
                 .paused = Paused(),
                 .pauseKeysShown = pausedByKey_});
  if (capture_) {
    captured_ = ReadFramebuffer(box_.drawableWidth, box_.drawableHeight);
    capture_ = false;
  }
  window_->Swap();
  ++framesDrawn_;
  return true;
}

void DesktopApp::TellDebugKeys() {
  GameManager* game = GameManager::instance.Get();
  if (!game || game->Id() == debugKeysFor_) return;
  // The keys reach the game only with the flag (SdlInput), so the switch follows it too.
  game->debugKeys = run_.debugKeys;
  debugKeysFor_ = game->Id();
}

int DesktopApp::OnScreen(const Camera& camera, const std::vector<Vector3>& points) const {
  int in = 0;
  for (const Vector3& p : points) {
    const Vector3 at = camera.WorldToScreenPoint(p);
    in += at.z > 0.0f && at.x >= 0.0f && at.y >= 0.0f && at.x < static_cast<float>(width_) &&
          at.y < static_cast<float>(height_);
  }
  return in;
}

void DesktopApp::DescribeLastFrame(std::ostream& out) const {
  // Where the opening and the crowd landed in the picture, in its pixels from the top-left, so
  // that a reader of the screenshot knows where to look.
  const SceneSnapshot& shot = scene_->LastSnapshot();
  const Camera* camera = Camera::main(session_->world());
  if (!camera || !shot.hasHole) return;
  const Vector3 centre = camera->WorldToScreenPoint(shot.holeCentre);
  const Vector3 edge = camera->WorldToScreenPoint(shot.holeCentre + Vector3{shot.holeRadius, 0.0f, 0.0f});
  if (centre.z <= 0.0f) return;
  // The camera's screen is the view; the picture is the whole drawable, bars and all.
  out << std::fixed << std::setprecision(0) << "opening on screen at " << centre.x + static_cast<float>(box_.x) << ", "
      << static_cast<float>(box_.drawableHeight - box_.y) - centre.y << " radius " << std::fabs(edge.x - centre.x)
      << " px; " << shot.crowdMembers << " crowd members drawn, " << OnScreen(*camera, shot.crowdFeet)
      << " of them on screen\n";
}

int DesktopApp::Run(std::ostream& out) {
  auto last = std::chrono::steady_clock::now();
  // A screenshot asked for on a frame that was not drawn (a scene switch) is of the next one.
  for (int frame = 0; run_.frames <= 0 || frame < run_.frames || capture_; ++frame) {
    const bool lastFrame = run_.frames > 0 && frame == run_.frames - 1;
    if (lastFrame && !run_.screenshotPath.empty()) CaptureNextFrame();
    const auto now = std::chrono::steady_clock::now();
    const float real = std::chrono::duration<float>(now - last).count();
    last = now;
    const int drawnBefore = framesDrawn_;
    if (!Step(run_.frames > 0 ? app::GameSession::kFrameSeconds : real)) break;
    if (framesDrawn_ == 1 && drawnBefore == 0) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened_).count();
      out << "desktop: " << box_.drawableWidth << " x " << box_.drawableHeight << " on " << window_->Renderer()
          << ", first frame after " << std::fixed << std::setprecision(0) << ms << " ms\n";
    }
  }
  if (!error_.empty()) {
    std::cerr << "sinkhole: " << error_ << "\n";
    return 1;
  }
  if (!run_.screenshotPath.empty()) {
    if (!captured_) {
      std::cerr << "sinkhole: no frame was drawn for the screenshot\n";
      return 1;
    }
    if (std::string failed = WritePng(run_.screenshotPath, *captured_); !failed.empty()) {
      std::cerr << "sinkhole: " << failed << "\n";
      return 1;
    }
    out << "screenshot " << run_.screenshotPath << "\n";
    DescribeLastFrame(out);
  }
  return 0;
}

std::optional<int> RunDesktop(const app::GameSession::Config& config, const DesktopRun& run, std::ostream& out,
                              std::string& whyNot) {
  if (!DisplayAvailable()) {
    whyNot = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return std::nullopt;
  }
  DesktopApp::OpenResult opened = DesktopApp::Open(config, run);
  if (!opened.app) {
    if (opened.noWindow) {
      whyNot = opened.error;
      return std::nullopt;
    }
    std::cerr << "sinkhole: " << opened.error << "\n";
    return 1;
  }
  return opened.app->Run(out);
}

}  // namespace sk::desktop
