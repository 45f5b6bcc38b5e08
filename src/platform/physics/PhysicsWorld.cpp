/*
 * Keeps a Bullet world in step with the game's colliders, rigidbodies and joints, and reports
 * touching pairs to behaviours. Colliders and bodies register and are marked dirty; Flush then
 * builds them, colliders first because a body takes its shape from one. Joints are built once both
 * their bodies are in. A fixed step flushes, pushes moved transforms and forces in, steps Bullet,
 * writes poses out, then collects and dispatches contacts. Sphere queries flush too, but see the
 * poses of the last step. Bullet holds raw pointers to these objects, so they leave its world
 * before they are freed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Prefetch.h"
#include "platform/core/World.h"
#include "platform/core/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletConvert.h"
#include "platform/physics/internal/FlatGroundContact.h"
#include "platform/physics/internal/IslandSolvingWorld.h"
#include "platform/physics/internal/ShortcutAlgorithm.h"
#include "platform/physics/internal/SphereQuery.h"
#include "platform/physics/internal/TriggerBoxOverlap.h"

namespace sk {

namespace {

// Null for a body without a collider of its own, since RebuildBody stores its own collider here;
// callers have to check.
Collider* ColliderOf(const btCollisionObject* object) { return static_cast<Collider*>(object->getUserPointer()); }

// Followers of a body and kinematic bodies are flagged kinematic instead, so they still pair with
// static colliders.
bool IsStatic(const btCollisionObject* object) {
  return (object->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) != 0;
}

bool IsTrigger(const btCollisionObject* object) {
  return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Layers and masks, and the two rules of pairs that never meet: two static colliders, and two
// triggers of which neither moves.
struct PairFilter final : btOverlapFilterCallback {
  // Both sides must accept each other's layer. A body without a shape has group 0 and mask 0, so
  // it fails here against everything.
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    if (IsStatic(oa) && IsStatic(ob)) return false;
    // Reads the ignore lists that SetPairIgnored fills. Both objects are asked because the entry
    // sits on just one of them.
    return oa->checkCollideWith(ob) && ob->checkCollideWith(oa);
  }
};

// Bullet keeps ignored partners in a plain list that it searches for every pair of the object,
// and asks both objects: one entry on one side is enough. It goes on the side with the shorter
// list, so that the ground, which every crowd member ignores for a while, keeps an empty one.
void SetPairIgnored(btCollisionObject* a, btCollisionObject* b, bool ignore) {
  if (ignore) {
    // If either side already holds the entry, a second one would only lengthen the list.
    if (!a->checkCollideWithOverride(b) || !b->checkCollideWithOverride(a)) return;
    btCollisionObject* side = a->getNumObjectsWithoutCollision() <= b->getNumObjectsWithoutCollision() ? a : b;
    side->setIgnoreCollisionCheck(side == a ? b : a, true);
    return;
  }
  while (!a->checkCollideWithOverride(b)) a->setIgnoreCollisionCheck(b, false);
  while (!b->checkCollideWithOverride(a)) b->setIgnoreCollisionCheck(a, false);
}

// Drops every copy of the value and keeps the order of the rest, at linear cost. It serves lists
// whose members do not store their position.
template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Dense lists with each member's position kept on the member, for O(1) add and remove.
template <class T>
void Insert(std::vector<T*>& list, T* value, std::int32_t T::*slot) {
  // A slot of 0 or more means the value is listed already, so inserting twice does nothing.
  if (value->*slot >= 0) return;
  value->*slot = static_cast<std::int32_t>(list.size());
  list.push_back(value);
}

// Fills the gap with the last element: erasing B from [A, B, C, D] leaves [A, D, C], with D's slot
// 1 and B's -1. The order therefore changes, and a loop that erases as it goes must walk a copy. A
// value that is not listed is left alone.
template <class T>
void Erase(std::vector<T*>& list, T* value, std::int32_t T::*slot) {
  const std::int32_t index = value->*slot;
  if (index < 0) return;
  T* last = list.back();
  list[static_cast<std::size_t>(index)] = last;
  last->*slot = index;
  list.pop_back();
  // Comes last: when the value is itself the last element, the line that updates `last` has just
  // given it its old index again.
  value->*slot = -1;
}

// Hashes the bit pattern, not the numeric value, so 0.0 and -0.0 differ. The result depends on the
// order in which values are mixed in.
std::uint64_t Mix(std::uint64_t h, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (h ^ bits) * 1099511628211ull;
}

}  // namespace

// The offset is already scaled and turns with the object. An object at (5, 0, 0) turned 180
// degrees about y, with offset (1, 0, 0), puts its shape at (4, 0, 0). SyncTransformsOut undoes
// exactly this.
btTransform PoseOf(const Collider& collider) {
  const Transform& t = collider.transform();
  return ToBt(t.position(), t.rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(collider.appliedOffset_));
}

// With a collider of its own the Bullet body sits at that shape's centre, which is thus its centre
// of mass; otherwise it sits at the transform.
btTransform BodyPose(const Rigidbody& body) {
  if (body.ownCollider_) return PoseOf(*body.ownCollider_);
  const Transform& t = body.transform();
  return ToBt(t.position(), t.rotation());
}

// Bullet's pools of contact manifolds and pair algorithms are cleared whole when a world is
// made, once per scene load: 4,096 of each cost more than the rest of a load's physics. Pairs
// beyond the pools are allocated one by one.
static btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

// Members are built from top to bottom and destroyed in reverse, so the dispatcher, broadphase and
// solver that the world points to exist before it and outlive it. Keep the world below them.
struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  Shortcuts shortcuts;  // outlives the world's pairs
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  IslandSolvingWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;

  Bullet() {
    InstallFlatGroundContact(shortcuts, dispatcher, configuration);
    InstallTriggerBoxOverlap(shortcuts, dispatcher, configuration);
    // A filter callback replaces Bullet's own group and mask test, which is why PairFilter repeats
    // it.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Sleeping and static objects keep their boxes; whatever moves them (a transform sync, a
    // shape swap, a rebuild) updates the box itself. Recomputing every box each step cost a
    // crowd that pauses as much as one that walks.
    world.setForceUpdateAllAabbs(false);
  }
};

// The slab hands out slots of the size and alignment of a btRigidBody, for RebuildBody to
// construct in. All mask bits start set, so every layer meets every other until
// IgnoreLayerCollision clears a bit.
PhysicsWorld::PhysicsWorld(World& /*world*/) : bodySlab_(sizeof(btRigidBody), alignof(btRigidBody)) {
  layerMasks_.fill(~0u);
  CreateBulletWorld();
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave before the service dies; detach any that remain.
  for (Collider* collider : std::vector<Collider*>(colliders_)) Remove(*collider);
  // Each loop walks a copy, because Remove reorders the real list. Bodies come after colliders:
  // taking a collider off its body marks the body dirty, and the body's own Remove clears that
  // entry. By the time the joints go, their constraints have been dropped with the bodies.
  for (Rigidbody* body : std::vector<Rigidbody*>(bodies_)) Remove(*body);
  for (CharacterJoint* joint : std::vector<CharacterJoint*>(joints_)) Remove(*joint);
}

