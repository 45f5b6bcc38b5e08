#pragma once

#include <cstdint>
#include <vector>

#include "crowd/BossStats.h"
#include "crowd/CrowdMember.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "stage/Stage.h"

namespace sk {

class GameManager;
class UiManager;

// The stage catalogue, and the spawner of the current stage's crowd, bonus map and boss.
// Other components read the current stage as dataLevel[LevelCount]. Every frame it watches for
// the end of the match and hands the result to the results screen.
class LevelManager : public Behaviour {
 public:
  std::vector<Stage> dataLevel;  // stage numbers index it, from 0
  static inline Ref<LevelManager> instance;
  Ref<GameObject> SpawnManager;  // the crowd holder a copy of which becomes Holder
  std::int32_t LevelCount = 0;
  Ref<GameObject> NPC;
  std::int32_t num = 0;
  Ref<GameObject> Castle;
  Ref<CrowdMember> Zone;    // the member spawned last
  Ref<GameObject> Boss;     // the current stage's boss template
  Ref<GameObject> newBoss;  // spawned inactive; none on money stages
  Ref<BossStats> bossStats;
  Ref<GameObject> Holder;    // parent of the crowd, or the bonus map
  std::int32_t percent = 0;  // of the boss (or bonus map) defeated, for the results screen
  std::int32_t eatenMoney = 0;

  // Publishes `instance`, picks the stage from the stored "Level" (a value outside the
  // catalogue plays stage 1 and stores 1) and spawns it.
  void Awake() override;
  // Spawns stage `idLevel`. Counts its groups' `number` down to 0, so call it once per load.
  void SpawnNPC(int idLevel);
  // End-of-match detection: the crowd swallowed starts the boss stage; a swallowed bonus map or
  // a decided boss fight shows the results, once per match.
  void Update() override;

  static void Reflect(Reflector<LevelManager>& r);
  // A catalogue to pick a stage from and the crowd holder to copy; each stage checks itself.
  bool CheckContent(ContentCheck& check) const;

 private:
  void SpawnCrowd(Stage& level, int idLevel);
  void SpawnBoss(const Stage& level, int idLevel, bool copyGems);
  Ref<GameObject> SpawnCopy(const Ref<GameObject>& original, int idLevel, const char* what);
  void MapSwallowed(UiManager& ui, Stage::Kind kind);
  void BossFightResults(UiManager& ui, const GameManager& game);
  void ShowResults(UiManager& ui);

  bool resultsGiven_ = false;  // the results are handed out once, even with no results screen
  bool reportedNoBoss_ = false;
};

}  // namespace sk
