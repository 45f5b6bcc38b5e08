#pragma once

#include <cstdint>

namespace sk {

// The times a SequenceScheduler measures waits against. Both times are in seconds and must not go
// backwards; gameTime follows the time scale, realTime does not.
struct SequenceClock {
  double gameTime = 0.0;
  double realTime = 0.0;
  uint64_t frame = 0;
};

}  // namespace sk
