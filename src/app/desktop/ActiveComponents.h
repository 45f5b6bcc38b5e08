#pragma once

#include <concepts>
#include <type_traits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistration.h"
#include "platform/core/World.h"

namespace sk::desktop {

// Calls `visit(component)` for each component, not being destroyed, of an active object that is
// not being destroyed, in hierarchy order (parents before children). `visit` may return false to
// skip the object's children. Inactive subtrees are skipped whole. With a const World, the
// components are const.
template <class W, class Visit>
  requires std::same_as<std::remove_const_t<W>, World>
void ForEachActiveComponent(W& world, Visit&& visit) {
  using Found = std::conditional_t<std::is_const_v<W>, const Component, Component>;
  const auto walk = [&](const auto& self, const GameObject& object) -> void {
    if (!object.activeInHierarchy() || object.IsDestroyPending()) return;
    bool descend = true;
    for (const auto& component : object.components()) {
      if (component->IsDestroyPending()) continue;
      Found& found = *component;
      if constexpr (std::is_same_v<decltype(visit(found)), bool>)
        descend = visit(found) && descend;
      else
        visit(found);
    }
    if (descend)
      for (const Transform* child : object.transform().children()) self(self, child->gameObject());
  };
  for (const GameObject* root : world.Roots()) walk(walk, *root);
}

// The component as exactly type T, or null. Matched by its type record, not by dynamic_cast:
// with a big crowd the front end's searches were mostly failed casts, paid every frame. A
// subclass of T does not match, so use it for the engine's leaf types only.
template <class T, class C>
  requires std::same_as<std::remove_const_t<C>, Component>
auto* Exactly(C& component) {
  using Out = std::conditional_t<std::is_const_v<C>, const T, T>;
  return &component.Type() == &TypeOf<T>() ? static_cast<Out*>(&component) : nullptr;
}

}  // namespace sk::desktop
