/*
 * Builds the TypeInfo of a component type from what the compiler knows about T, on the first
 * TypeOf<T>() call. The result lives in a function-local static, so references and pointers to it
 * stay valid and later changes to it are seen through all of them.
 */
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeInfo.h"

namespace sk {

namespace detail {

template <class T>
TypeInfo MakeTypeInfo() {
  TypeInfo info;
  info.name = DemangledName(typeid(T).name());
  if constexpr (std::is_default_constructible_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (std::is_copy_constructible_v<T>)
    info.clone = [](const Component& original) {
      // The cast is unchecked, so `original` must really be a T; World::CloneTree takes `clone`
      // from the component's own Type().
      return std::unique_ptr<Component>(new T(static_cast<const T&>(original)));
    };
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    // A type that does not override a frame hook keeps Behaviour's member pointer type.
    using Hook = void (Behaviour::*)();
    info.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), Hook>;
    // If T or a base between it and Behaviour declares Update, &T::Update is a member pointer of
    // that class, not of Behaviour, so the types differ and the flag is true.
    info.hasUpdate = !std::is_same_v<decltype(&T::Update), Hook>;
    info.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), Hook>;
    using TriggerHook = void (Behaviour::*)(Collider&);
    info.hasTriggerHooks = !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                           !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
                           !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>;
    using CollisionHook = void (Behaviour::*)(const Collision&);
    info.hasCollisionHooks = !std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook> ||
                             !std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook> ||
                             !std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>;
  }
  return info;
}

}  // namespace detail

// The one TypeInfo of a component type. Registration (content) fills in name, order, fields.
template <class T>
TypeInfo& TypeOf() {
  static TypeInfo info = detail::MakeTypeInfo<T>();
  return info;
}

}  // namespace sk
