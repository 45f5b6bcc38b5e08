#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

// The map of a freeze stage: a template whose children are the things to swallow.
struct BonusFreezeMap {
  Ref<GameObject> prefabFreezeMap;

  static void Reflect(RecordReflector<BonusFreezeMap>& r);
};

}  // namespace sk
