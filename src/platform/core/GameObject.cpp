/*
 * Builds game objects and attaches their components. Both ways of adding a component end in
 * AttachComponent, which binds it, takes ownership, updates the hook counts and then tells the
 * world.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  auto transform = std::make_unique<Transform>();
  transform_ = transform.get();
  transform->BindTo(*this);
  transform->type_ = &TypeOf<Transform>();
  // Added directly, so the transform is components_[0] and OnComponentAttached is not called for
  // it.
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Set before RefreshActive, which is handed only the object.
  activeSelf_ = active;
  world_->RefreshActive(*this);
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> component, const TypeInfo& type) {
  component->BindTo(*this);
  component->type_ = &type;
  // Taken before the move below empties the pointer; the component itself stays where it is.
  Component& attached = *component;
  components_.push_back(std::move(component));
  CountHooks(type, 1);
  world_->OnComponentAttached(attached);
  return attached;
}

void GameObject::CountHooks(const TypeInfo& type, int change) {
  if (type.hasTriggerHooks) triggerHooks_ += change;
  if (type.hasCollisionHooks) collisionHooks_ += change;
}

Component& GameObject::AddComponentOfType(const TypeInfo& type) {
  if (!type.create) {
    Log::Error("AddComponent: type '" + type.name + "' cannot be created from content");
    std::abort();
  }
  return AttachComponent(type.create(), type);
}

}  // namespace sk