// Gravity, layer masks and ignored pairs are kept outside the Bullet world, so they survive when
// OnSceneUnloaded makes a new one.
void PhysicsWorld::CreateBulletWorld() {
  bullet_ = std::make_unique<Bullet>();
  bullet_->world.setGravity(ToBt(gravity_));
}

// The value is stored as well as applied, because bodies rebuilt later and a new Bullet world
// start from gravity_.
void PhysicsWorld::SetGravity(const Vector3& gravity) {
  gravity_ = gravity;
  bullet_->world.setGravity(ToBt(gravity));
  for (Rigidbody* body : bodies_)
    if (body->body_ && body->useGravity) body->body_->setGravity(ToBt(gravity));
}

// ---- layers and pairs ------------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Error("Physics.IgnoreLayerCollision: layers go from 0 to 31");
    return;
  }
  // Changes one bit in one row. It is called both ways round to keep the table symmetric: ignoring
  // (3, 5) clears bit 5 in row 3 and bit 3 in row 5.
  auto set = [&](int a, int b) {
    if (ignore)
      layerMasks_[static_cast<std::size_t>(a)] &= ~(1u << b);
    else
      layerMasks_[static_cast<std::size_t>(a)] |= 1u << b;
  };
  set(layerA, layerB);
  set(layerB, layerA);
  // Bullet takes group and mask when an object is added, so a changed mask takes effect only
  // through a rebuild. A body follows when its own collider is rebuilt.
  for (Collider* collider : colliders_) MarkDirty(*collider);
}

// One row is enough because the table is symmetric. A layer out of range counts as not ignored.
bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return (layerMasks_[static_cast<std::size_t>(layerA)] & (1u << layerB)) == 0;
}

// The pair is recorded by id in partners_, on both sides, and only then applied to Bullet. The
// record outlives the Bullet objects, so ApplyIgnores can repeat it whenever one of the two is
// rebuilt.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  if (IsIgnoring(a, b) == ignore) return;  // Bullet keeps a plain list: change it once per switch
  auto link = [&](ObjectId from, ObjectId to) {
    std::vector<ObjectId>& list = partners_[from];
    if (ignore) {
      list.push_back(to);
    } else {
      list.erase(std::remove(list.begin(), list.end(), to), list.end());
      // Erasing the entry ends the life of the list that `list` refers to, so nothing may use it
      // after this.
      if (list.empty()) partners_.erase(from);
    }
  };
  link(a.Id(), b.Id());
  link(b.Id(), a.Id());
  // Dirty colliders are about to get new objects, so they are built before their pointers are
  // used. The flush may apply the new record by itself; SetPairIgnored then finds nothing left to
  // do.
  Flush();
  if (a.object_ && b.object_) {
    SetPairIgnored(a.object_, b.object_, ignore);
    // A pair that already touches keeps its manifold until the pair is dropped. The broadphase
    // finds pairs only when a box moves: one let meet again while the two overlap is added here,
    // or a body resting on the ground it switches to would fall until it had moved a little.
    btBroadphaseProxy* proxyA = a.object_->getBroadphaseHandle();
    btBroadphaseProxy* proxyB = b.object_->getBroadphaseHandle();
    btOverlappingPairCache& pairs = *bullet_->world.getPairCache();
    // An object that is not in the broadphase has no proxy, and so no pair to drop or add.
    if (proxyA && proxyB) {
      if (ignore)
        pairs.removeOverlappingPair(proxyA, proxyB, &bullet_->dispatcher);
      else if (TestAabbAgainstAabb2(proxyA->m_aabbMin, proxyA->m_aabbMax, proxyB->m_aabbMin, proxyB->m_aabbMax))
        pairs.addOverlappingPair(proxyA, proxyB);
    }
    // A sleeping body would otherwise go on resting on a partner it no longer meets.
    a.object_->activate(true);
    b.object_->activate(true);
  }
}

// Looking on one side suffices, because IgnoreCollision writes and erases both.
bool PhysicsWorld::IsIgnoring(const Collider& a, const Collider& b) const {
  auto it = partners_.find(a.Id());
  return it != partners_.end() && std::find(it->second.begin(), it->second.end(), b.Id()) != it->second.end();
}

// Sets or clears the ignores between one Bullet object and those partners that have an object now.
// A partner without one is skipped: its own build applies the pair later, from its side.
void PhysicsWorld::ApplyIgnores(Collider& collider, btCollisionObject* object, bool ignore) {
  auto it = partners_.find(collider.Id());
  if (it == partners_.end()) return;
  for (ObjectId id : it->second)
    if (auto* other = static_cast<Collider*>(ResolveObject(id)); other && other->object_ && other->object_ != object)
      SetPairIgnored(object, other->object_, ignore);
}

void PhysicsWorld::OnComponentDestroyed(Component& component) {
  // A destroyed collider's pairs go with it, so the lists of its partners do not grow forever.
  auto it = partners_.find(component.Id());
  if (it == partners_.end()) return;
  // The list is moved out first, since erasing the entry would destroy it. From here on only ids
  // are used, so the partners need not be alive.
  const std::vector<ObjectId> others = std::move(it->second);
  partners_.erase(it);
  for (ObjectId other : others) {
    auto back = partners_.find(other);
    if (back == partners_.end()) continue;
    back->second.erase(std::remove(back->second.begin(), back->second.end(), component.Id()), back->second.end());
    if (back->second.empty()) partners_.erase(back);
  }
}

// Gives the Bullet group and mask: layer 3 becomes group 8 with row 3 of the table as its mask.
// Layers outside the range are clamped, so 40 counts as 31. Layer 31 uses the sign bit of the int,
// which is why readers of the group cast it back to unsigned.
std::pair<int, int> PhysicsWorld::FilterFor(const GameObject& object, bool hasShape) const {
  if (!hasShape) return {0, 0};
  const int layer = std::clamp(object.layer(), 0, 31);
  return {static_cast<int>(1u << layer), static_cast<int>(layerMasks_[static_cast<std::size_t>(layer)])};
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
  // Only registers; the Bullet object is made at the next Flush, so several changes before it cost
  // one build.
  Insert(colliders_, &collider, &Collider::listIndex_);
  collider.world_ = this;
  MarkDirty(collider);
}

