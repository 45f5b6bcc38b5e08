/*
 * Reads a crowd group's template, spawn area and size from content and checks them, stopping at
 * the first check that fails.
 */
#include "stage/CrowdGroup.h"

#include "crowd/CrowdMember.h"
#include "crowd/MemberStats.h"
#include "platform/content/Reflector.h"
#include "stage/StageLimits.h"

namespace sk {

void CrowdGroup::Reflect(RecordReflector<CrowdGroup>& r) {
  r.Field("PrefabNPC", &CrowdGroup::PrefabNPC)
      .Field("MinX", &CrowdGroup::MinX)
      .Field("MaxX", &CrowdGroup::MaxX)
      .Field("MinZ", &CrowdGroup::MinZ)
      .Field("MaxZ", &CrowdGroup::MaxZ)
      .Field("number", &CrowdGroup::number);
}

bool CrowdGroup::CheckContent(ContentCheck& check) const {
  if (!check.Count(number, 0, kMaxSpawnPerStage, "number", "crowd members in a group")) return false;
  // An empty group spawns nothing, so its template and area may be left unset.
  if (number == 0) return true;
  const GameObject* prefab = PrefabNPC.Get();
  // The pointer fetched above may be null until this passes; the next check dereferences it.
  if (!check.Set(PrefabNPC, "PrefabNPC", "the crowd template to spawn")) return false;
  // The swallow trigger and the boss know a member by its tag; swallowing pays from its MemberStats.
  if (!check.Expect(
          prefab->GetComponent<CrowdMember>() && prefab->GetComponent<MemberStats>() && prefab->CompareTag("Player"),
          "PrefabNPC",
          "a crowd template tagged \"Player\" with a RandomRunning and a Stats; \"" + prefab->name() + "\" is not one"))
    return false;
  constexpr float kFar = kMaxSpawnCoordinate;
  // Each minimum is checked before it serves as the lower bound of its maximum: with MinX 3, a
  // MaxX of 2 fails, while 3 gives a valid area of no width.
  return check.Within(MinX, -kFar, kFar, "MinX", "a coordinate") &&
         check.Within(MaxX, MinX, kFar, "MaxX", "a coordinate (at least MinX)") &&
         check.Within(MinZ, -kFar, kFar, "MinZ", "a coordinate") &&
         check.Within(MaxZ, MinZ, kFar, "MaxZ", "a coordinate (at least MinZ)");
}

}  // namespace sk
