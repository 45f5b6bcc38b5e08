#pragma once

#include <vector>

#include "platform/physics/Tessellator.h"

namespace sk {

// The filled area of `paths` (outline minus holes) as small triangles: the outline is tiled
// in square cells of `cellSize`; cells away from the holes become two triangles each and only
// the block of cells under the holes goes through the tessellator. Long slivers from a plain
// triangulation span the whole ground and cost every body standing on it a contact test; cells
// keep each body's share to the triangles under it.
// Needs an outline that the cells tile exactly (an axis-aligned rectangle whose sides are
// multiples of the cell); any other outline falls back to TriangulateFilled.
[[nodiscard]] bool TriangulateFilledInCells(const std::vector<std::vector<Vector2>>& paths, float cellSize, Mesh2D& out,
                                            Tessellator& tess);

}  // namespace sk
