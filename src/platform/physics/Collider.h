#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Bounds.h"
#include "platform/core/math/Vector3.h"
#include "platform/physics/Collision.h"

class btCollisionShape;
class btCollisionObject;
class btTransform;

namespace sk {

class PhysicsWorld;
class Rigidbody;

// A shape that collides or, as a trigger, reports overlaps. Its rigid body is the nearest one
// on its object or an ancestor; without one it is static. The body's own collider is the one on
// the body's object (a solid one before a trigger); every other collider is a separate object
// that follows its transform.
class Collider : public Behaviour {
 public:
  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger = false;
  Vector3 center = Vector3::Zero();
  float friction = 0.6f;
  float bounciness = 0.0f;

  void SetIsTrigger(bool trigger);
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape (empty at the object's position while not in the world).
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Builds the shape at unit scale; the world scales it by the transform's lossy scale.
  virtual std::unique_ptr<btCollisionShape> BuildShape() const = 0;
  // Where the built shape's origin sits in the object's frame, at unit scale.
  virtual Vector3 ShapeCentre() const { return center; }
  // Shape parameters changed (radius, size, mesh): rebuilt before the next step.
  void ShapeChanged();
  // Rebuilds the shape at once and swaps it in (the old one is freed now); contacts inside
  // `changedRegion` (all, when null) are dropped.
  void SwapShapeNow(const Bounds* changedRegion);

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend btTransform PoseOf(const Collider& collider);

  PhysicsWorld* world_ = nullptr;  // set while registered
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> ownObject_;  // when this is not its body's own collider
  btCollisionObject* object_ = nullptr;           // what Bullet sees for this collider
  Rigidbody* body_ = nullptr;                     // the body this collider is attached to
  Vector3 appliedScale_ = Vector3::One();
  Vector3 appliedOffset_ = Vector3::Zero();  // centre × scale: where the Bullet object sits
  std::uint64_t syncedVersion_ = ~std::uint64_t{0};
  std::int32_t listIndex_ = -1;  // in the physics world's lists
  std::int32_t followIndex_ = -1;
  std::int32_t staticIndex_ = -1;  // in its layer's list of static colliders
  std::int8_t staticLayer_ = -1;
  std::int8_t movingLayer_ = -1;  // counted as a moving object of this layer
  bool dirty_ = false;
};

}  // namespace sk
