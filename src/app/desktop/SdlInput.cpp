/*
 * Turns SDL mouse, touch, keyboard and controller events into one pointer and key names for the
 * game's input. Pointer events act at once, while steering keys and the stick only update stored
 * state, which ApplyStick() later plays as a drag of that same pointer. One source holds the
 * pointer at a time, and the others are ignored until it lets go. Positions pass from window or
 * normalised units to drawable pixels with y upwards, and then into the letterboxed view, so
 * SetSurface() must have supplied the current box and scale first.
 */
#include "app/desktop/SdlInput.h"

#include <SDL.h>

#include <cmath>

#include "platform/input/Input.h"

namespace sk::desktop {

SdlInput::~SdlInput() {
  if (controller_) SDL_GameControllerClose(controller_);
}

void SdlInput::SetSurface(const Letterbox& box, float pixelScale) {
  box_ = box;
  // A scale of zero or less falls back to 1, so positions never collapse to a point or flip.
  scale_ = pixelScale > 0.0f ? pixelScale : 1.0f;
}

// Window y runs down and the result runs up: with scale 2 and a drawable 1000 high, (100, 50)
// becomes (200, 900).
Vector2 SdlInput::FromWindow(float x, float y) const {
  return {x * scale_, static_cast<float>(box_.drawableHeight) - y * scale_};
}

// Finger positions run from 0 to 1 whatever the pixel scale: (0.25, 0.25) on an 800 by 400
// drawable becomes (200, 300).
Vector2 SdlInput::FromNormalised(float x, float y) const {
  return {x * static_cast<float>(box_.drawableWidth), (1.0f - y) * static_cast<float>(box_.drawableHeight)};
}

// S and M reach the game only with debug keys on. SteeringKey() makes the opposite choice for S,
// so it either steers or is passed on, never both.
bool SdlInput::PassKey(std::int32_t keycode) const {
  if (keycode == SDLK_s || keycode == SDLK_m) return options_.debugKeys;
  return true;
}

std::optional<Vector2> SdlInput::SteeringKey(std::int32_t keycode) const {
  switch (keycode) {
    case SDLK_w:
    case SDLK_UP:
      return Vector2{0.0f, 1.0f};
    case SDLK_s:
      if (options_.debugKeys) return std::nullopt;
      [[fallthrough]];
    case SDLK_DOWN:
      return Vector2{0.0f, -1.0f};
    case SDLK_a:
    case SDLK_LEFT:
      return Vector2{-1.0f, 0.0f};
    case SDLK_d:
    case SDLK_RIGHT:
      return Vector2{1.0f, 0.0f};
    default:
      return std::nullopt;
  }
}

Vector2 SdlInput::Steering() const {
  // A stick pushed past the dead zone overrides held keys and keeps its partial strength; keys
  // always give full strength.
  if (stickSteers_ && stick_.Magnitude() >= kStickDeadZone) return stick_;
  Vector2 sum;
  for (const auto& [key, direction] : steeringHeld_) sum = sum + direction;
  // W and Up together are one push up, not a stronger one; opposite keys cancel.
  if (sum.x != 0.0f) sum.x = sum.x > 0.0f ? 1.0f : -1.0f;
  if (sum.y != 0.0f) sum.y = sum.y > 0.0f ? 1.0f : -1.0f;
  // Brings diagonals back to length 1: W with D gives about (0.71, 0.71), not a faster (1, 1).
  const float length = sum.Magnitude();
  return length > 0.0f ? sum * (1.0f / length) : Vector2{};
}

void SdlInput::PointerDown(Input& input, Vector2 position, int source) {
  if (holder_ != kNone && holder_ != source) return;  // another source has the pointer
  holder_ = source;
  input.PointerDown(position);
}

void SdlInput::PointerUp(Input& input, int source) {
  // A release from a source that does not hold the pointer does nothing, so it cannot end another
  // source's drag.
  if (holder_ != source) return;
  holder_ = kNone;
  input.PointerUp();
}

std::optional<Vector2> SdlInput::DrawablePress(const SDL_Event& event) const {
  // SDL also sends mouse events made from touches; they are skipped here, or one finger would
  // press twice.
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.which != SDL_TOUCH_MOUSEID &&
      event.button.button == SDL_BUTTON_LEFT)
    return FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
  if (event.type == SDL_FINGERDOWN) return FromNormalised(event.tfinger.x, event.tfinger.y);
  return std::nullopt;
}

// Unlike Handle(), this does not check that the press lies on the view, so a press on the bars
// gives a position too.
std::optional<Vector2> SdlInput::PressPosition(const SDL_Event& event) const {
  const std::optional<Vector2> press = DrawablePress(event);
  if (!press) return std::nullopt;
  return box_.ToView(*press);
}