// ForgetPairsOf keeps the next step from reporting an exit for a collider that has left. The dirty
// list holds raw pointers that Flush would follow, so the entry is taken out as well.
void PhysicsWorld::Remove(Collider& collider) {
  RemoveColliderObject(collider);
  ForgetPairsOf(collider);
  Erase(colliders_, &collider, &Collider::listIndex_);
  if (collider.dirty_) EraseValue(dirtyColliders_, &collider);
  collider.dirty_ = false;
  collider.world_ = nullptr;
  collider.shape_.reset();
}

// A collider built earlier as static is built again, now as this body's own collider or as a
// kinematic object that follows it.
void PhysicsWorld::Add(Rigidbody& body) {
  Insert(bodies_, &body, &Rigidbody::listIndex_);
  body.world_ = this;
  MarkDirty(body);
  // Colliders already in the world may now belong to this body.
  for (Collider* collider : body.gameObject().GetComponentsInChildren<Collider>(true))
    if (collider->world_ == this) MarkDirty(*collider);
}

// The colliders are detached before body_ is freed, because the own collider's object_ points at
// that btRigidBody. Marked dirty, they come back at the next Flush under whatever body they then
// belong to, or as static ones.
void PhysicsWorld::Remove(Rigidbody& body) {
  RemoveBodyFromWorld(body);
  for (Collider* collider : body.gameObject().GetComponentsInChildren<Collider>(true))
    if (collider->body_ == &body) {
      RemoveColliderObject(*collider);
      MarkDirty(*collider);
    }
  // Last: detaching its colliders marks the body dirty again.
  Erase(bodies_, &body, &Rigidbody::listIndex_);
  if (body.dirty_) EraseValue(dirtyBodies_, &body);
  body.dirty_ = false;
  body.world_ = nullptr;
  body.body_.reset();
  body.motionState_.reset();
}

// The connected body's id is noted at this moment, because connectedBody may be changed later and
// Remove must find the list the joint was filed under. The early return keeps a second Add from
// filing it twice. BuildJoint does nothing while a body is still missing; RebuildBody tries again
// when one enters.
void PhysicsWorld::Add(CharacterJoint& joint) {
  if (joint.world_ == this) return;
  joint.world_ = this;
  joint.connectedAtAdd_ = joint.connectedBody.Id();
  Insert(joints_, &joint, &CharacterJoint::listIndex_);
  if (!joint.connectedAtAdd_.IsEmpty()) jointsByConnected_[joint.connectedAtAdd_].push_back(&joint);
  BuildJoint(joint);
}

// The rest frames stay on the joint, so one that is disabled and enabled again holds its first
// pose.
void PhysicsWorld::Remove(CharacterJoint& joint) {
  DropJoint(joint);
  Erase(joints_, &joint, &CharacterJoint::listIndex_);
  if (auto it = jointsByConnected_.find(joint.connectedAtAdd_); it != jointsByConnected_.end()) {
    EraseValue(it->second, &joint);
    if (it->second.empty()) jointsByConnected_.erase(it);
  }
  joint.world_ = nullptr;
}

// The flag is true while a collider waits to be built, so marking it repeatedly leaves a single
// entry.
void PhysicsWorld::MarkDirty(Collider& collider) {
  if (collider.dirty_) return;
  collider.dirty_ = true;
  dirtyColliders_.push_back(&collider);
}

void PhysicsWorld::MarkDirty(Rigidbody& body) {
  if (body.dirty_) return;
  body.dirty_ = true;
  dirtyBodies_.push_back(&body);
}

// Repeats until both lists are empty, because building can mark more: a collider marks its body,
// and a displaced own collider is marked in turn. A body marked while colliders are built is
// either in the current batch already or waits for the next round. The lists are cleared after the
// move because a moved-from vector has no guaranteed content.
void PhysicsWorld::Flush() {
  while (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
    std::vector<Collider*> colliders = std::move(dirtyColliders_);
    dirtyColliders_.clear();
    std::vector<Rigidbody*> bodies = std::move(dirtyBodies_);
    dirtyBodies_.clear();
    for (Collider* collider : colliders) {
      // Cleared before the build, so that a mark made during it is kept for the next round.
      collider->dirty_ = false;
      BuildCollider(*collider);
    }
    for (Rigidbody* body : bodies) {
      body->dirty_ = false;
      RebuildBody(*body);
    }
  }
}

// ---- building --------------------------------------------------------------------------------

void PhysicsWorld::RemoveColliderObject(Collider& collider) {
  // Partners must not keep a pointer to an object that goes away (a new one may reuse it).
  if (collider.object_) ApplyIgnores(collider, collider.object_, false);
  // Only static colliders and followers own an object. A body's own collider merely borrows the
  // btRigidBody through object_, which stays in the world until the body is rebuilt.
  if (collider.ownObject_) {
    if (collider.ownObject_->getBroadphaseHandle()) bullet_->world.removeCollisionObject(collider.ownObject_.get());
    collider.ownObject_.reset();
    Erase(followers_, &collider, &Collider::followIndex_);
    if (collider.staticLayer_ >= 0) {
      auto& statics = staticsByLayer_[static_cast<std::size_t>(collider.staticLayer_)];
      Erase(statics, &collider, &Collider::staticIndex_);
      // A layer's bit stays set exactly while its list has members; SphereCandidates picks the
      // lists to scan by these bits.
      if (statics.empty()) staticLayers_ &= ~(1u << collider.staticLayer_);
      collider.staticLayer_ = -1;
    }
    UncountMoving(collider.movingLayer_);
  }
  // The body has lost its shape, so it is rebuilt without one or with the collider that takes
  // over.
  if (collider.body_ && collider.body_->ownCollider_ == &collider) {
    collider.body_->ownCollider_ = nullptr;
    MarkDirty(*collider.body_);
  }
  collider.object_ = nullptr;
  collider.body_ = nullptr;
}

