/*
 * Binds the five authored combat values by name; `dead` and `colliders` remain runtime state.
 */
#include "crowd/Stats.h"

namespace sk {

void Stats::Reflect(Reflector<Stats>& r) {
  r.Field("dmg", &Stats::dmg)
      .Field("atkSpeed", &Stats::atkSpeed)
      .Field("atkRange", &Stats::atkRange)
      .Field("hp", &Stats::hp)
      .Field("exp", &Stats::exp);
}

}  // namespace sk
