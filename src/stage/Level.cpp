/*
 * Binds each Level member to the name under which the reflector knows it.
 */
#include "stage/Level.h"

namespace sk {

void Level::Reflect(RecordReflector<Level>& r) {
  r.Field("type", &Level::type)
      .Field("npc", &Level::npc)
      .Field("boss", &Level::boss)
      .Field("freezeMap", &Level::freezeMap)
      .Field("moneyMap", &Level::moneyMap);
}

}  // namespace sk
