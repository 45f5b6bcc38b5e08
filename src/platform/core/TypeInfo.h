#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ObjectId.h"

namespace sk {

class Component;

// Maps handles of a cloned tree's originals to their copies (instantiate from a template).
class RefRemapper {
 public:
  virtual ~RefRemapper() = default;
  virtual ObjectId Map(ObjectId original) const = 0;
};

// An operation that content can call by name (animation clip events, button clicks).
struct MethodInfo {
  std::string name;
  std::function<void(Component&, int)> call;
  bool takesInt = false;
};

// Numbers component types for quick lookup tables; thread-safe.
inline std::uint32_t NextTypeIndex() {
  static std::atomic<std::uint32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// What the engine knows about one component type. One per C++ type, made by TypeOf<T>().
struct TypeInfo {
  std::uint32_t index = NextTypeIndex();  // small and dense, for lookup tables
  std::string name;
  int executionOrder = 0;  // lower runs first in lifecycle and update passes
  bool hasFixedUpdate = false;
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  bool hasTriggerHooks = false;                                       // overrides an OnTrigger callback
  bool hasCollisionHooks = false;                                     // overrides an OnCollision callback
  std::function<std::unique_ptr<Component>()> create;                 // null: not default-constructible
  std::function<std::unique_ptr<Component>(const Component&)> clone;  // copies every field
  std::function<void(Component&, const RefRemapper&)> remapRefs;      // null: the type holds no references
  std::vector<MethodInfo> methods;
  // The content loader's field table for this type, kept alive by the type itself: registries
  // come and go (tests), the type and its clones stay.
  std::shared_ptr<const void> fields;

  const MethodInfo* FindMethod(std::string_view methodName) const {
    for (const MethodInfo& method : methods)
      if (method.name == methodName) return &method;
    return nullptr;
  }
};

std::string DemangledName(const char* mangled);

}  // namespace sk
