/*
 * Hands out instances per template and reuses those that have been deactivated. A request finds or
 * adds the template's entry by id, drops dead handles, then wakes the first free instance or
 * instantiates another. Deactivating an instance is what gives it back.
 */
#include "stage/SCR_Pool.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace sk {

PoolEntry& SCR_Pool::EntryOf(const Ref<GameObject>& prefab) {
  // By identity, not by what the handles resolve to: a destroyed template must not match another.
  for (PoolEntry& entry : entries)
    if (entry.prefab.Id() == prefab.Id()) return entry;
  return entries.emplace_back(prefab);
}

GameObject* SCR_Pool::GetFreeObject(const Ref<GameObject>& prefab) {
  if (!prefab) {
    Log::Error("SCR_Pool.GetFreeObject: the template is gone; nothing is handed out");
    return nullptr;
  }
  return GetFreeObjectFromEntry(EntryOf(prefab), prefab);
}

// The caller must pass the entry that belongs to this template: a new instance is recorded in
// whichever entry is given.
GameObject* SCR_Pool::GetFreeObjectFromEntry(PoolEntry& entry, const Ref<GameObject>& prefab) {
  GameObject* original = prefab.Get();
  if (!original) {
    Log::Error("SCR_Pool.GetFreeObjectFromEntry: the template is gone; nothing is handed out");
    return nullptr;
  }
  // Must come before the search, which dereferences each handle without a null check.
  std::erase_if(entry.list, [](const Ref<GameObject>& instance) { return !instance; });
  GameObject* chosen = nullptr;
  for (const Ref<GameObject>& instance : entry.list) {
    GameObject* candidate = instance.Get();
    // One that goes at the end of this frame is not free.
    if (!candidate->activeSelf() && !candidate->IsDestroyPending()) {
      chosen = candidate;
      break;
    }
  }
  if (!chosen) {
    chosen = &original->world().Instantiate(*original);
    entry.list.emplace_back(chosen);
  }
  // Applies to reused and new instances alike, so the next request passes over this one until it
  // is deactivated.
  chosen->SetActive(true);
  return chosen;
}

std::vector<Ref<GameObject>>& SCR_Pool::GetObjectList(const Ref<GameObject>& prefab) {
  if (!prefab) Log::Error("SCR_Pool.GetObjectList: the template is gone; its list stays empty");
  return EntryOf(prefab).list;
}

void SCR_Pool::DeactivateAllObject() {
  for (PoolEntry& entry : entries)
    for (const Ref<GameObject>& instance : entry.list)
      if (GameObject* object = instance.Get()) {
        // Unparents with the world pose kept, so a later change to the former parent no longer
        // reaches the instance.
        object->transform().SetParent(nullptr, true);
        object->SetActive(false);
      }
}

void SCR_Pool::Flush() { entries.clear(); }

}  // namespace sk
