#pragma once

#include <ostream>

#include "app/GameSession.h"
#include "app/MatchPilot.h"

namespace sk::app {

struct HeadlessRun {
  int frames = 600;
  bool autopilot = false;
  int matches = 0;       // with the autopilot: whole matches to play; 0 plays one crowd phase
  int daysPerMatch = 0;  // the game's date moves on this many days after each match
  MatchPilot::Choices choices;
};

// Runs the game without a window and prints what happened. Returns the process exit code.
int RunHeadless(const GameSession::Config& config, const HeadlessRun& run, std::ostream& out);

}  // namespace sk::app
