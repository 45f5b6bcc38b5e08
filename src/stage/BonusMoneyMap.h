#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

// The map of a money stage: a template whose children are the gold pieces to swallow.
struct BonusMoneyMap {
  Ref<GameObject> prefabMoneyMap;

  static void Reflect(RecordReflector<BonusMoneyMap>& r);
};

}  // namespace sk
