#pragma once

#include "platform/core/math/Vector2.h"

namespace sk {
class World;
}

namespace sk::app {

// A pilot's thumb on the dynamic joystick: it goes down at one point of the screen and pushes
// from there.
class Thumb {
 public:
  explicit Thumb(World& world) : world_(world) {}
  // `direction` of unit length (or zero); `amount` of the joystick's reach, in [0, 1].
  void Push(Vector2 direction, float amount);
  void Lift();

 private:
  Vector2 Anchor() const;

  World& world_;
  bool down_ = false;
};

}  // namespace sk::app
