#include "app/Thumb.h"

#include "platform/core/World.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/input/Input.h"

namespace sk::app {

Vector2 Thumb::Anchor() const {
  // Half way across, just above the bottom third. Scaled from the 1080 x 1920 reference screen in
  // an order that gives exactly (540, 700) there, so headless runs keep their course; a fixed
  // point landed at the right edge, over the HUD, in a smaller window.
  const Vector2 screen = world_.Service<Input>().ScreenSize();
  return {screen.x * 0.5f, screen.y * 700.0f / 1920.0f};
}

void Thumb::Push(Vector2 direction, float amount) {
  Input& input = world_.Service<Input>();
  const DynamicJoystick* joystick = world_.FindObjectOfType<DynamicJoystick>();
  // The joystick measures its reach in screen pixels.
  const float reach = joystick ? joystick->ReachPixels() : 150.0f;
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
