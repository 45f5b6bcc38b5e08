#include "platform/physics/Colliders.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/FlatGroundContact.h"
#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace sk {

namespace {

// A triangle mesh shape that keeps the mesh it reads from alive.
class MeshShape final : public btBvhTriangleMeshShape {
 public:
  static std::unique_ptr<MeshShape> Make(MeshPtr mesh) {
    auto array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->TriangleCount()),
        reinterpret_cast<int*>(const_cast<std::uint32_t*>(mesh->indices.data())), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(mesh->vertices.size()), const_cast<float*>(&mesh->vertices[0].x),
        static_cast<int>(sizeof(Vector3)));
    return std::unique_ptr<MeshShape>(new MeshShape(std::move(mesh), std::move(array)));
  }

 private:
  // Built without quantised bounds: about half the build time, which matters as the cut ground
  // is rebuilt in every step in which the hole moves.
  MeshShape(MeshPtr mesh, std::unique_ptr<btTriangleIndexVertexArray> array)
      : btBvhTriangleMeshShape(array.get(), false, true),
        mesh_(std::move(mesh)),
        array_(std::move(array)),
        flat_(FlatMesh::Analyse(*mesh_)) {
    setUserPointer(flat_.get());
  }

  MeshPtr mesh_;
  std::unique_ptr<btTriangleIndexVertexArray> array_;
  std::unique_ptr<FlatMesh> flat_;
};

}  // namespace

void BoxCollider::SetSize(const Vector3& value) {
  size = value;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape() const {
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
  return std::make_unique<btCapsuleShape>(r, std::max(height - 2.0f * r, 0.0f));
}

void MeshCollider::SetSharedMesh(MeshPtr mesh) { SetSharedMesh(std::move(mesh), nullptr); }

void MeshCollider::SetSharedMesh(MeshPtr mesh, const Bounds* changedRegion) {
  mesh_ = std::move(mesh);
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
  return MeshShape::Make(mesh_);
}

Vector3 MeshCollider::ShapeCentre() const {
  return slab_ ? center + Vector3{0.0f, -kPlaneDepth / 2, 0.0f} : center;
}

}  // namespace sk
