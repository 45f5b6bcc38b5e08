#pragma once

#include <deque>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "stage/PoolEntry.h"

namespace sk {

// Per-template pool of instances, for the whole program. Instances are made in the template's
// own world. Main thread only.
class TemplatePool {
 public:
  TemplatePool() = delete;

  // An active instance of `prefab`: the first inactive one of its entry, else a new one.
  // Null (with an error logged) when the template is gone.
  static GameObject* GetFreeObject(const Ref<GameObject>& prefab);
  static GameObject* GetFreeObjectFromEntry(PoolEntry& entry, const Ref<GameObject>& prefab);
  // The entry's live list, created empty on first request. Valid until Flush.
  static std::vector<Ref<GameObject>>& GetObjectList(const Ref<GameObject>& prefab);
  // Detaches every pooled instance from its parent (keeping its world pose) and deactivates it.
  static void DeactivateAllObject();
  // Forgets every entry; the instances stay in their scene, unknown to the pool. Invalidates
  // the lists and entries handed out before.
  static void Flush();

  // Entries in the order their templates were first requested. A deque, so that the lists
  // handed out stay where they are when later templates are added.
  static inline std::deque<PoolEntry> entries;

 private:
  static PoolEntry& EntryOf(const Ref<GameObject>& prefab);
};

}  // namespace sk
