/*
 * Treats the local position, rotation and scale as the truth and derives world values from them on
 * demand. Setters write a local value and call MarkChanged, which marks this transform and its
 * descendants stale; a later read rebuilds the caches, asking the parent first. To avoid walking
 * the same subtree on every change, MarkChanged skips descendants nobody has read since the last
 * walk, and readers call Observe to end that shortcut.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {

// Takes over only the local pose. The copy starts without parent or children, with stale caches
// and hasChanged_ set.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

// Because of the shortcut, a descendant's version tells that something changed, not how often:
// three moves of a parent with no reads in between raise its own version by three but a child's by
// one at most.
void Transform::MarkChanged() {
  hasChanged_ = true;
  ++changeVersion_;
  worldDirty_ = true;
  inverseDirty_ = true;
  if (subtreeUntouched_) return;  // stale already, and nobody holds a version of theirs
  for (Transform* child : children_) child->MarkChanged();
  subtreeUntouched_ = true;
}

// Stopping at the first cleared flag relies on the flags above it being clear too. MarkChanged
// keeps to this by setting a transform's flag only after those of its children.
void Transform::Observe() const {
  for (const Transform* p = parent_; p && p->subtreeUntouched_; p = p->parent_) p->subtreeUntouched_ = false;
}

void Transform::SetHasChanged(bool changed) {
  // Without this, the next change of an ancestor could skip this transform and leave the flag
  // down.
  if (!changed) Observe();
  hasChanged_ = changed;
}

void Transform::UpdateWorldCache() const {
  if (!worldDirty_) return;
  // Once the cache is fresh, a later change above must reach this transform to mark it stale
  // again. A cache that is still fresh was observed when it was built, so the early return may
  // skip this.
  Observe();
  const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  if (parent_) {
    localToWorld_ = parent_->localToWorldMatrix() * local;
    worldRotation_ = (parent_->rotation() * localRotation_).Normalized();
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateWorldCache();
  return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
  // The inverse has its own flag, so transforms asked only for their world matrix do not pay for
  // inverting it.
  if (inverseDirty_ || worldDirty_) {
    Observe();
    worldToLocal_ = localToWorldMatrix().Inverse();
    inverseDirty_ = false;
  }
  return worldToLocal_;
}

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  const Matrix4x4& m = localToWorldMatrix();
  return {m.m[12], m.m[13], m.m[14]};
}

void Transform::SetPosition(const Vector3& position) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  UpdateWorldCache();
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
  SetLocalRotation(parent_ ? (parent_->rotation().Inverse() * rotation).Normalized() : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

// Multiplies scales per axis and ignores rotations between the levels, so under a rotated parent
// with uneven scale it is only an approximation. It is not cached and climbs to the root on each
// call.
Vector3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  return Vector3::Scale(parent_->lossyScale(), localScale_);
}

void Transform::SetLocalPosition(const Vector3& position) {
  localPosition_ = position;
  MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  localRotation_ = rotation;
  MarkChanged();
}

void Transform::SetLocalScale(const Vector3& scale) {
  localScale_ = scale;
  MarkChanged();
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return worldToLocalMatrix().MultiplyPoint3x4(world);
}

void Transform::Translate(const Vector3& delta, Space space) {
  // TransformDirection applies rotation but no scale, so a Self delta of length 2 moves 2 world
  // units even under a scaled parent.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
  const Quaternion delta = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation((localRotation_ * delta).Normalized());
  else
    SetRotation((delta * rotation()).Normalized());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
  const Vector3 direction = worldTarget - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (direction.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("Transform.GetChild: index " + std::to_string(index) + " out of range on '" + name() + "'");
    return nullptr;
  }
  return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Takes the first child with a matching name at each level and does not backtrack: with two
// children "A" of which only the second holds "B", "A/B" gives null. An empty path gives this
// transform itself.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : current->children_)
      if (child->name() == part) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// Leaves the caches and the change flags alone, so the caller has to mark the change. The
// remaining siblings keep their order.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the transform itself, so this also refuses making it its own parent. A cycle
  // would keep root() from ending.
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("Transform.SetParent: '" + parent->name() + "' is inside '" + name() + "'; not reparented");
    return;
  }
  if (parent && &parent->world() != &world()) {
    Log::Error("Transform.SetParent: '" + name() + "' and '" + parent->name() + "' live in different worlds");
    return;
  }
  // World values depend on the old parent, so they must be read before Reparent changes it.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();

  world().Reparent(gameObject(), parent ? &parent->gameObject() : nullptr);

  if (worldPositionStays) {
    // Written directly rather than through the setters, so the whole move counts as one change.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * worldRotation).Normalized() : worldRotation;
    const Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::One();
    // A parent scale of 0 on an axis cannot be undone, so the local scale becomes 0 there; world
    // scale 2 under parent scale 4 gives 0.5.
    auto safeDivide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    localScale_ = {safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                   safeDivide(worldScale.z, parentScale.z)};
  }
  // Needed even when the local values were kept, since they mean a different world pose under the
  // new parent.
  MarkChanged();
}

}  // namespace sk