// Always starts from nothing, so it serves as first build and as rebuild. A disabled collider, or
// one that yields no shape, ends up without a Bullet object.
void PhysicsWorld::BuildCollider(Collider& collider) {
  RemoveColliderObject(collider);
  if (!collider.IsActiveAndEnabled()) return;
  const Vector3 scale = collider.transform().lossyScale();
  collider.shape_ = collider.BuildShape();
  if (!collider.shape_) return;
  // The applied scale is kept so that SyncScale can spot a change. The centre is scaled by hand
  // because it is not part of the shape: (0, 1, 0) at scale 2 gives an offset of (0, 2, 0).
  collider.appliedScale_ = scale;
  collider.appliedOffset_ = Vector3::Scale(collider.ShapeCentre(), scale);
  collider.shape_->setLocalScaling(ToBt(scale));
  // A centre offset moves the Bullet object off the transform instead of wrapping the shape in
  // a compound, which cost every contact of every crowd member an extra dispatch.
  btCollisionShape* shape = collider.shape_.get();

  Rigidbody* body = collider.attachedRigidbody();
  collider.body_ = body;
  // The body's own collider: the first solid one on its object, else the first trigger.
  if (body && &body->gameObject() == &collider.gameObject()) {
    // A solid collider beats a trigger in whatever order they stand: with trigger, box, sphere,
    // the trigger is taken first, the box replaces it and the loop ends there. Each collider of
    // the object runs this same choice, so they agree on the winner.
    Collider* own = nullptr;
    for (Collider* candidate : body->gameObject().GetComponents<Collider>()) {
      if (!candidate->IsActiveAndEnabled()) continue;
      if (!own || (own->isTrigger && !candidate->isTrigger)) own = candidate;
      if (!own->isTrigger) break;
    }
    if (own == &collider) {
      // The former own collider is let go before it is marked. When it is rebuilt it loses the
      // choice above and gets an object of its own.
      if (body->ownCollider_ && body->ownCollider_ != &collider) {
        Collider* previous = body->ownCollider_;
        body->ownCollider_ = nullptr;
        MarkDirty(*previous);
      }
      body->ownCollider_ = &collider;
      MarkDirty(*body);
      return;  // RebuildBody places it
    }
  }

  // Reached by colliders without a body and by the further colliders of a body, on its object or
  // on its children. The latter become kinematic objects, which PrepareStep moves along with their
  // transforms.
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(shape);
  object->setUserPointer(&collider);
  object->setFriction(collider.friction);
  object->setRestitution(collider.bounciness);
  int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (collider.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  // A follower is moved from outside the simulation, so it must not be put to sleep.
  if (body) object->setActivationState(DISABLE_DEACTIVATION);
  object->setWorldTransform(PoseOf(collider));
  // Marks this pose as known, so PrepareStep passes the collider over until its transform changes
  // again.
  collider.syncedVersion_ = collider.transform().ChangeVersion();
  const auto [group, mask] = FilterFor(collider.gameObject(), true);
  bullet_->world.addCollisionObject(object.get(), group, mask);
  collider.object_ = object.get();
  collider.ownObject_ = std::move(object);
  Insert(followers_, &collider, &Collider::followIndex_);
  // Queries need to know what can move: followers are counted per layer, while static colliders
  // are listed per layer. The group has a single bit, so counting its trailing zeros gives the
  // layer back, 8 giving 3.
  if (body) {
    CountMoving(collider.movingLayer_, group);
  } else {
    const int layer = std::countr_zero(static_cast<std::uint32_t>(group));
    collider.staticLayer_ = static_cast<std::int8_t>(layer);
    Insert(staticsByLayer_[static_cast<std::size_t>(layer)], &collider, &Collider::staticIndex_);
    staticLayers_ |= 1u << layer;
  }
  // Has to follow the assignment of object_, so that partners built later find this object too.
  ApplyIgnores(collider, collider.object_, true);
}

// Takes the body out but keeps the btRigidBody for reuse. Joints go first, since a constraint
// refers to both of its bodies. The velocities are saved for RebuildBody to restore; a body that
// is already out returns early, so its saved ones are not overwritten.
void PhysicsWorld::RemoveBodyFromWorld(Rigidbody& body) {
  if (!body.body_ || !body.inWorld_) return;
  RemoveJointsOf(body);
  body.pendingVelocity_ = FromBt(body.body_->getLinearVelocity());
  body.pendingAngular_ = FromBt(body.body_->getAngularVelocity());
  bullet_->world.removeRigidBody(body.body_.get());
  UncountMoving(body.movingLayer_);
  body.inWorld_ = false;
  Erase(simulated_, &body, &Rigidbody::simIndex_);
}

// Sets the body up afresh from its fields and its own collider. Position comes from the transform
// and velocity from the values saved on removal, so a rebuild in mid-flight does not stop a
// dynamic body.
void PhysicsWorld::RebuildBody(Rigidbody& body) {
  RemoveBodyFromWorld(body);
  if (!body.IsActiveAndEnabled()) return;
  Collider* own = body.ownCollider_;
  // A collider that was disabled, or has no shape, cannot serve; the body goes on as one without a
  // collider.
  if (own && (!own->IsActiveAndEnabled() || !own->shape_)) own = body.ownCollider_ = nullptr;
  btCollisionShape* shape = nullptr;
  if (own) shape = own->shape_.get();
  // Bullet needs some shape even for a body that touches nothing. Such a body can still fall and
  // be held by joints.
  if (!shape) {
    if (!body.emptyShape_) body.emptyShape_ = std::make_unique<btEmptyShape>();
    shape = body.emptyShape_.get();
  }
  const bool kinematic = body.isKinematic_;
  // A kinematic body, or one with nothing to collide with and nothing to do, stays out.
  if (!own && kinematic) return;

  const Transform& t = body.transform();
  const btTransform pose = BodyPose(body);
  // Only a kinematic body needs a motion state: Bullet reads its pose, and its velocity for
  // contacts, from it. A dynamic one's pose is read off the body, and a motion state would be
  // written every step for nothing.
  btMotionState* motion = nullptr;
  if (kinematic) {
    if (!body.motionState_) body.motionState_ = std::make_unique<btDefaultMotionState>(pose);
    body.motionState_->setWorldTransform(pose);
    motion = body.motionState_.get();
  }
  // Bullet takes mass 0 as immovable, which suits a kinematic body. A dynamic one gets at least
  // 0.0001, so an authored 0 still moves.
  const float mass = kinematic ? 0.0f : std::max(body.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic && own) shape->calculateLocalInertia(mass, inertia);
  // In Bullet an inertia of zero means that torque cannot turn the body, so one without a collider
  // gets a unit inertia.
  if (!kinematic && !own) inertia = btVector3(1, 1, 1);
  // The first build constructs the body in a slab slot, and the deleter carries the slab so that
  // the slot can be given back. Later builds reuse the object at the same address and replace what
  // depends on the fields.
  if (!body.body_) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion, shape, inertia);
    info.m_startWorldTransform = pose;
    void* slot = bodySlab_.Allocate();
    body.body_ = std::unique_ptr<btRigidBody, Rigidbody::BodyDeleter>(new (slot) btRigidBody(info),
                                                                      Rigidbody::BodyDeleter{&bodySlab_});
  } else {
    body.body_->setMotionState(motion);
    body.body_->setCollisionShape(shape);
    body.body_->setMassProps(mass, inertia);
    body.body_->updateInertiaTensor();
  }
  btRigidBody& rb = *body.body_;
  rb.setWorldTransform(pose);
  // Bullet works out a kinematic body's velocity from the way between this pose and the next. A
  // stale one would read as a sudden fast move.
  rb.setInterpolationWorldTransform(pose);
  rb.setUserPointer(own);
  // The object may have been of another kind before, and Bullet flags a body of mass 0 as static.
  // Left set, that flag would make PairFilter refuse a kinematic body against static colliders.
  int flags =
      rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                 btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (own && own->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  if (own) {
    rb.setFriction(own->friction);
    rb.setRestitution(own->bounciness);
    own->object_ = &rb;
    own->body_ = &body;
    own->syncedVersion_ = t.ChangeVersion();
  }
  rb.setDamping(body.drag, body.angularDrag);
  // A factor of 0 cancels motion along or about that axis: FreezePositionY alone gives the linear
  // factor (1, 0, 1).
  const std::uint32_t c = body.constraints;
  rb.setLinearFactor(
      btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1, (c & FreezePositionZ) ? 0 : 1));
  rb.setAngularFactor(
      btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1, (c & FreezeRotationZ) ? 0 : 1));
  const auto [group, mask] = FilterFor(body.gameObject(), own != nullptr);
  bullet_->world.addRigidBody(&rb, group, mask);
  CountMoving(body.movingLayer_, group);
  // Must come after addRigidBody, which gives a dynamic body the world's gravity; set earlier, the
  // zero for a body without gravity would be overwritten.
  rb.setGravity(body.useGravity && !kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
  if (kinematic) {
    rb.setActivationState(DISABLE_DEACTIVATION);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // Forced, because a body that was kinematic until now still has DISABLE_DEACTIVATION, and the
    // plain setter does not replace that state.
    rb.forceActivationState(ACTIVE_TAG);
    rb.setLinearVelocity(ToBt(body.pendingVelocity_));
    rb.setAngularVelocity(ToBt(body.pendingAngular_));
  }
  // Set before AddJointsOf, since BuildJoint refuses bodies that are not marked as in the world.
  body.inWorld_ = true;
  Insert(simulated_, &body, &Rigidbody::simIndex_);
  body.syncedVersion_ = t.ChangeVersion();
  if (own) ApplyIgnores(*own, &rb, true);
  AddJointsOf(body);
}

