#pragma once

#include <cstdint>

namespace sk {

// The world's clock, read by components through Component::worldTime().
struct Time {
  float deltaTime = 0.0f;          // scaled; the fixed step inside FixedUpdate and physics callbacks
  float unscaledDeltaTime = 0.0f;  // this frame, not scaled
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long hitch is cut to this much game time
  double time = 0.0;                     // scaled seconds since the world began
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double realtimeSinceStartup = 0.0;  // what the front end reports as real time
  std::uint64_t frameCount = 0;
  bool inFixedTimeStep = false;
};

}  // namespace sk
