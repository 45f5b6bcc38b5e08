/*
 * Ties a joint's time in the physics world to its enabled state; the physics world builds and
 * drops the constraint itself.
 */
#include "platform/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace sk {

// Copies only the authored settings: registration, constraint and rest frames start fresh, so a
// copy fixes its own rest pose.
CharacterJoint::CharacterJoint(const CharacterJoint& other)
    : Component(other),
      connectedBody(other.connectedBody),
      anchor(other.anchor),
      axis(other.axis),
      swingLimit(other.swingLimit),
      twistLimit(other.twistLimit) {}

CharacterJoint::CharacterJoint() = default;

CharacterJoint::~CharacterJoint() {
  if (world_) world_->Remove(*this);
}

void CharacterJoint::OnEnable() { world().Service<PhysicsWorld>().Add(*this); }

void CharacterJoint::OnDisable() {
  if (world_) world_->Remove(*this);
}

}  // namespace sk