// To be called after a collider's shape was changed in place. It refreshes the box, then empties
// the contact manifolds with the touching objects and wakes them. A region limits this to objects
// whose boxes meet it, so bodies elsewhere keep their contacts and stay asleep; null means all of
// them.
void PhysicsWorld::ShapeSwapped(Collider& collider, const Bounds* region) {
  if (!collider.object_) return;
  bullet_->world.updateSingleAabb(collider.object_);
  btDispatcher& dispatcher = bullet_->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* other = nullptr;
    // Bullet may hold the collider on either side of a manifold. If it is on neither, `other`
    // stays null and the manifold is skipped.
    if (manifold->getBody0() == collider.object_) other = manifold->getBody1();
    if (manifold->getBody1() == collider.object_) other = manifold->getBody0();
    if (!other) continue;
    btVector3 lo, hi;
    other->getCollisionShape()->getAabb(other->getWorldTransform(), lo, hi);
    const Bounds box = Bounds::FromMinMax(FromBt(lo), FromBt(hi));
    if (region && !region->Intersects(box)) continue;
    // Stale contact points would hold bodies up over ground that is no longer there.
    manifold->clearManifold();
    const_cast<btCollisionObject*>(other)->activate(true);
  }
}

// ---- joints ----------------------------------------------------------------------------------

void PhysicsWorld::BuildJoint(CharacterJoint& joint) {
  DropJoint(joint);
  Rigidbody* a = joint.gameObject().GetComponent<Rigidbody>();
  Rigidbody* b = joint.connectedBody.Get();
  // Returning here is normal while bodies are still arriving: AddJointsOf tries again each time
  // one of the two enters the world.
  if (!a || !b || !a->inWorld_ || !b->inWorld_ || !joint.IsActiveAndEnabled()) return;
  if (!joint.framesKnown_) {
    // Fixed once, from the pose the two bodies have now: later rebuilds keep the rest pose.
    // The joint's frame in the world, then in each Bullet body's own frame (which a collider's
    // centre may have moved off its object's transform).
    const Transform& ta = a->transform();
    // A cone-twist constraint twists about the x axis of its frame, so the frame is turned until x
    // lies along the authored axis. The default axis (1, 0, 0) needs no turn.
    const Quaternion axisRotation = Quaternion::FromToRotation(Vector3::Right(), joint.axis.Normalized());
    const btTransform world = ToBt(ta.position(), ta.rotation()) * btTransform(ToBt(axisRotation), ToBt(joint.anchor));
    // Both frames describe the same world point. With unrotated bodies at the origin and at (0, 2,
    // 0), no centre offsets and the anchor (0, 1, 0), frame A lies at (0, 1, 0) and frame B at (0,
    // -1, 0).
    const btTransform frameA = a->body_->getWorldTransform().inverse() * world;
    const btTransform frameB = b->body_->getWorldTransform().inverse() * world;
    auto store = [](const btTransform& t, float* out) {
      out[0] = t.getOrigin().x();
      out[1] = t.getOrigin().y();
      out[2] = t.getOrigin().z();
      const btQuaternion q = t.getRotation();
      out[3] = q.x();
      out[4] = q.y();
      out[5] = q.z();
      out[6] = q.w();
    };
    store(frameA, joint.frameA_);
    store(frameB, joint.frameB_);
    joint.framesKnown_ = true;
  }
  auto load = [](const float* in) {
    return btTransform(btQuaternion(in[3], in[4], in[5], in[6]), btVector3(in[0], in[1], in[2]));
  };
  auto cone = std::make_unique<btConeTwistConstraint>(*a->body_, *b->body_, load(joint.frameA_), load(joint.frameB_));
  // Equal swing spans on both axes make the cone round. The default of 40 degrees becomes about
  // 0.698 radians.
  const float swing = joint.swingLimit * kDeg2Rad;
  cone->setLimit(swing, swing, joint.twistLimit * kDeg2Rad);
  // The second argument turns off collision between the two linked bodies. The world keeps only
  // the raw pointer, while the joint owns the constraint.
  bullet_->world.addConstraint(cone.get(), true);
  joint.constraint_ = std::move(cone);
}

// Leaves the world before it is freed, and does nothing for a joint without a constraint. The
// stored frames remain for the next build.
void PhysicsWorld::DropJoint(CharacterJoint& joint) {
  if (!joint.constraint_) return;
  bullet_->world.removeConstraint(joint.constraint_.get());
  joint.constraint_.reset();
}

