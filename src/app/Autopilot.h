#pragma once

#include "app/Thumb.h"

namespace sk {
class World;
}

namespace sk::app {

// Plays the crowd phase like a thumb on the screen: it holds the on-screen joystick and drags
// it toward the nearest crowd member still standing, through the same input events a player's
// touch makes. Call Steer before every frame.
class Autopilot {
 public:
  explicit Autopilot(World& world) : world_(world), thumb_(world) {}
  void Steer();
  // Lifts the thumb, if it is down.
  void Release();

 private:
  World& world_;
  Thumb thumb_;
};

}  // namespace sk::app
