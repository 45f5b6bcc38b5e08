#include "app/desktop/StickFocus.h"

#include <cmath>

namespace sk::desktop {

std::optional<Vector2> StickFocus::Update(Vector2 stick, float seconds, bool walking) {
  const float push = stick.Magnitude();
  if (push < kRest) {
    latched_ = false;
    repeating_ = false;
    return std::nullopt;
  }
  if (!walking) return std::nullopt;
  // The main axis only: a stick is never pushed quite straight, and the focus moves in rows and
  // columns.
  const Vector2 direction = std::fabs(stick.x) >= std::fabs(stick.y) ? Vector2{stick.x > 0.0f ? 1.0f : -1.0f, 0.0f}
                                                                     : Vector2{0.0f, stick.y > 0.0f ? 1.0f : -1.0f};
  if (!latched_) {
    if (push < kPush) return std::nullopt;
    latched_ = true;
    held_ = 0.0f;
    return direction;
  }
  held_ += seconds;
  if (held_ < (repeating_ ? kRepeat : kFirstRepeat)) return std::nullopt;
  held_ = 0.0f;
  repeating_ = true;
  return direction;
}

}  // namespace sk::desktop
