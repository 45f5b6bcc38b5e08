#include "stage/BonusFreezeMap.h"

namespace sk {

void BonusFreezeMap::Reflect(RecordReflector<BonusFreezeMap>& r) {
  r.Field("prefabFreezeMap", &BonusFreezeMap::prefabFreezeMap);
}

}  // namespace sk