// A body takes part in joints on its own object and in joints elsewhere that name it;
// jointsByConnected_ finds the second kind without a search through all joints. A joint that
// connects a body to itself would appear twice, which does no harm because building and dropping
// both check constraint_.
std::vector<CharacterJoint*> PhysicsWorld::JointsOf(Rigidbody& body) {
  std::vector<CharacterJoint*> found;
  for (CharacterJoint* joint : body.gameObject().GetComponents<CharacterJoint>())
    if (joint->world_ == this) found.push_back(joint);
  if (auto it = jointsByConnected_.find(body.Id()); it != jointsByConnected_.end())
    found.insert(found.end(), it->second.begin(), it->second.end());
  return found;
}

// Called when a body enters the world. Joints whose other body is still outside stay unbuilt until
// that one arrives.
void PhysicsWorld::AddJointsOf(Rigidbody& body) {
  for (CharacterJoint* joint : JointsOf(body))
    if (!joint->constraint_) BuildJoint(*joint);
}

void PhysicsWorld::RemoveJointsOf(Rigidbody& body) {
  for (CharacterJoint* joint : JointsOf(body)) DropJoint(*joint);
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::SyncScale(Collider& collider) {
  // Rescales the existing shape in place when the scale has changed, which is cheaper than a
  // rebuild. It needs a collider that has a shape and an object, as PrepareStep's followers and
  // the own colliders of simulated bodies do.
  const Vector3 scale = collider.transform().lossyScale();
  if (scale == collider.appliedScale_) return;
  collider.appliedScale_ = scale;
  collider.appliedOffset_ = Vector3::Scale(collider.ShapeCentre(), scale);
  collider.shape_->setLocalScaling(ToBt(scale));
  Rigidbody* body = collider.body_;
  // Inertia depends on size, so it is worked out again, but only if this collider is the one that
  // gives a dynamic body its shape. Followers add nothing to a body's inertia.
  if (body && collider.object_ == body->body_.get() && !body->isKinematic_) {
    btVector3 inertia;
    collider.object_->getCollisionShape()->calculateLocalInertia(body->mass, inertia);
    body->body_->setMassProps(body->mass, inertia);
  }
  bullet_->world.updateSingleAabb(collider.object_);
}

// A body's own object first, then (once that has arrived) its transform and Bullet body.
void PhysicsWorld::PrefetchBodyAhead(const std::vector<Rigidbody*>& bodies, std::size_t i) {
  if (i + kPrefetchAhead < bodies.size()) PrefetchWhole(bodies[i + kPrefetchAhead]);
  if (i + kPrefetchAhead / 2 < bodies.size()) {
    const Rigidbody* soon = bodies[i + kPrefetchAhead / 2];
    Prefetch(&soon->transform(), 2);
    if (soon->body_) Prefetch(soon->body_.get(), 2);
  }
}

// The version test keeps untouched bodies cheap. SyncTransformsOut notes the version after it
// writes, so a pose that came from Bullet does not return here as a move made by the game.
void PhysicsWorld::SyncPoseIn(Rigidbody& body) {
  const Transform& t = body.transform();
  if (t.ChangeVersion() == body.syncedVersion_) return;
  body.syncedVersion_ = t.ChangeVersion();
  // Comes before BodyPose, which uses the offset that SyncScale refreshes.
  if (Collider* own = body.ownCollider_) SyncScale(*own);
  const btTransform pose = BodyPose(body);
  btRigidBody& rb = *body.body_;
  // A kinematic body gets its pose through the motion state, so that Bullet sees a movement with a
  // velocity. A dynamic one is simply placed there, keeps its velocity and is woken.
  if (body.isKinematic_) {
    body.motionState_->setWorldTransform(pose);
  } else {
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.activate(true);
  }
}

// Passes on what was gathered since the last step and then clears it, so each push counts once.
// With mass 2, an impulse of 10 adds 5 to the speed at once, while a force of 10 over a step of
// 0.02 s adds 0.1. Zero values are skipped because applying them would wake a sleeping body.
void PhysicsWorld::ApplyPendingForces(Rigidbody& body) {
  if (body.isKinematic_) return;
  btRigidBody& rb = *body.body_;
  if (!(body.force_ == Vector3::Zero())) {
    rb.applyCentralForce(ToBt(body.force_));
    rb.activate(true);
  }
  if (!(body.impulse_ == Vector3::Zero())) {
    rb.applyCentralImpulse(ToBt(body.impulse_));
    rb.activate(true);
  }
  body.force_ = body.impulse_ = Vector3::Zero();
}

void PhysicsWorld::PrepareStep() {
  // One pass over the bodies for both: a pass over thousands of them costs a cache miss each.
  // Only what is in the Bullet world: most crowd bones wait outside it while the crowd walks.
  for (std::size_t i = 0; i < simulated_.size(); ++i) {
    PrefetchBodyAhead(simulated_, i);
    Rigidbody& body = *simulated_[i];
    SyncPoseIn(body);
    ApplyPendingForces(body);
  }
  // Followers include static colliders, so one that the game moves is carried along here too.
  // Scale comes before pose, as PoseOf uses the scaled offset, and the box is updated by hand
  // because Bullet does not refresh those of static objects.
  for (Collider* collider : followers_) {
    const Transform& t = collider->transform();
    if (t.ChangeVersion() == collider->syncedVersion_) continue;
    collider->syncedVersion_ = t.ChangeVersion();
    SyncScale(*collider);
    collider->ownObject_->setWorldTransform(PoseOf(*collider));
    bullet_->world.updateSingleAabb(collider->ownObject_.get());
  }
}

// Writes back only what Bullet may have moved: kinematic bodies are led by their transforms, and
// sleeping ones have stayed put.
void PhysicsWorld::SyncTransformsOut() {
  for (std::size_t i = 0; i < simulated_.size(); ++i) {
    PrefetchBodyAhead(simulated_, i);
    Rigidbody* body = simulated_[i];
    if (body->isKinematic_) continue;
    btRigidBody& rb = *body->body_;
    if (!rb.isActive()) continue;
    // Steps back from the shape's centre to the object's origin. A body at (4, 0, 0) turned 180
    // degrees about y, with offset (1, 0, 0), gives (5, 0, 0).
    const btTransform pose = body->ownCollider_
                                 ? rb.getWorldTransform() * btTransform(btQuaternion::getIdentity(),
                                                                        -ToBt(body->ownCollider_->appliedOffset_))
                                 : rb.getWorldTransform();
    Transform& t = body->transform();
    const Vector3 position = FromBt(pose.getOrigin());
    const Quaternion rotation = FromBt(pose.getRotation());
    // A body that did not move leaves its transform (and its change flag) alone.
    const Quaternion current = t.rotation();
    if (position == t.position() && rotation.x == current.x && rotation.y == current.y && rotation.z == current.z &&
        rotation.w == current.w)
      continue;
    t.SetPositionAndRotation(position, rotation);
    // Without this SyncPoseIn would take the new pose for a move by the game, and would place and
    // wake the body at every step.
    body->syncedVersion_ = t.ChangeVersion();
  }
}

// Reduces the manifolds to one contact for each touching pair, with the mean point and the mean
// direction of its normals. The result is sorted by key, which Dispatch depends on.
void PhysicsWorld::CollectContacts(std::vector<Contact>& out) const {
  out.clear();
  const btDispatcher& dispatcher = bullet_->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = const_cast<btDispatcher&>(dispatcher).getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    Collider* a = ColliderOf(manifold->getBody0());
    Collider* b = ColliderOf(manifold->getBody1());
    // A body without a collider has no one to report to.
    if (!a || !b) continue;
    btVector3 sum(0, 0, 0);
    btVector3 normal(0, 0, 0);
    int touching = 0;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      // Bullet also keeps points that are close but still apart. Only a distance of 0 or less
      // counts as touching.
      if (point.getDistance() > 0.0f) continue;
      sum += point.getPositionWorldOnB();
      normal += point.m_normalWorldOnB;
      ++touching;
    }
    if (touching == 0) continue;
    Contact contact;
    // The smaller id goes first, so a pair has the same key at every step in whatever order Bullet
    // lists it. Bullet's normal points from its second body towards its first; flipping it along
    // with the ids makes it always point from key.b towards key.a.
    const bool swap = b->Id() < a->Id();
    contact.key = swap ? PairKey{b->Id(), a->Id()} : PairKey{a->Id(), b->Id()};
    contact.trigger = IsTrigger(manifold->getBody0()) || IsTrigger(manifold->getBody1());
    contact.point = FromBt(sum / static_cast<btScalar>(touching));
    contact.normal = FromBt(normal.normalized()) * (swap ? -1.0f : 1.0f);
    out.push_back(contact);
  }
  std::sort(out.begin(), out.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
  // Two colliders can share more than one manifold; sorting has put equal keys side by side, and
  // one of them is kept.
  out.erase(std::unique(out.begin(), out.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
            out.end());
}

// Calls the hooks of one side. The receivers are gathered first and held as Refs, because a hook
// may add or destroy components while the calls go on.
void PhysicsWorld::Deliver(Collider& to, Collider& other, bool trigger, Phase phase, const Collision& collision) {
  GameObject& object = to.gameObject();
  if (!(trigger ? object.HasTriggerHooks() : object.HasCollisionHooks())) return;
  // Most contacts have no receiver and the rest a few: no allocation per contact and step.
  constexpr std::size_t kInline = 8;
  std::array<Ref<Behaviour>, kInline> nearby;
  std::vector<Ref<Behaviour>> more;
  std::size_t count = 0;
  for (const auto& component : object.components()) {
    const TypeInfo& type = component->Type();
    if (!(trigger ? type.hasTriggerHooks : type.hasCollisionHooks) || !component->IsActiveAndEnabled()) continue;
    // The first eight fit in the array and later ones go to the vector, so the ninth, with count
    // 8, is more[0].
    if (count < kInline)
      nearby[count] = static_cast<Behaviour*>(component.get());
    else
      more.emplace_back(static_cast<Behaviour*>(component.get()));
    ++count;
  }
  if (count == 0) return;
  Ref<Collider> otherRef = other;
  for (std::size_t i = 0; i < count; ++i) {
    // Each Ref is looked up just before its call. A behaviour that an earlier hook destroyed or
    // disabled is passed over, and once the other collider is gone no further hook is called.
    Behaviour* behaviour = (i < kInline ? nearby[i] : more[i - kInline]).Get();
    Collider* against = otherRef.Get();
    if (!behaviour || !against || !behaviour->IsActiveAndEnabled()) continue;
    if (trigger) {
      if (phase == Phase::Enter) behaviour->OnTriggerEnter(*against);
      if (phase == Phase::Stay) behaviour->OnTriggerStay(*against);
      if (phase == Phase::Exit) behaviour->OnTriggerExit(*against);
    } else {
      if (phase == Phase::Enter) behaviour->OnCollisionEnter(collision);
      if (phase == Phase::Stay) behaviour->OnCollisionStay(collision);
      if (phase == Phase::Exit) behaviour->OnCollisionExit(collision);
    }
  }
}

// With keys in rising order, last step's pairs {A, B} and this step's {B, C} give exit A, stay B,
// enter C. Both lists must be sorted by the same order, or a lasting pair would come out as an
// exit and an enter.
void PhysicsWorld::Dispatch(std::vector<Contact>& current) {
  // Merge the sorted lists of the last step and this one: enter, stay, exit.
  std::vector<std::pair<Contact, Phase>>& events = events_;
  events.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < previous_.size() || j < current.size()) {
    if (j == current.size() || (i < previous_.size() && previous_[i].key < current[j].key)) {
      events.emplace_back(previous_[i++], Phase::Exit);
    } else if (i == previous_.size() || current[j].key < previous_[i].key) {
      events.emplace_back(current[j++], Phase::Enter);
    } else {
      events.emplace_back(current[j], Phase::Stay);
      ++i;
      ++j;
    }
  }
  // Swapped before any hook runs, so that a hook which removes a collider has its pairs struck
  // from the list the next step compares with. `current` gets the old storage for reuse.
  previous_.swap(current);
  for (const auto& [contact, phase] : events) {
    // Looked up for each event, since a hook of an earlier one may have destroyed either collider.
    // After the first delivery both are looked up again for the same reason.
    auto* a = static_cast<Collider*>(ResolveObject(contact.key.a));
    auto* b = static_cast<Collider*>(ResolveObject(contact.key.b));
    if (!a || !b) continue;
    Ref<Collider> refB = b;
    Deliver(*a, *b, contact.trigger, phase, Collision{b, contact.point, contact.normal});
    a = static_cast<Collider*>(ResolveObject(contact.key.a));
    b = refB.Get();
    if (!a || !b) continue;
    // The second side gets the opposite normal, so for each receiver it points from the other
    // collider towards itself.
    Deliver(*b, *a, contact.trigger, phase, Collision{a, contact.point, -contact.normal});
  }
}

