#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistration.h"

namespace sk {

class World;

// A node of the scene: name, tag, layer, active flag, a transform and components.
// Owned by its world; hold it by Ref<GameObject>, never by pointer across frames.
class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  Transform& transform() const { return *transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Enables or disables the object and, through it, its whole subtree.
  void SetActive(bool active);
  bool IsTemplate() const { return isTemplate_; }
  bool IsDestroyPending() const { return destroyPending_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Depth-first, this object first. Inactive objects are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  Component& AddComponentOfType(const TypeInfo& type);  // content loader; type must be creatable
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Whether any component here overrides a trigger (or collision) callback, enabled or not: the
  // physics delivers nothing to the others without looking at each of their components.
  bool HasTriggerHooks() const { return triggerHooks_ > 0; }
  bool HasCollisionHooks() const { return collisionHooks_ > 0; }

 private:
  friend class World;
  friend class Transform;

  Component& AttachComponent(std::unique_ptr<Component> component, const TypeInfo& type);
  void CountHooks(const TypeInfo& type, int change);

  // What every frame reads first, together; names and the component list after.
  World* world_;
  Transform* transform_ = nullptr;
  int layer_ = 0;
  int triggerHooks_ = 0;    // components whose type has trigger callbacks
  int collisionHooks_ = 0;  // and collision callbacks
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool persistent_ = false;
  bool destroyPending_ = false;
  std::size_t storageIndex_ = 0;
  std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
  std::string name_;
  std::string tag_ = "Untagged";
};

// Scene references may point at objects already destroyed; these treat a gone object as hidden.
inline void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}
inline bool IsShown(const Ref<GameObject>& object) {
  const GameObject* o = object.Get();
  return o && o->activeSelf();
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  return static_cast<T&>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...), TypeOf<T>()));
}

namespace detail {

// The component as a T, or null. A failed dynamic_cast compares type names letter by letter at
// every level of the hierarchy, and the crowd asks for its components thousands of times a
// frame: the answer is kept per component type (per thread, as scenes load on a worker).
template <class T>
T* As(Component& component) {
  if constexpr (std::is_base_of_v<Component, T>) {
    const TypeInfo* type = component.TypeRecord();
    if (!type) return dynamic_cast<T*>(&component);
    thread_local std::vector<std::int8_t> known;  // by type index: 0 not asked yet, 1 a T, -1 not
    const std::size_t i = type->index;
    if (i < known.size() && known[i] != 0) return known[i] > 0 ? static_cast<T*>(&component) : nullptr;
    T* typed = dynamic_cast<T*>(&component);
    if (i >= known.size()) known.resize(i + 1, 0);
    known[i] = typed ? 1 : -1;
    return typed;
  } else {
    return dynamic_cast<T*>(&component);
  }
}

}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& component : components_)
    if (T* typed = detail::As<T>(*component); typed && !component->IsDestroyPending()) return typed;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components_)
    if (T* typed = detail::As<T>(*component); typed && !component->IsDestroyPending()) found.push_back(typed);
  return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const Transform* child : transform_->children())
    if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return found;
  for (T* own : GetComponents<T>()) found.push_back(own);
  for (const Transform* child : transform_->children())
    for (T* below : child->gameObject().GetComponentsInChildren<T>(includeInactive)) found.push_back(below);
  return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* found = t->gameObject().GetComponent<T>()) return found;
  return nullptr;
}

}  // namespace sk
