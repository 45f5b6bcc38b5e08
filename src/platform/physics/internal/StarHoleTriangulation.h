#pragma once

#include <vector>

#include "platform/physics/Tessellator.h"

namespace sk {

// The rectangle minX..maxX by minY..maxY minus one hole, triangulated without the tessellator
// when the average of the hole's corners lies strictly inside the rectangle and every point of
// the hole can be seen from there (a circle, an ellipse, any convex outline). Rays from that
// centre through the hole's corners cut the rectangle into wedges, one per hole edge; the part
// of a wedge beyond its edge is convex, and a fan. A hole may reach over the border: its wedges
// are cut along the edge's line. About five times faster than the tessellator on the hole's
// 64-point outline, which is cut out again whenever the hole moves.
// Replaces `out` and returns true; false, with `out` untouched, when the hole does not qualify.
[[nodiscard]] bool TriangulateRectangleWithStarHole(float minX, float minY, float maxX, float maxY,
                                                    const std::vector<Vector2>& hole, Mesh2D& out);

}  // namespace sk
