/*
 * Lets content data supply the money stage's map template by name.
 */
#include "stage/BonusMoneyMap.h"

#include "platform/content/Reflector.h"

namespace sk {

void BonusMoneyMap::Reflect(RecordReflector<BonusMoneyMap>& r) {
  r.Field("prefabMoneyMap", &BonusMoneyMap::prefabMoneyMap);
}

}  // namespace sk
