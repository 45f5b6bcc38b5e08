#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Mesh.h"

namespace sk::test {

// Appends the square x0..x1 by z0..z1 on y = 0, with vertices of its own, as two triangles.
inline void AddQuad(Mesh& mesh, float x0, float z0, float x1, float z1) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.insert(mesh.vertices.end(), {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A flat square of `size` metres on y = 0 around the origin; with `holeHalf` > 0, a square
// opening of that half-width in the middle (four quads around it).
inline MeshPtr FlatGround(float size, float holeHalf = 0.0f) {
  auto mesh = std::make_shared<Mesh>();
  const float h = size / 2;
  if (holeHalf <= 0) {
    AddQuad(*mesh, -h, -h, h, h);
  } else {
    AddQuad(*mesh, -h, -h, h, -holeHalf);
    AddQuad(*mesh, -h, holeHalf, h, h);
    AddQuad(*mesh, -h, -holeHalf, -holeHalf, holeHalf);
    AddQuad(*mesh, holeHalf, -holeHalf, h, holeHalf);
  }
  return mesh;
}

}  // namespace sk::test
