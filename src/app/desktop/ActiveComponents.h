#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistration.h"
#include "platform/core/World.h"

#include <concepts>
#include <type_traits>

namespace sk::desktop {

// Calls `visit(T&)` for each component of exactly type T on an active object that is not being
// destroyed, in hierarchy order (parents before children). `visit` may return false to skip the
// object's children. The type is matched by its type record, not by dynamic_cast: with a big
// crowd the front end's searches were mostly failed casts, paid every frame. A subclass of T is
// not found, so use it for the engine's leaf types only. With a const World, T is const.
template <class T, class W, class Visit>
  requires std::same_as<std::remove_const_t<W>, World>
void ForEachActive(W& world, Visit&& visit) {
  using Found = std::conditional_t<std::is_const_v<W>, const T, T>;
  const TypeInfo* wanted = &TypeOf<T>();
  const auto walk = [&](const auto& self, const GameObject& object) -> void {
    if (!object.activeInHierarchy() || object.IsDestroyPending()) return;
    bool descend = true;
    for (const auto& component : object.components()) {
      if (&component->Type() != wanted || component->IsDestroyPending()) continue;
      if constexpr (std::is_same_v<decltype(visit(std::declval<Found&>())), bool>) {
        descend = visit(static_cast<Found&>(*component)) && descend;
      } else {
        visit(static_cast<Found&>(*component));
      }
    }
    if (descend)
      for (const Transform* child : object.transform().children()) self(self, child->gameObject());
  };
  for (const GameObject* root : world.Roots()) walk(walk, *root);
}

}  // namespace sk::desktop
