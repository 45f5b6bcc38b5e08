/*
 * Ties a component to its Bullet body. Enabling and disabling add it to and take it out of the
 * PhysicsWorld, and setters keep their value here and pass it on only while there is a world or
 * live body to tell. Velocities are read from Bullet while the body is in the world, otherwise
 * from the pending copies; forces just add up in two sums.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/BulletConvert.h"

namespace sk {

// Copies settings only: world, Bullet body, velocities and accumulated forces start empty, so two
// components never share a body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      constraints(other.constraints),
      authoredConstraints_(other.authoredConstraints_),
      isKinematic_(other.isKinematic_) {}

Rigidbody::Rigidbody() = default;

void Rigidbody::BodyDeleter::operator()(btRigidBody* body) const {
  // The memory belongs to the slab, so the destructor is run by hand instead of using delete.
  body->~btRigidBody();
  slab->Deallocate(body);
}

Rigidbody::~Rigidbody() {
  if (world_) world_->Remove(*this);
}

void Rigidbody::Awake() { constraints |= authoredConstraints_.bits; }

void Rigidbody::OnEnable() { world().Service<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
  if (world_) world_->Remove(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  // Otherwise an old velocity could come back once the body is dynamic again.
  if (kinematic) pendingVelocity_ = pendingAngular_ = Vector3::Zero();
  isKinematic_ = kinematic;
  // Bullet needs the body taken out and put back for the switch; done before the next step.
  if (world_) {
    world_->MarkDirty(*this);
    world_->Flush();
  }
}

void Rigidbody::SetConstraints(std::uint32_t value) {
  constraints = value;
  if (world_) world_->MarkDirty(*this);
}

Vector3 Rigidbody::velocity() const {
  if (body_ && inWorld_) return FromBt(body_->getLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& value) {
  if (isKinematic_) return;  // kinematic bodies follow their transform
  pendingVelocity_ = value;
  if (body_ && inWorld_) {
    body_->setLinearVelocity(ToBt(value));
    // Setting zero does not wake a sleeping body.
    if (!(value == Vector3::Zero())) body_->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (body_ && inWorld_) return FromBt(body_->getAngularVelocity());
  return pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
  if (isKinematic_) return;
  pendingAngular_ = value;
  if (body_ && inWorld_) {
    body_->setAngularVelocity(ToBt(value));
    body_->activate(true);
  }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (isKinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Acceleration:
      // Scaled by the mass at the time of the call: mass 2 and acceleration 3 add a force of 6.
      force_ += force * mass;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::VelocityChange:
      impulse_ += force * mass;
      break;
  }
}

}  // namespace sk
