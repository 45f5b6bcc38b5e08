#pragma once

#include <cstddef>
#include <vector>

#include "app/Autopilot.h"
#include "app/BeforeMatchSteps.h"
#include "app/CommandLine.h"
#include "app/PilotHands.h"

namespace sk {
class World;
}  // namespace sk

namespace sk::app {

// Plays whole matches like a player: on the start screen it takes its steps before the match
// (spending, when it spends), steers the hole in the crowd phase (Autopilot) and on bonus stages
// (to the nearest piece that fits the opening), answers the extra-time offer, closes the new
// character notice and presses a results button, each with a short human pause, by tapping the
// button on screen. Call Act before every frame.
class MatchPilot {
 public:
  struct Choices {
    ExtraTimeAnswer extraTime = ExtraTimeAnswer::Accept;
    ResultsChoice results = ResultsChoice::Multiply;
    SpendChoice spend = SpendChoice::None;  // the command line's default with --matches is greedy
  };

  MatchPilot(World& world, Choices choices)
      : world_(world), hands_(world), steering_(world), thumb_(world), choices_(choices) {}
  void Act();
  // Where the pilot says what it bought and won between matches.
  void ReportTo(std::ostream& out) { hands_.ReportTo(out); }

 private:
  // The steps of this match's start screen, afresh after every scene load.
  std::vector<BeforeMatchStep> StepsBeforeTheMatch() const;
  // True while a step before the match is still at work.
  bool TakeStepsBeforeTheMatch();
  // Bonus stages: drags the joystick toward the nearest piece still on the ground, those that fit
  // the opening first, at full reach until the hole is over it.
  void SteerToPieces();
  void ReleaseThumb();
  void ReleaseAll();

  World& world_;
  PilotHands hands_;
  Autopilot steering_;
  Thumb thumb_;  // SteerToPieces holds the joystick
  Choices choices_;
  int loadsSeen_ = -1;  // scene loads; a new one is a new match with its own steps
  std::vector<BeforeMatchStep> steps_;
  std::size_t stepsTaken_ = 0;
  int multiplyTries_ = 0;
};

}  // namespace sk::app
