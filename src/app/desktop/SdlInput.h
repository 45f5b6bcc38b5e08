#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "app/desktop/Letterbox.h"
#include "platform/core/math/Vector2.h"

union SDL_Event;
struct _SDL_GameController;

namespace sk {
class Input;
}

namespace sk::desktop {

// Feeds SDL's mouse, touch, keyboard and game-controller events to the game's Input. Positions
// become pixels of the letterbox's view from its bottom-left (Input's frame), and a press on a
// bar beside the view is not the game's; the first finger or the left mouse
// button is the pointer, and SDL's mouse events made up from touches are dropped so that a touch
// does not count twice. A controller's left stick holds the pointer down at a fixed spot and
// drags it like a thumb, so the on-screen joystick reads the stick; held steering keys (WASD,
// the arrows, the d-pad) do the same with a full push, so a keyboard player steers through the
// very path a finger takes. Main thread only.
class SdlInput {
 public:
  struct Options {
    bool debugKeys = false;  // keys S and M reach the game; otherwise they are swallowed here
  };
  explicit SdlInput(Options options) : options_(options) {}
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Where the game's view lies in the drawable, and drawable pixels per window unit, for mapping.
  void SetSurface(const Letterbox& box, float pixelScale);
  // Input events are passed on; others are ignored. Returns true when the event was input.
  bool Handle(const SDL_Event& event, Input& input);
  // Where a mouse press or a touch goes down, in Input's frame (on a bar, outside the view);
  // nullopt for other events.
  std::optional<Vector2> PressPosition(const SDL_Event& event) const;
  // Once a frame, after the events: the stick's deflection as a drag of `reach` pixels.
  void ApplyStick(Input& input, float reach);
  // The stick is out of its dead zone, a steering key is held, or either still holds the
  // pointer: ApplyStick has work to do.
  bool StickInUse() const { return Steering().Magnitude() >= kStickDeadZone || holder_ == kStick; }
  // The stick's deflection when it is pushed, otherwise the held steering keys' direction (unit
  // length, or zero when opposite keys cancel out). Screen directions, y up.
  Vector2 Steering() const;
  // The left stick's deflection as it is, y up, whatever it is used for.
  Vector2 Stick() const { return stick_; }
  // Whether the stick steers (the default); while it walks the buttons' focus it does not, and a
  // pointer it held is let go at the next ApplyStick. The steering keys steer either way.
  void SetStickSteers(bool steers) { stickSteers_ = steers; }
  // Lets go of the pointer and of the held steering keys (focus lost, pause): nothing stays held
  // while the game does not run.
  void Release(Input& input);

  static constexpr float kStickDeadZone = 0.2f;

 private:
  bool PassKey(std::int32_t keycode) const;
  // Where a key steers, if it is a steering key; S is the debug key when those are on.
  std::optional<Vector2> SteeringKey(std::int32_t keycode) const;
  // A press of the mouse's left button or a finger, in drawable pixels from the bottom-left.
  std::optional<Vector2> DrawablePress(const SDL_Event& event) const;
  Vector2 FromWindow(float x, float y) const;
  Vector2 FromNormalised(float x, float y) const;
  void PointerDown(Input& input, Vector2 position, int source);
  void PointerUp(Input& input, int source);

  enum Source { kNone = 0, kMouse = 1, kTouch = 2, kStick = 3 };

  Options options_;
  Letterbox box_ = FitPortrait(540, 960);
  float scale_ = 1.0f;
  int holder_ = kNone;        // which source holds the pointer
  std::int64_t finger_ = -1;  // the tracked touch
  _SDL_GameController* controller_ = nullptr;
  std::int32_t controllerId_ = -1;
  Vector2 stick_;
  bool stickSteers_ = true;
  // Held steering keys and d-pad buttons (the latter under kPadKey + button).
  std::map<std::int32_t, Vector2> steeringHeld_;
  static constexpr std::int32_t kPadKey = -1000;
};

}  // namespace sk::desktop
