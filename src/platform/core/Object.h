#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/ObjectId.h"

namespace sk {

// Base of everything a handle can point at (game objects and components).
// Registers itself in the object registry for its whole life; copies get a fresh id.
class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectId Id() const { return id_; }

 private:
  ObjectId id_;
};

namespace detail {
struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};
// The registry's slots as the registry keeps them, read by ResolveObject below: handles are
// resolved on nearly every component access, too often for a call into the registry.
struct ObjectSlots {
  const ObjectSlot* slots = nullptr;
  std::uint32_t count = 0;
};
extern constinit ObjectSlots objectSlots;
}  // namespace detail

// Resolves a handle: null once the object is gone (never a dangling pointer).
inline Object* ResolveObject(ObjectId id) {
  const detail::ObjectSlots& table = detail::objectSlots;
  if (id.index == 0 || id.index >= table.count) return nullptr;
  const detail::ObjectSlot& slot = table.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}
// Number of live objects (leak checks in tests and benchmarks).
std::size_t LiveObjectCount();

}  // namespace sk
