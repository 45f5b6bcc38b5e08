/*
 * Keeps a collider registered with the physics world while it is enabled, and passes changes on to
 * the Bullet objects made for it. Enabling adds it and disabling or destruction removes it; a set
 * `world_` marks the time between, and the other methods test it first. Changes are either marked
 * for a later rebuild or, for a separate collider, swapped in at once.
 */
#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletConvert.h"

namespace sk {

// A copy has no Bullet objects of its own until it is enabled.
Collider::Collider(const Collider& other)
    : Behaviour(other),
      isTrigger(other.isTrigger),
      center(other.center),
      friction(other.friction),
      bounciness(other.bounciness) {}

Collider::Collider() = default;

Collider::~Collider() {
  if (world_) world_->Remove(*this);
}

void Collider::OnEnable() { world().Service<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
  if (world_) world_->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger) return;
  isTrigger = trigger;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (!world_) return;
  world_->MarkDirty(*this);
  if (body_) world_->MarkDirty(*body_);
}

void Collider::SwapShapeNow(const Bounds* changedRegion) {
  // A body's own shape is rebuilt the ordinary way.
  if (!world_ || !ownObject_) {
    ShapeChanged();
    return;
  }
  // Null when there is nothing to build, as for a mesh without triangles; the change is then left
  // to the ordinary rebuild.
  std::unique_ptr<btCollisionShape> shape = BuildShape();
  if (!shape) {
    ShapeChanged();
    return;
  }
  // BuildShape works at unit scale, so the scale in use is put on the new shape before Bullet sees
  // it.
  shape->setLocalScaling(ToBt(appliedScale_));
  ownObject_->setCollisionShape(shape.get());
  ownObject_->setWorldTransform(PoseOf(*this));
  // Frees the old shape, so it must come after the Bullet object points to the new one.
  shape_ = std::move(shape);
  world_->ShapeSwapped(*this, changedRegion);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object. A disabled body does not end the search: the next active
  // one further up is taken.
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>(); body && body->IsActiveAndEnabled()) return body;
  return nullptr;
}

Bounds Collider::bounds() const {
  if (!object_ || !object_->getCollisionShape()) return Bounds::FromCenterSize(transform().position(), Vector3::Zero());
  // Between steps the transform may have moved on; measure the shape where the transform is.
  const btTransform pose = PoseOf(*this);
  btVector3 lo, hi;
  object_->getCollisionShape()->getAabb(pose, lo, hi);
  return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

}  // namespace sk
