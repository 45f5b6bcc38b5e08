/*
 * Lets content data supply the freeze stage's map template by name.
 */
#include "stage/BonusFreezeMap.h"

#include "platform/content/Reflector.h"

namespace sk {

void BonusFreezeMap::Reflect(RecordReflector<BonusFreezeMap>& r) {
  r.Field("prefabFreezeMap", &BonusFreezeMap::prefabFreezeMap);
}

}  // namespace sk
