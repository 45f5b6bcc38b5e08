#include "stage/Stage.h"

#include <string>

#include "crowd/BossMoveSet.h"
#include "crowd/BossStats.h"
#include "platform/content/Reflector.h"
#include "stage/StageLimits.h"

namespace sk {

namespace {

bool CheckBonusMap(const Ref<GameObject>& map, ContentCheck& check, std::string_view field) {
  if (!check.Set(map, field, "the bonus map template to spawn")) return false;
  return check.Count(map->transform().childCount(), 0, kMaxSpawnPerStage, field, "pieces in a bonus map");
}

}  // namespace

void Stage::Reflect(RecordReflector<Stage>& r) {
  r.Field("type", &Stage::type)
      .Field("npc", &Stage::npc)
      .Field("boss", &Stage::boss)
      .Field("freezeMap", &Stage::freezeMap)
      .Field("moneyMap", &Stage::moneyMap);
}

bool Stage::CheckContent(ContentCheck& check) const {
  switch (type) {
    case Kind::normal: {
      // Each group is within the limit already; together they may still be too many.
      std::int64_t total = 0;
      for (const CrowdGroup& group : npc) total += group.number;
      if (!check.Count(total, 0, kMaxSpawnPerStage, "npc", "crowd members in a stage, all groups together"))
        return false;
      break;
    }
    case Kind::freeze:
      if (!CheckBonusMap(freezeMap.prefabFreezeMap, check, "freezeMap/prefabFreezeMap")) return false;
      break;
    case Kind::money:
      return CheckBonusMap(moneyMap.prefabMoneyMap, check, "moneyMap/prefabMoneyMap");
  }
  // The boss fight decides a normal stage; without a boss the match would wait for it forever.
  if (type != Kind::normal && !boss.prefabBoss) return true;
  const GameObject* prefab = boss.prefabBoss.Get();
  if (!check.Set(boss.prefabBoss, "boss/prefabBoss", "the boss template to spawn")) return false;
  // The crowd finds the boss by its tag; BossMoveSet fights back; a boss of size 0 cannot be hit.
  const Vector3 size = prefab->transform().localScale();
  return check.Expect(prefab->GetComponent<BossStats>() && prefab->GetComponent<BossMoveSet>() &&
                          prefab->CompareTag("BOSS") && size.x > 0.0f && size.y > 0.0f && size.z > 0.0f,
                      "boss/prefabBoss",
                      "a boss template tagged \"BOSS\" with an EnemyStats and a BossMoveSet, of a scale above 0; \"" +
                          prefab->name() + "\" is not one");
}

}  // namespace sk
