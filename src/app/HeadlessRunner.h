#pragma once

#include "app/GameSession.h"

#include <ostream>

namespace sk::app {

struct HeadlessRun {
  int frames = 600;
  bool autopilot = false;
};

// Runs the game without a window and prints what happened. Returns the process exit code.
int RunHeadless(const GameSession::Config& config, const HeadlessRun& run, std::ostream& out);

}  // namespace sk::app
