#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math/Vector3.h"

namespace sk {

// Triangles in an object's local space. Shared by whoever draws or collides with it; the
// owner that builds a new one replaces it and lets the old one go.
struct Mesh {
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

  std::size_t TriangleCount() const { return indices.size() / 3; }
};

using MeshPtr = std::shared_ptr<const Mesh>;

// A flat grid on the x–z plane, centred on the origin: `sizeX` by `sizeZ` metres in cells of
// about `cell` metres (at least one), two counter-clockwise triangles (seen from above) a cell.
MeshPtr MakeGridMesh(float sizeX, float sizeZ, float cell);

}  // namespace sk
