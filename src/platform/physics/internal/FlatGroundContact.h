#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Mesh.h"

class btCollisionConfiguration;
class btCollisionDispatcher;

namespace sk {

class Shortcuts;

// What the capsule contact below needs to know of a triangle mesh whose vertices all lie at one
// height (in the mesh's own frame): that height, and which triangle edges lie on the mesh's
// border. Edges are matched by position, so an edge that meets its neighbours in a T counts as
// border too, which only sends contacts there the general way.
class FlatMesh {
 public:
  // Null when the mesh is not flat. The mesh must outlive the result.
  static std::unique_ptr<FlatMesh> Analyse(const Mesh& mesh);

  float height() const { return height_; }
  // Bit e set: edge e (from corner e to corner e + 1) of the triangle lies on the border.
  // Worked out at the first call, so that a mesh replaced in every step pays only if asked.
  std::uint8_t BorderEdges(int triangle) const;

 private:
  explicit FlatMesh(const Mesh& mesh, float height) : mesh_(mesh), height_(height) {}
  void FindBorders() const;

  const Mesh& mesh_;
  float height_;
  mutable std::vector<std::uint8_t> borders_;  // per triangle, empty until asked
};

// A contact between upright capsules and flat ground (the crowd standing on it) that needs no
// GJK: where the capsule's lower cap is over the inside of a flat triangle mesh, with no border
// edge within its radius, or over the top face of a box, the contact is the cap's lowest point
// on that plane. Everything else (tilted capsules, borders, the opening of the cut ground,
// meshes that are not flat) goes to Bullet's own algorithm for the pair.
// Installs it in `dispatcher` for both orders of capsule and triangle mesh (a TriangleGridShape,
// whose user pointer is its FlatMesh or null) or box.
void InstallFlatGroundContact(Shortcuts& shortcuts, btCollisionDispatcher& dispatcher,
                              btCollisionConfiguration& configuration);

}  // namespace sk
