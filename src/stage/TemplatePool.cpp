/*
 * Saves instantiation by waking inactive instances. A request goes from template to entry by id,
 * clears expired handles, then takes the first free instance or makes one in the template's world.
 * There is no separate call for giving an instance back: being inactive is what marks it as free.
 */
#include "stage/TemplatePool.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {

PoolEntry& TemplatePool::EntryOf(const Ref<GameObject>& prefab) {
  // By identity, not by what the handles resolve to: a destroyed template must not match another.
  for (PoolEntry& entry : entries)
    if (entry.prefab.Id() == prefab.Id()) return entry;
  return entries.emplace_back(prefab);
}

GameObject* TemplatePool::GetFreeObject(const Ref<GameObject>& prefab) {
  if (!prefab) {
    Log::Error("TemplatePool::GetFreeObject: the template is gone; nothing is handed out");
    return nullptr;
  }
  return GetFreeObjectFromEntry(EntryOf(prefab), prefab);
}

GameObject* TemplatePool::GetFreeObjectFromEntry(PoolEntry& entry, const Ref<GameObject>& prefab) {
  GameObject* original = prefab.Get();
  if (!original) {
    Log::Error("TemplatePool::GetFreeObjectFromEntry: the template is gone; nothing is handed out");
    return nullptr;
  }
  // Leaves only live handles, so the loop below can use each candidate unchecked.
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
  // With instances active, inactive, inactive, the second is reused; when each is active or about
  // to be destroyed, the entry grows by one.
  if (!chosen) {
    chosen = &original->world().Instantiate(*original);
    entry.list.emplace_back(chosen);
  }
  chosen->SetActive(true);
  return chosen;
}

// A template that is gone still gets an entry under its id, so the returned reference is valid
// even after the error.
std::vector<Ref<GameObject>>& TemplatePool::GetObjectList(const Ref<GameObject>& prefab) {
  if (!prefab) Log::Error("TemplatePool::GetObjectList: the template is gone; its list stays empty");
  return EntryOf(prefab).list;
}

void TemplatePool::DeactivateAllObject() {
  for (PoolEntry& entry : entries)
    for (const Ref<GameObject>& instance : entry.list)
      if (GameObject* object = instance.Get()) {
        object->transform().SetParent(nullptr, true);
        object->SetActive(false);
      }
}

void TemplatePool::Flush() { entries.clear(); }

}  // namespace sk
