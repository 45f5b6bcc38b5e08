#pragma once

#include <ostream>
#include <string_view>

namespace sk {
class GameObject;
class World;
}  // namespace sk

namespace sk::app {

// The match pilot's finger on the screen's buttons: a tap goes down in one frame and up in the
// next, at the middle of the button, through the same pointer events a player's touch makes.
class PilotHands {
 public:
  explicit PilotHands(World& world) : world_(world) {}

  World& world() { return world_; }
  // Where the pilot says what it bought and won; null when nobody listens.
  void ReportTo(std::ostream& out) { report_ = &out; }
  std::ostream* report() const { return report_; }
  // Presses the active, interactable button whose click runs `method` (with `argument` when it
  // takes one); false when there is none.
  bool Tap(std::string_view method, int argument = 0);
  // Presses the button on `object` if it is shown and interactable; false otherwise.
  bool TapOn(const GameObject* object);
  // Lifts the tap pressed in the frame before; true when there was one, and this frame is spent.
  bool LiftPending();
  // True once `seconds` of game time have passed since the pilot first looked at `screen` (any
  // address naming what it looks at); looking at something else starts the count again.
  bool Waited(const void* screen, float seconds);
  void LookAway() { screen_ = nullptr; }

 private:
  World& world_;
  std::ostream* report_ = nullptr;
  bool releasePending_ = false;
  const void* screen_ = nullptr;
  float screenSince_ = 0.0f;
};

}  // namespace sk::app
