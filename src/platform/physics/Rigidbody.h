#pragma once

#include <cstdint>
#include <memory>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Component.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"

class btRigidBody;
class btMotionState;
class btEmptyShape;
class btTransform;

namespace sk {

class Collider;
class ContentCheck;
class PhysicsWorld;
class SlabAllocator;

// Constraints as content writes them (a list of names).
struct RigidbodyConstraintsField {
  std::uint32_t bits = 0;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Axes a body may not move along or turn about.
enum RigidbodyConstraints : std::uint32_t {
  FreezeNone = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};

// A simulated body. Dynamic bodies are moved by the solver and write their pose back to the
// transform after each step; kinematic ones follow their transform. Moving the transform of a
// dynamic body teleports it before the next step.
class Rigidbody final : public Component {
 public:
  Rigidbody();
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  std::uint32_t constraints = FreezeNone;

  bool isKinematic() const { return isKinematic_; }
  // Switching at run time keeps the body's pose, filter and joints.
  void SetIsKinematic(bool kinematic);

  Vector3 velocity() const;
  void SetVelocity(const Vector3& value);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& value);
  // Accumulated and applied in the next physics step.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void SetConstraints(std::uint32_t value);

  bool IsInWorld() const { return inWorld_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Reflector<Rigidbody>& r);
  // A finite positive mass and finite drags: Bullet turns anything else into NaN poses.
  bool CheckContent(ContentCheck& check) const;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend btTransform BodyPose(const Rigidbody& body);

  RigidbodyConstraintsField authoredConstraints_;

  bool isKinematic_ = false;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btMotionState> motionState_;
  // Bullet bodies come from the physics world's slab, in the order they were made.
  struct BodyDeleter {
    SlabAllocator* slab;  // value-initialized (null) in an empty handle
    void operator()(btRigidBody* body) const;
  };
  std::unique_ptr<btRigidBody, BodyDeleter> body_;
  std::unique_ptr<btEmptyShape> emptyShape_;
  Collider* ownCollider_ = nullptr;  // the collider whose shape the body uses, or null
  bool inWorld_ = false;
  Vector3 pendingVelocity_ = Vector3::Zero();  // kept while the body is not in the world
  Vector3 pendingAngular_ = Vector3::Zero();
  Vector3 force_ = Vector3::Zero();
  Vector3 impulse_ = Vector3::Zero();
  std::uint64_t syncedVersion_ = ~std::uint64_t{0};
  std::int32_t listIndex_ = -1;  // in the physics world's lists
  std::int32_t simIndex_ = -1;
  std::int8_t movingLayer_ = -1;  // counted as a moving object of this layer
  bool dirty_ = false;
};

}  // namespace sk
