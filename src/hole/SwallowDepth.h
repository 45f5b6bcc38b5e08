#pragma once

namespace sk {

// A bonus piece or fallen member at or below this world height has gone down the hole.
inline constexpr float kSwallowDepth = -3.0f;

}  // namespace sk