bool SdlInput::Handle(const SDL_Event& event, Input& input) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      const std::optional<Vector2> press = DrawablePress(event);
      if (!press || !box_.Covers(*press)) return false;
      PointerDown(input, box_.ToView(*press), kMouse);
      return true;
    }
    case SDL_MOUSEMOTION:
      // A drag begun on the view goes on over the bars: the joystick follows it there.
      if (event.motion.which == SDL_TOUCH_MOUSEID || holder_ != kMouse) return false;
      input.PointerMove(
          box_.ToView(FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))));
      return true;
    case SDL_MOUSEBUTTONUP:
      // No check for the view here: letting go over the bars must still end the drag.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
      PointerUp(input, kMouse);
      return true;
    case SDL_FINGERDOWN: {
      const std::optional<Vector2> press = DrawablePress(event);
      // Refused while anything holds the pointer, so a second finger cannot replace the id of the
      // one being followed.
      if (holder_ != kNone || !press || !box_.Covers(*press)) return false;
      finger_ = event.tfinger.fingerId;
      PointerDown(input, box_.ToView(*press), kTouch);
      return true;
    }
    case SDL_FINGERMOTION:
      if (holder_ != kTouch || event.tfinger.fingerId != finger_) return false;
      input.PointerMove(box_.ToView(FromNormalised(event.tfinger.x, event.tfinger.y)));
      return true;
    case SDL_FINGERUP:
      if (holder_ != kTouch || event.tfinger.fingerId != finger_) return false;
      finger_ = -1;
      PointerUp(input, kTouch);
      return true;
    case SDL_KEYDOWN:
      // Recorded before the PassKey() test, so S steers even when it is kept from the game. A
      // repeated key-down only rewrites its own entry.
      if (const std::optional<Vector2> steer = SteeringKey(event.key.keysym.sym))
        steeringHeld_[event.key.keysym.sym] = *steer;
      if (!PassKey(event.key.keysym.sym)) return false;
      input.KeyDown(SDL_GetKeyName(event.key.keysym.sym));
      return true;
    case SDL_KEYUP:
      steeringHeld_.erase(event.key.keysym.sym);
      if (!PassKey(event.key.keysym.sym)) return false;
      input.KeyUp(SDL_GetKeyName(event.key.keysym.sym));
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (event.cbutton.which != controllerId_) return false;
      Vector2 direction;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          direction = {0.0f, 1.0f};
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          direction = {0.0f, -1.0f};
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          direction = {-1.0f, 0.0f};
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          direction = {1.0f, 0.0f};
          break;
        default:
          return false;
      }
      // Pad buttons share the map with the keyboard, each under its own key counted down from
      // kPadKey, so Steering() sums both alike.
      if (event.type == SDL_CONTROLLERBUTTONDOWN)
        steeringHeld_[kPadKey - event.cbutton.button] = direction;
      else
        steeringHeld_.erase(kPadKey - event.cbutton.button);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!controller_) {
        // For an added device `which` is a device index, but later events carry the instance id,
        // so the id is looked up and kept. Only one controller is open at a time.
        controller_ = SDL_GameControllerOpen(event.cdevice.which);
        if (controller_) controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && event.cdevice.which == controllerId_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        controllerId_ = -1;
        // An unplugged stick sends no more motion, so its last push would otherwise go on
        // steering.
        stick_ = {};
      }
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      if (event.caxis.which != controllerId_) return false;
      // The axis reaches -32768, which divided by 32767 falls just below -1, so the lower end is
      // clamped.
      const float value = std::fmax(-1.0f, static_cast<float>(event.caxis.value) / 32767.0f);
      // The stick's y grows downwards; the joystick's upwards.
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        stick_.x = value;
      else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        stick_.y = -value;
      else
        return false;
      return true;
    }
    default:
      return false;
  }
}

void SdlInput::ApplyStick(Input& input, float reach) {
  const Vector2 steering = Steering();
  const float length = steering.Magnitude();
  if (length < kStickDeadZone) {
    // Ends the drag only if the stick began it; a mouse or finger drag goes on undisturbed.
    PointerUp(input, kStick);
    return;
  }
  if (holder_ != kNone && holder_ != kStick) return;
  // A thumb resting in the lower middle of the screen.
  const Vector2 anchor{static_cast<float>(box_.width) * 0.5f, static_cast<float>(box_.height) * 0.3f};
  // A stick in its corner can read (1, 1), about 1.41 long; it is cut to 1 so the drag never goes
  // beyond `reach`.
  const Vector2 deflection = length > 1.0f ? steering * (1.0f / length) : steering;
  // The press lands on the anchor before the move, so the drag starts from there, and it is not
  // repeated while the stick still holds the pointer.
  if (holder_ == kNone) PointerDown(input, anchor, kStick);
  input.PointerMove(anchor + deflection * reach);
}

// The stick's last reading is kept, so a stick still pushed takes the pointer again at the next
// ApplyStick().
void SdlInput::Release(Input& input) {
  // Their key-up events go elsewhere while the game is paused: a key held then would steer on.
  steeringHeld_.clear();
  if (holder_ == kNone) return;
  holder_ = kNone;
  // Forgets the finger, so the rest of its motion and its release are ignored until a new touch.
  finger_ = -1;
  input.PointerUp();
}

}  // namespace sk::desktop
