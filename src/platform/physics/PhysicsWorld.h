#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/ObjectId.h"
#include "platform/core/SlabAllocator.h"
#include "platform/core/WorldService.h"
#include "platform/core/math/Bounds.h"
#include "platform/core/math/Vector3.h"

class btCollisionObject;
class btVector3;
class btRigidBody;
class btTransform;

namespace sk {
class Component;
}

namespace sk {

class CharacterJoint;
class Collider;
struct Collision;
class GameObject;
class Rigidbody;
class World;

// Where Bullet holds a collider's object and a body: the transform moved by the collider's
// centre (scaled).
btTransform PoseOf(const Collider& collider);
btTransform BodyPose(const Rigidbody& body);

// The world's physics on Bullet: one fixed step per world fixed step (after FixedUpdate), then
// trigger and collision callbacks to the behaviours on both colliders' objects. A fresh Bullet
// world is made for every scene load, so that a run repeats exactly for a given seed.
class PhysicsWorld final : public WorldService {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& gravity);

  // Layers 0..31; by default every layer collides with every other.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Stops (or restarts) contacts between two colliders, also while they already touch.
  void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool IsIgnoring(const Collider& a, const Collider& b) const;

  // Colliders whose shapes overlap the sphere, of the layers in `layerMask`, in a stable order.
  // Bodies are where the last physics step left them.
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask = ~0u,
                                       bool includeTriggers = false);
  bool CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask = ~0u, bool includeTriggers = false);

  std::uint64_t StepCount() const { return steps_; }
  // Hash of every dynamic body's pose and velocity, for determinism checks.
  std::uint64_t StateHash() const;
  std::size_t BodyCount() const { return bodies_.size(); }
  // Bodies the solver still moves (not asleep, not kinematic): what a step costs.
  std::size_t AwakeBodyCount() const;

  void OnPhase(FramePhase phase, World& world) override;
  void OnSceneUnloaded(World& world) override;
  void OnComponentDestroyed(Component& component) override;

  // ---- used by the physics components -----------------------------------------------------
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(CharacterJoint& joint);
  void Remove(CharacterJoint& joint);
  void MarkDirty(Collider& collider);
  void MarkDirty(Rigidbody& body);
  // The collider's shape was swapped in place; drop contacts inside `region` (all when empty).
  void ShapeSwapped(Collider& collider, const Bounds* region);
  // Applies pending changes (new colliders, kinematic switches) before a step or a query.
  void Flush();

 private:
  struct Bullet;
  struct PairKey {
    ObjectId a, b;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
  };
  struct Contact {
    PairKey key;
    bool trigger;
    Vector3 point;
    Vector3 normal;  // from b toward a
  };

  void CreateBulletWorld();
  void BuildCollider(Collider& collider);
  void RemoveColliderObject(Collider& collider);
  void RebuildBody(Rigidbody& body);
  void RemoveBodyFromWorld(Rigidbody& body);
  std::vector<CharacterJoint*> JointsOf(Rigidbody& body);
  void AddJointsOf(Rigidbody& body);
  void RemoveJointsOf(Rigidbody& body);
  void BuildJoint(CharacterJoint& joint);
  void DropJoint(CharacterJoint& joint);
  std::pair<int, int> FilterFor(const GameObject& object, bool hasShape) const;
  void SyncScale(Collider& collider);
  void ApplyIgnores(Collider& collider, btCollisionObject* object, bool ignore);
  // Moved transforms (and the followers' poses) and the forces added since the last step reach
  // Bullet.
  void PrepareStep();
  void SyncPoseIn(Rigidbody& body);
  void ApplyPendingForces(Rigidbody& body);
  static void PrefetchBodyAhead(const std::vector<Rigidbody*>& bodies, std::size_t i);
  void SyncTransformsOut();
  void CollectContacts(std::vector<Contact>& out) const;
  // Takes `current` as the new previous list; `current` is left with the old one.
  void Dispatch(std::vector<Contact>& current);
  enum class Phase { Enter, Stay, Exit };
  static void Deliver(Collider& to, Collider& other, bool trigger, Phase phase, const Collision& collision);
  void ForgetPairsOf(const Collider& collider);
  void CountMoving(std::int8_t& slot, int group);
  void UncountMoving(std::int8_t& slot);
  // Candidates for a sphere query: Bullet objects whose broadphase boxes overlap [lo, hi].
  void SphereCandidates(const btVector3& lo, const btVector3& hi, std::uint32_t layerMask, bool includeTriggers,
                        std::vector<const btCollisionObject*>& out);

  SlabAllocator bodySlab_;  // outlives the Bullet world and every body in it
  std::unique_ptr<Bullet> bullet_;
  Vector3 gravity_ = {0.0f, -9.81f, 0.0f};
  std::array<std::uint32_t, 32> layerMasks_;
  std::vector<Collider*> colliders_;   // every registered collider
  std::vector<Rigidbody*> bodies_;     // every registered body
  std::vector<Rigidbody*> simulated_;  // the bodies in the Bullet world
  std::vector<Collider*> followers_;   // colliders with an object of their own (static or following)
  // Static colliders by layer, and which layers hold anything that moves. A query of layers
  // with static colliders only (the crowd's ground checks) reads these short lists instead of
  // walking the broadphase, whose tree is mostly crowd: that walk grew with the crowd's density.
  std::array<std::vector<Collider*>, 32> staticsByLayer_;
  std::array<std::int32_t, 32> movingPerLayer_{};
  std::uint32_t movingLayers_ = 0;
  std::uint32_t staticLayers_ = 0;
  std::vector<const btCollisionObject*> candidates_;  // scratch of the sphere queries
  std::vector<CharacterJoint*> joints_;
  std::unordered_map<ObjectId, std::vector<CharacterJoint*>> jointsByConnected_;
  std::vector<Collider*> dirtyColliders_;
  std::vector<Rigidbody*> dirtyBodies_;
  std::unordered_map<ObjectId, std::vector<ObjectId>> partners_;  // ignored pairs, both ways
  std::vector<Contact> previous_;                                 // sorted by key
  std::vector<Contact> contacts_;                                 // scratch of each step's contacts
  std::vector<std::pair<Contact, Phase>> events_;                 // scratch of each step's dispatch
  std::uint64_t steps_ = 0;
};

}  // namespace sk
