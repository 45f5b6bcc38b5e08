#pragma once

#include <cstdint>
#include <memory>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Vector3.h"

class btTypedConstraint;

namespace sk {

class PhysicsWorld;
class Rigidbody;

// A ball-and-socket joint with cone (swing) and twist limits, as ragdoll bones need. It joins
// the body on its own object to `connectedBody` at `anchor` (local to this object); the frames
// are fixed the first time both bodies are in the world, so rebuilding keeps the rest pose.
class CharacterJoint final : public Component {
 public:
  CharacterJoint();
  CharacterJoint(const CharacterJoint& other);
  ~CharacterJoint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchor = Vector3::Zero();
  Vector3 axis = {1, 0, 0};  // twist axis, local
  float swingLimit = 40.0f;  // degrees
  float twistLimit = 30.0f;  // degrees

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Reflector<CharacterJoint>& r);

 private:
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;
  ObjectId connectedAtAdd_;      // the body it was filed under when it joined the world
  std::int32_t listIndex_ = -1;  // in the physics world's list of joints
  std::unique_ptr<btTypedConstraint> constraint_;
  bool framesKnown_ = false;
  float frameA_[7] = {};  // local frame in this body: position xyz, rotation xyzw
  float frameB_[7] = {};
};

}  // namespace sk
