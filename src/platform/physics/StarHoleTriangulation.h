#pragma once

#include "platform/physics/Tessellator.h"

#include <vector>

namespace sk {

// The rectangle minX..maxX by minY..maxY minus one hole, triangulated without the tessellator
// when the hole lies strictly inside the rectangle and every point of it can be seen from the
// average of its corners (a circle, an ellipse, any convex outline). Rays from that centre
// through the hole's corners cut the rest of the rectangle into convex pieces, one per hole
// edge, each a fan. About ten times faster than the tessellator on the hole's 64-point outline,
// which is cut out again whenever the hole moves.
// Replaces `out` and returns true; false, with `out` untouched, when the hole does not qualify.
[[nodiscard]] bool TriangulateRectangleWithStarHole(float minX, float minY, float maxX, float maxY,
                                                    const std::vector<Vector2>& hole, Mesh2D& out);

}  // namespace sk
