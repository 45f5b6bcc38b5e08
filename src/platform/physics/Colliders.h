#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Mesh.h"
#include "platform/core/math/Vector2.h"
#include "platform/physics/Collider.h"

namespace sk {

class ContentCheck;

class BoxCollider final : public Collider {
 public:
  static void Reflect(Reflector<BoxCollider>& r);
  bool CheckContent(ContentCheck& check) const;
  Vector3 size = Vector3::One();
  void SetSize(const Vector3& value);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape() const override;
};

class SphereCollider final : public Collider {
 public:
  static void Reflect(Reflector<SphereCollider>& r);
  bool CheckContent(ContentCheck& check) const;
  float radius = 0.5f;
  // Takes effect at once, also while overlapping (the catchment grows with magnet boosts).
  void SetRadius(float value);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape() const override;
};

// Upright capsule (along local y): total height including the caps.
class CapsuleCollider final : public Collider {
 public:
  static void Reflect(Reflector<CapsuleCollider>& r);
  bool CheckContent(ContentCheck& check) const;
  float radius = 0.5f;
  float height = 2.0f;

 protected:
  std::unique_ptr<btCollisionShape> BuildShape() const override;
};

// A static triangle mesh. Replacing the mesh swaps the shape at once and frees the old one;
// contacts near the change are dropped so that bodies do not rest on ground that is gone.
class MeshCollider final : public Collider {
 public:
  static void Reflect(Reflector<MeshCollider>& r);
  // Content may ask for a flat grid instead of a mesh: `planeSize` metres (x by z) in
  // `planeCell` cells, built at creation. Until another mesh replaces it, such a grid collides
  // as a slab `kPlaneDepth` deep under its plane: on one-sided triangles, heavy bodies pulled
  // down hard sink through.
  static constexpr float kPlaneDepth = 0.25f;
  Vector2 planeSize = {0.0f, 0.0f};
  float planeCell = 1.0f;
  void Awake() override;
  // A grid of finite size in few enough cells to build.
  bool CheckContent(ContentCheck& check) const;

  const MeshPtr& sharedMesh() const { return mesh_; }
  void SetSharedMesh(MeshPtr mesh);
  // `changedRegion`: where the new mesh differs from the old, so only contacts there are dropped.
  void SetSharedMesh(MeshPtr mesh, const Bounds* changedRegion);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape() const override;
  Vector3 ShapeCentre() const override;

 private:
  MeshPtr mesh_;
  bool slab_ = false;  // the mesh is the grid of planeSize
};

}  // namespace sk