// The slot remembers the layer that was counted, so UncountMoving takes away the right one even if
// the object has changed layer since.
void PhysicsWorld::CountMoving(std::int8_t& slot, int group) {
  if (group == 0) return;  // no shape: nothing a query finds
  const int layer = std::countr_zero(static_cast<std::uint32_t>(group));
  slot = static_cast<std::int8_t>(layer);
  ++movingPerLayer_[static_cast<std::size_t>(layer)];
  movingLayers_ |= 1u << layer;
}

// A slot of -1 means not counted, which makes a repeated call harmless. The layer's bit goes out
// with its last moving object.
void PhysicsWorld::UncountMoving(std::int8_t& slot) {
  if (slot < 0) return;
  if (--movingPerLayer_[static_cast<std::size_t>(slot)] == 0) movingLayers_ &= ~(1u << slot);
  slot = -1;
}

// remove_if keeps the order of the remaining pairs, so the list stays sorted for the merge in
// Dispatch.
void PhysicsWorld::ForgetPairsOf(const Collider& collider) {
  const ObjectId id = collider.Id();
  previous_.erase(std::remove_if(previous_.begin(), previous_.end(),
                                 [&](const Contact& c) { return c.key.a == id || c.key.b == id; }),
                  previous_.end());
}

void PhysicsWorld::OnPhase(FramePhase phase, World& world) {
  if (phase != FramePhase::FixedStep) return;
  Flush();
  PrepareStep();
  // With 0 substeps Bullet advances once by exactly the given time and keeps no clock of its own.
  bullet_->world.stepSimulation(world.time().fixedDeltaTime, 0);
  ++steps_;
  // Poses go out before contacts are dispatched, so the hooks see transforms as they are after the
  // step.
  SyncTransformsOut();
  CollectContacts(contacts_);
  Dispatch(contacts_);
}

