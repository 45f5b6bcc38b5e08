#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/math/Matrix4x4.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector3.h"

namespace sk {

enum class Space { World, Self };

// Position, rotation and scale of a game object, relative to its parent. World values are
// cached and recomputed when the transform or an ancestor changes. Every change raises
// `hasChanged` (cleared by whoever watches it) on the transform and all its descendants.
class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& other);

  // World space.
  Vector3 position() const;
  void SetPosition(const Vector3& position);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& rotation);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

  // Relative to the parent.
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& position);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& rotation);
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& scale);

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  const Matrix4x4& localToWorldMatrix() const;
  const Matrix4x4& worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return rotation().Inverse() * world; }

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::Up());

  // Hierarchy. Children are kept in the order they were attached.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  Transform* Find(std::string_view pathOrName) const;  // "A/B" below this transform, active or not
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;

  // Whether the world pose changed since the flag was last cleared; a new transform has.
  bool hasChanged() const { return hasChanged_; }
  void SetHasChanged(bool changed);
  // Counts every change of this transform's world pose (physics uses it to sync bodies).
  std::uint64_t ChangeVersion() const {
    Observe();
    return changeVersion_;
  }

 private:
  friend class GameObject;
  friend class World;

  void MarkChanged();
  // This transform's state is read: the subtrees of its ancestors are no longer untouched.
  void Observe() const;
  void UpdateWorldCache() const;
  void DetachFromParent();

  Vector3 localPosition_ = Vector3::Zero();
  Quaternion localRotation_ = Quaternion::Identity();
  Vector3 localScale_ = Vector3::One();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t changeVersion_ = 0;
  bool hasChanged_ = true;
  // Every descendant is marked changed and nothing read any of them since: a change here need
  // not walk them again. A moving crowd member's children cost a cache miss each per step.
  mutable bool subtreeUntouched_ = false;

  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;  // a parent of many children is asked for it by each
  mutable Matrix4x4 localToWorld_ = Matrix4x4::Identity();
  mutable Matrix4x4 worldToLocal_ = Matrix4x4::Identity();
  mutable Quaternion worldRotation_ = Quaternion::Identity();
};

}  // namespace sk
