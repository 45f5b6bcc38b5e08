#pragma once

#include <optional>

#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"

namespace sk {

class Camera;
class Canvas;

// Where a world point shows on `canvas`, in canvas pixels (y up), for markers that follow
// something in the scene. The camera's pixel size and the canvas's screen size may differ (the
// front end sets each); the point is placed by its fraction of the camera's picture. Empty when
// the point is behind the camera or on its plane.
std::optional<Vector2> WorldToCanvasPoint(const Camera& camera, const Canvas& canvas, Vector3 world);

}  // namespace sk
