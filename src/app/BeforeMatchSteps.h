#pragma once

#include <functional>
#include <vector>

#include "app/PilotHands.h"

namespace sk::app {

// What the match pilot does on the start screen before it touches the joystick: small steps,
// taken in order, each called once a frame (frames that lift a tap aside) until it is done. A
// fresh list for every match, so a step may keep its own count for the match.
enum class StepProgress { Busy, Done };
using BeforeMatchStep = std::function<StepProgress(PilotHands&)>;

// A player who spends what the matches earn: looks at the start screen long enough for the
// stage's tutorial to show, taps through the upgrade tutorial and the magnet tutorial, takes the
// day's free wheel turn, buys and wears the cheapest PRO skin its gems cover, buys the cheapest
// upgrade it can afford until none is, and asks once for each boost's video.
std::vector<BeforeMatchStep> SpendingSteps();

}  // namespace sk::app
