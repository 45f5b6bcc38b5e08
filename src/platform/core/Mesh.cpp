#include "platform/core/Mesh.h"

#include <algorithm>
#include <cmath>

namespace sk {

MeshPtr MakeGridMesh(float sizeX, float sizeZ, float cell) {
  auto mesh = std::make_shared<Mesh>();
  const int nx = std::max(1, static_cast<int>(std::lround(sizeX / cell)));
  const int nz = std::max(1, static_cast<int>(std::lround(sizeZ / cell)));
  for (int z = 0; z <= nz; ++z)
    for (int x = 0; x <= nx; ++x)
      mesh->vertices.push_back({-sizeX / 2 + sizeX * static_cast<float>(x) / static_cast<float>(nx), 0.0f,
                                -sizeZ / 2 + sizeZ * static_cast<float>(z) / static_cast<float>(nz)});
  const auto row = static_cast<std::uint32_t>(nx + 1);
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x) {
      const auto i = static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
      // (x, z), (x + 1, z + 1), (x, z + 1) turns counter-clockwise seen from above, as the cut
      // ground's triangles do: drawn by facing, the two grounds must face the same way.
      mesh->indices.insert(mesh->indices.end(), {i, i + row + 1, i + row, i, i + 1, i + row + 1});
    }
  return mesh;
}

}  // namespace sk
