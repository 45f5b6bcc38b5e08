#pragma once

#include <optional>
#include <string>

#include "app/GameSession.h"

namespace sk::app {

// What the loading scene showed on the way to the game scene.
struct LoadingPass {
  int frames = 0;         // frames run while the loading scene was up
  float barFill = -1.0f;  // the bar's fill as last drawn; below 0 when no loading bar was seen
};

// Runs frames from the loading scene until the game scene is active. Nullopt when a load fails or
// the game scene is not up within `frameLimit` frames (`error` says which).
std::optional<LoadingPass> RunLoadingPass(GameSession& session, int frameLimit, std::string& error);

// "loading scene: bar at 100% after 1 frame, then the game scene"
std::string DescribeLoadingPass(const LoadingPass& pass);

}  // namespace sk::app
