#pragma once

#include <optional>

#include "platform/core/math/Vector2.h"

namespace sk::desktop {

// A gamepad's left stick as focus moves, like the d-pad's presses: a push past kPush moves once in
// its main direction, a held push moves again after kFirstRepeat seconds and then every kRepeat
// seconds, and the stick must come back under kRest before the next push counts. Real time, so
// that a paused game still walks its buttons evenly. Main thread only.
class StickFocus {
 public:
  static constexpr float kPush = 0.5f;
  static constexpr float kRest = 0.3f;
  static constexpr float kFirstRepeat = 0.45f;
  static constexpr float kRepeat = 0.2f;

  // Once a frame with the stick's deflection (y up) and the seconds since the last frame.
  // `walking`: the stick walks the focus now; when it does not, nothing moves. Returns the unit
  // direction to move the focus this frame, if a move is due.
  std::optional<Vector2> Update(Vector2 stick, float seconds, bool walking);
  // A push that walked the focus has not come back to rest: it must not steer the hole once the
  // focus is gone (the button it pressed closed its screen, say).
  bool Latched() const { return latched_; }

 private:
  bool latched_ = false;
  float held_ = 0.0f;  // seconds since the last move of this push
  bool repeating_ = false;
};

}  // namespace sk::desktop
