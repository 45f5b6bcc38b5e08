#pragma once

#include <string_view>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "platform/core/math/Vector2.h"

namespace sk {
class Button;
class World;
}  // namespace sk

namespace sk::app {

// Plays whole matches like a player: steers the hole in the crowd phase (Autopilot) and on bonus
// stages (to the nearest piece that fits the opening), answers the extra-time offer, closes the
// new character notice and presses a results button, each with a short human pause, by tapping
// the button on screen. Call Act before every frame.
class MatchPilot {
 public:
  struct Choices {
    ExtraTimeAnswer extraTime = ExtraTimeAnswer::Accept;
    ResultsChoice results = ResultsChoice::Multiply;
  };

  MatchPilot(World& world, Choices choices) : world_(world), steering_(world), thumb_(world), choices_(choices) {}
  void Act();

 private:
  // Taps the active, interactable button whose click runs `method` (with `argument` when it
  // takes one); false when there is none.
  bool Tap(std::string_view method, int argument);
  // True once `seconds` of game time have passed since the screen it names first showed.
  bool Waited(const void* screen, float seconds);
  // Bonus stages: drags the joystick toward the nearest piece still on the ground, those that fit
  // the opening first, at full reach until the hole is over it.
  void SteerToPieces();
  void ReleaseThumb();
  void ReleaseAll();

  World& world_;
  Autopilot steering_;
  Thumb thumb_;  // SteerToPieces holds the joystick
  Choices choices_;
  bool releasePending_ = false;  // a tap went down last frame and goes up now
  const void* screen_ = nullptr;
  float screenSince_ = 0.0f;
  int multiplyTries_ = 0;
};

}  // namespace sk::app
