#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

// The instances the pool made from one template, active or not, in creation order. Entries
// hold weak handles: an instance destroyed with its scene reads as empty and is dropped at the
// next scan.
struct PoolEntry {
  explicit PoolEntry(const Ref<GameObject>& source) : prefab(source) {}

  Ref<GameObject> prefab;
  std::vector<Ref<GameObject>> list;
};

}  // namespace sk
