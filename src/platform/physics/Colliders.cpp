/*
 * Turns the authored sizes of box, sphere, capsule and mesh colliders into Bullet shapes at unit
 * scale. The box and sphere setters store a value and mark the shape for rebuilding, while a new
 * mesh is swapped in at once.
 */
#include "platform/physics/Colliders.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/BulletConvert.h"
#include "platform/physics/internal/FlatGroundContact.h"
#include "platform/physics/internal/TriangleGridShape.h"

namespace sk {

namespace {

// A triangle mesh shape that knows whether its mesh is flat, for the crowd's ground contact.
class MeshShape final : public TriangleGridShape {
 public:
  // The base takes the mesh first, so the analysis reads it back through `this->mesh()`; the
  // parameter is already moved from. A mesh that is not flat leaves the user pointer null.
  explicit MeshShape(MeshPtr mesh) : TriangleGridShape(std::move(mesh)), flat_(FlatMesh::Analyse(this->mesh())) {
    setUserPointer(flat_.get());
  }

 private:
  std::unique_ptr<FlatMesh> flat_;
};

}  // namespace

void BoxCollider::SetSize(const Vector3& value) {
  size = value;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape() const {
  // Bullet takes half extents: a size of 1 becomes 0.5.
  return std::make_unique<btBoxShape>(ToBt(size * 0.5f));
}

void SphereCollider::SetRadius(float value) {
  radius = std::max(value, 0.0f);
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape() const {
  return std::make_unique<btSphereShape>(std::max(radius, 1e-4f));
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape() const {
  const float r = std::max(radius, 1e-4f);
  // Bullet's height leaves out the caps: height 2 with radius 0.5 gives 1. A height below the
  // diameter gives 0, which is a sphere.
  return std::make_unique<btCapsuleShape>(r, std::max(height - 2.0f * r, 0.0f));
}

void MeshCollider::SetSharedMesh(MeshPtr mesh) { SetSharedMesh(std::move(mesh), nullptr); }

void MeshCollider::SetSharedMesh(MeshPtr mesh, const Bounds* changedRegion) {
  mesh_ = std::move(mesh);
  // Cleared before the swap, or BuildShape would return the slab again instead of the new mesh.
  slab_ = false;
  SwapShapeNow(changedRegion);
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape() const {
  if (!mesh_ || mesh_->TriangleCount() == 0 || mesh_->vertices.empty()) return nullptr;
  if (slab_) return std::make_unique<btBoxShape>(btVector3(planeSize.x / 2, kPlaneDepth / 2, planeSize.y / 2));
  for (std::uint32_t index : mesh_->indices)
    if (index >= mesh_->vertices.size()) {
      Log::Error("MeshCollider on '" + name() + "': a triangle index is past the vertices; no shape");
      return nullptr;
    }
  return std::make_unique<MeshShape>(mesh_);
}

// Lowers the slab by half its depth so that its top face lies in the grid's plane: with `center`
// at 0 it spans y from −0.25 to 0.
Vector3 MeshCollider::ShapeCentre() const { return slab_ ? center + Vector3{0.0f, -kPlaneDepth / 2, 0.0f} : center; }

}  // namespace sk
