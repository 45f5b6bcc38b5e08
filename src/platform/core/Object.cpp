/*
 * Gives each Object a slot and an id when it is constructed and takes the slot back when it is
 * destroyed. ResolveObject reads the same slots through the published pointer and count, so these
 * must be refreshed whenever the vector grows.
 */
#include "platform/core/Object.h"

#include <cassert>
#include <vector>

namespace sk {

constinit detail::ObjectSlots detail::objectSlots{};

namespace {

using detail::ObjectSlot;

// Slot 0 is reserved so that index 0 means empty. Freed slots are reused with a new generation.
struct Registry {
  std::vector<ObjectSlot> slots{1};
  std::vector<std::uint32_t> freeSlots;
  std::size_t live = 0;

  Registry() { Publish(); }
  // With the count back at zero, handles resolved after the registry is gone give null instead of
  // reading freed slots.
  ~Registry() { detail::objectSlots = {}; }

  // Where ResolveObject reads: the slots move when they grow.
  void Publish() { detail::objectSlots = {slots.data(), static_cast<std::uint32_t>(slots.size())}; }

  ObjectId Add(Object* object) {
    std::uint32_t index;
    if (!freeSlots.empty()) {
      index = freeSlots.back();
      freeSlots.pop_back();
    } else {
      index = static_cast<std::uint32_t>(slots.size());
      slots.push_back({});
      Publish();
    }
    slots[index].object = object;
    ++live;
    return {index, slots[index].generation};
  }

  void Remove(ObjectId id) {
    assert(id.index < slots.size() && slots[id.index].generation == id.generation);
    ObjectSlot& slot = slots[id.index];
    slot.object = nullptr;
    // Makes old handles stale: once {5, 1} is removed, slot 5 holds generation 2, so the old id
    // stays null even after the slot is reused.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    freeSlots.push_back(id.index);
    --live;
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() : id_(TheRegistry().Add(this)) {}
Object::Object(const Object&) : id_(TheRegistry().Add(this)) {}
Object::~Object() { TheRegistry().Remove(id_); }

std::size_t LiveObjectCount() { return TheRegistry().live; }

}  // namespace sk
