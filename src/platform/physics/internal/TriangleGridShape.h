#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btConcaveShape.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Mesh.h"

namespace sk {

// A static triangle mesh for collisions whose triangles are sorted into columns over the mesh's
// x–z extent. It is built in linear time, where Bullet's own mesh shape builds a bounding volume
// tree: the cut ground gets a new mesh whenever the hole moves, and that tree was a tenth of a
// whole match. A box query visits the columns under it. Meant for ground-like meshes, spread in
// x–z; any mesh gives the right triangles, only more slowly when many stack in one column.
//
// Triangles reach callbacks with their index in the mesh, part 0, scaled by the local scaling.
class TriangleGridShape : public btConcaveShape {
 public:
  static constexpr int kShapeType = FAST_CONCAVE_MESH_PROXYTYPE;

  // The shape keeps the mesh. Every index must be below the vertex count.
  explicit TriangleGridShape(MeshPtr mesh);

  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;
  void getAabb(const btTransform& pose, btVector3& aabbMin, btVector3& aabbMax) const override;
  void setLocalScaling(const btVector3& scaling) override;
  const btVector3& getLocalScaling() const override { return scaling_; }
  // Static geometry only, like Bullet's own mesh shape.
  void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setValue(0, 0, 0); }
  const char* getName() const override { return "TriangleGrid"; }

  const Mesh& mesh() const { return *mesh_; }

 private:
  struct Span {
    std::uint16_t x0, z0, x1, z1;  // the columns a triangle's bounds cover
  };

  void Build();
  // The columns, made at the first query: a cut ground that nobody stands on before the next
  // cut never needs them.
  void SortIntoColumns() const;
  int ColumnX(btScalar x) const;
  int ColumnZ(btScalar z) const;

  MeshPtr mesh_;
  btVector3 scaling_{1, 1, 1};
  btVector3 min_{0, 0, 0}, max_{0, 0, 0};          // bounds of the scaled triangles
  std::vector<std::array<btVector3, 3>> corners_;  // scaled, per triangle
  // The columns: filled by SortIntoColumns, empty until then. Queries from one thread only.
  mutable std::vector<Span> spans_;
  mutable int columnsX_ = 1, columnsZ_ = 1;
  mutable btScalar perColumnX_ = 0, perColumnZ_ = 0;  // columns per unit of length
  mutable std::vector<std::uint32_t> firstEntry_;     // per column, and one past the last
  mutable std::vector<std::uint32_t> entries_;        // triangle indices, column by column
};

}  // namespace sk
