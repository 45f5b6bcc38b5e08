#pragma once

#include <cstdint>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

// One crowd group of a stage: which member, how many, and the rectangle they run about in.
struct CrowdGroup {
  Ref<GameObject> PrefabNPC;  // template carrying CrowdMember
  float MinX = 0.0f;
  float MaxX = 0.0f;
  float MinZ = 0.0f;
  float MaxZ = 0.0f;
  std::int32_t number = 0;  // still to spawn; spawning counts it down to 0

  static void Reflect(RecordReflector<CrowdGroup>& r);
  // A group that can spawn: a crowd template, a count within the stage's limit, a finite area.
  bool CheckContent(ContentCheck& check) const;
};

}  // namespace sk
