#include "platform/ui/WorldToCanvas.h"

#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"

namespace sk {

std::optional<Vector2> WorldToCanvasPoint(const Camera& camera, const Canvas& canvas, Vector3 world) {
  const Vector3 screen = camera.WorldToScreenPoint(world);
  if (!(screen.z > 0.0f) || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return std::nullopt;
  // The camera projects onto its default size when its own is unusable; divide by the same.
  const bool usable = camera.pixelWidth > 0 && camera.pixelHeight > 0;
  const float width = static_cast<float>(usable ? camera.pixelWidth : Camera::kDefaultPixelWidth);
  const float height = static_cast<float>(usable ? camera.pixelHeight : Camera::kDefaultPixelHeight);
  const Vector2 size = canvas.CanvasRect().Size();
  return Vector2{screen.x / width * size.x, screen.y / height * size.y};
}

}  // namespace sk