void PhysicsWorld::OnSceneUnloaded(World&) {
  // A reused Bullet world drifts; a fresh one repeats exactly. Survivors are put back.
  std::vector<Collider*> colliders = colliders_;
  std::vector<Rigidbody*> bodies = bodies_;
  std::vector<CharacterJoint*> joints = joints_;
  // Everything leaves the old world while it still exists. Colliders let go of their objects
  // before body_ is freed, because detaching one still touches the btRigidBody.
  for (CharacterJoint* joint : joints) DropJoint(*joint);
  for (Rigidbody* body : bodies) RemoveBodyFromWorld(*body);
  for (Collider* collider : colliders) RemoveColliderObject(*collider);
  // Given back last to first, so that the bodies made again in order take their slots in order.
  for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) (*it)->body_.reset();
  // Pairs that still touch after the change are therefore reported as entering again.
  previous_.clear();
  bullet_.reset();
  CreateBulletWorld();
  // The survivors are built at the next Flush. Bodies get back the velocities saved on removal,
  // and each joint returns once both its bodies are in.
  for (Collider* collider : colliders) MarkDirty(*collider);
  for (Rigidbody* body : bodies) MarkDirty(*body);
}

// ---- queries ---------------------------------------------------------------------------------

void PhysicsWorld::SphereCandidates(const btVector3& lo, const btVector3& hi, std::uint32_t layerMask,
                                    bool includeTriggers, std::vector<const btCollisionObject*>& out) {
  // Tests boxes only, so the result can hold objects that the sphere itself misses; callers go on
  // to SphereTouches.
  out.clear();
  // If no wanted layer has anything that moves, scanning the static lists finds the same objects
  // without walking the broadphase. `layers &= layers - 1` clears the lowest set bit, so 0b1010
  // visits layer 1, then layer 3.
  if ((layerMask & movingLayers_) == 0) {
    // The broadphase box of each static collider is the one the broadphase itself would test.
    for (std::uint32_t layers = layerMask & staticLayers_; layers != 0; layers &= layers - 1)
      for (const Collider* collider : staticsByLayer_[static_cast<std::size_t>(std::countr_zero(layers))]) {
        const btCollisionObject* object = collider->ownObject_.get();
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (proxy && (includeTriggers || !IsTrigger(object)) &&
            TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax))
          out.push_back(object);
      }
    return;
  }
  struct Candidates final : btBroadphaseAabbCallback {
    std::uint32_t mask = 0;
    bool triggers = false;
    std::vector<const btCollisionObject*>* objects = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if ((static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) && ColliderOf(object) &&
          (triggers || !IsTrigger(object)))
        objects->push_back(object);
      // Returning true keeps the walk going through the remaining boxes.
      return true;
    }
  } candidates;
  candidates.mask = layerMask;
  candidates.triggers = includeTriggers;
  candidates.objects = &out;
  bullet_->broadphase.aabbTest(lo, hi, candidates);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                                   bool includeTriggers) {
  // Queries see the bodies where the last step left them (moved transforms reach Bullet at the
  // next step), as they would on any engine that does not sync on every query: syncing here made
  // a crowd's ground checks cost the square of the crowd.
  Flush();
  const btVector3 c = ToBt(center);
  const btVector3 extent(radius, radius, radius);
  // Both sphere queries use candidates_ as scratch space, so one must finish before another
  // starts.
  SphereCandidates(c - extent, c + extent, layerMask, includeTriggers, candidates_);
  std::vector<Collider*> found;
  for (const btCollisionObject* object : candidates_)
    if (SphereTouches(*object, c, radius, bullet_->world)) found.push_back(ColliderOf(object));
  // Sorting by id makes the result independent of the order in which the search met the objects.
  std::sort(found.begin(), found.end(), [](Collider* x, Collider* y) { return x->Id() < y->Id(); });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// The same search as OverlapSphere, but it stops at the first hit and builds no list.
bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask, bool includeTriggers) {
  Flush();
  const btVector3 c = ToBt(center);
  const btVector3 extent(radius, radius, radius);
  SphereCandidates(c - extent, c + extent, layerMask, includeTriggers, candidates_);
  for (const btCollisionObject* object : candidates_)
    if (SphereTouches(*object, c, radius, bullet_->world)) return true;
  return false;
}

// Kinematic bodies are left out because they never sleep and would count every time.
std::size_t PhysicsWorld::AwakeBodyCount() const {
  std::size_t awake = 0;
  for (const Rigidbody* body : simulated_)
    if (!body->isKinematic_ && body->body_->isActive()) ++awake;
  return awake;
}

// Folds position, rotation and linear velocity of the bodies in the Bullet world into one number,
// for comparing two runs. Angular velocity is not part of it. The order of simulated_ matters, so
// equal poses reached through a different history of adding and removing bodies can give different
// hashes.
std::uint64_t PhysicsWorld::StateHash() const {
  std::uint64_t h = 1469598103934665603ull;
  for (const Rigidbody* body : simulated_) {
    const btTransform& t = body->body_->getWorldTransform();
    const btVector3 v = body->body_->getLinearVelocity();
    const btQuaternion q = t.getRotation();
    for (float f :
         {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z(), q.x(), q.y(), q.z(), q.w(), v.x(), v.y(), v.z()})
      h = Mix(h, f);
  }
  return h;
}

}  // namespace sk
