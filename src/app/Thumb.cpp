#include "app/Thumb.h"

#include "platform/core/World.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/input/Input.h"

namespace sk::app {

Vector2 Thumb::Anchor() const {
  // In screen pixels of the headless reference screen; in a narrower window it lands to the
  // right, over the HUD, but moving it changes every headless run.
  return {540.0f, 700.0f};
}

void Thumb::Push(Vector2 direction, float amount) {
  Input& input = world_.Service<Input>();
  const DynamicJoystick* joystick = world_.FindObjectOfType<DynamicJoystick>();
  // The joystick measures its reach in screen pixels.
  const float reach = joystick ? joystick->handleRange : 150.0f;
  if (!down_) {
    input.PointerDown(Anchor());
    down_ = true;
  }
  input.PointerMove(Anchor() + direction * (reach * 0.95f * amount));
}

void Thumb::Lift() {
  if (down_) world_.Service<Input>().PointerUp();
  down_ = false;
}

}  // namespace sk::app
