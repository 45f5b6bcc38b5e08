#include "stage/BonusMoneyMap.h"

namespace sk {

void BonusMoneyMap::Reflect(RecordReflector<BonusMoneyMap>& r) {
  r.Field("prefabMoneyMap", &BonusMoneyMap::prefabMoneyMap);
}

}  // namespace sk
