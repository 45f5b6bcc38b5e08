#pragma once

#include <cstdint>

namespace Vx {

// What the publisher's SDK reports about an ad; on the wire the plain integer.
enum class AdState : std::int32_t {
  ERROR = 0,
  SUCC = 1,  // the reward is earned
  SHOW = 2,
  CLOSE = 3,
  CLICK = 4,
};

}  // namespace Vx
