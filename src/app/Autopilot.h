#pragma once

#include "platform/core/math/Vector2.h"

namespace sk {
class World;
}

namespace sk::app {

// Plays the crowd phase like a thumb on the screen: it holds the on-screen joystick and drags
// it toward the nearest crowd member still standing, through the same input events a player's
// touch makes. Call Steer before every frame.
class Autopilot {
 public:
  explicit Autopilot(World& world) : world_(world) {}
  void Steer();
  // Lifts the thumb, if it is down.
  void Release();

 private:
  World& world_;
  bool holding_ = false;
  Vector2 anchor_ = {540.0f, 700.0f};  // where the thumb goes down, canvas pixels
};

}  // namespace sk::app
