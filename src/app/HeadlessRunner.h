#pragma once

#include "app/GameSession.h"

#include <ostream>

namespace sk::app {

// Runs the game without a window for `frames` frames of 1/60 s and prints what happened.
// Returns the process exit code.
int RunHeadless(const GameSession::Config& config, int frames, std::ostream& out);

}  // namespace sk::app
