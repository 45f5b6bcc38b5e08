/*
 * Ties each content field name to its member; changing a string changes the key content must use.
 */
#include "stage/NPCData.h"

namespace sk {

void NPCData::Reflect(RecordReflector<NPCData>& r) {
  r.Field("PrefabNPC", &NPCData::PrefabNPC)
      .Field("MinX", &NPCData::MinX)
      .Field("MaxX", &NPCData::MaxX)
      .Field("MinZ", &NPCData::MinZ)
      .Field("MaxZ", &NPCData::MaxZ)
      .Field("number", &NPCData::number);
}

}  // namespace sk
