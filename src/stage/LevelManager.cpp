/*
 * Awake settles LevelCount and spawns that stage, leaving the crowd or bonus map in Holder and the
 * boss in newBoss and bossStats. Update then polls those references: a Holder without children
 * means everything in it was swallowed, which starts the boss stage on a normal stage and ends the
 * match on a bonus one. A normal stage is also tested each frame for the outcome of its fight.
 * Every ending goes through ShowResults, whose flag stops further polling.
 */
#include "stage/LevelManager.h"

#include <algorithm>
#include <string>

#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"
#include "progression/Saturating.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/MatchPhase.h"

namespace sk {

namespace {

bool Shown(const Ref<GameObject>& object) {
  const GameObject* o = object.Get();
  return o && o->activeSelf();
}

// False for a missing object as well as an emptied one, so a caller that must tell them apart
// tests the reference first, as Update does with Holder.
bool HasChildren(const Ref<GameObject>& object) {
  const GameObject* o = object.Get();
  return o && o->transform().childCount() > 0;
}

// Truncated toward zero, and kept within 0..100 so that an overkill or an overfilled bar never
// pays for more than the whole.
int Percent(float fraction) {
  // Written as a negation so that NaN also gives 0 and never reaches the cast to int. A fraction
  // of 0.999 gives 99, not 100.
  if (!(fraction > 0.0f)) return 0;
  if (fraction >= 1.0f) return 100;
  return static_cast<int>(fraction * 100.0f);
}

// The money of a won fight or a swallowed freeze map: the share per percent and the kill reward.
std::int32_t RewardMoney(const BossStats& boss, int percent) {
  // With 3 gold per percent, 80 percent and a kill reward of 50, this is 3 * 80 + 50 = 290.
  return SaturatingAdd(SaturatingMul(boss._rewardGold, percent), boss._rewardKill);
}

int BossPercent(const BossStats& boss) {
  if (!(boss._maxHP > 0.0f)) return 100;  // nothing to take: counts as taken
  // A maximum of 200 with 50 left gives 0.75, so 75; with -20 left it gives 1.1, which Percent
  // caps at 100.
  return Percent((boss._maxHP - boss._currentHP) / boss._maxHP);
}

}  // namespace

void LevelManager::Awake() {
  // Set before the empty-catalogue return, so others still find the manager; LevelCount then stays
  // 0, which their bounds checks reject.
  instance = this;
  if (dataLevel.empty()) {
    Log::Error("LevelManager: the stage catalogue is empty; nothing is spawned");
    return;
  }
  SettingsStore& store = SettingsOf(*this);
  const int stored = StoredKeys::Level.Get(store);
  const int last = static_cast<int>(dataLevel.size()) - 1;
  if (stored < 0 || stored > last) {
    // Past the end the game goes on at stage 1 (0 in a catalogue of one); a negative value (a
    // damaged store) is treated the same way and mended, so the error is logged once, not at
    // every load.
    if (stored < 0) Log::Error("LevelManager: stored Level " + std::to_string(stored) + " is below 0; playing stage 1");
    LevelCount = std::min(1, last);
    // Written back so that StoredStageKind, which reads the stored value, agrees with LevelCount.
    StoredKeys::Level.Set(store, LevelCount);
  } else {
    LevelCount = stored;
  }
  SpawnNPC(LevelCount);
}

void LevelManager::SpawnNPC(int idLevel) {
  if (idLevel < 0 || idLevel >= static_cast<int>(dataLevel.size())) {
    Log::Error("LevelManager.SpawnNPC: there is no stage " + std::to_string(idLevel) + " (the catalogue has " +
               std::to_string(dataLevel.size()) + ")");
    return;
  }
  // Not const, because SpawnCrowd counts the groups down in the catalogue itself.
  Stage& level = dataLevel[static_cast<std::size_t>(idLevel)];
  switch (level.type) {
    case Stage::Kind::normal:
      SpawnCrowd(level, idLevel);
      SpawnBoss(level, idLevel, true);
      break;
    case Stage::Kind::freeze:
      // The map is its own holder: its direct children are what must be gone before Update counts
      // it as swallowed.
      Holder = SpawnCopy(level.freezeMap.prefabFreezeMap, idLevel, "freezeMap.prefabFreezeMap");
      SpawnBoss(level, idLevel, false);  // the boss keeps its template's gem reward
      break;
    default:
      Holder = SpawnCopy(level.moneyMap.prefabMoneyMap, idLevel, "moneyMap.prefabMoneyMap");
      break;
  }
}

void LevelManager::SpawnCrowd(Stage& level, int idLevel) {
  // The crowd hangs under a copy so that SpawnManager itself stays free of it; BossFightResults
  // reads SpawnManager's children as released members still left.
  Holder = SpawnCopy(SpawnManager, idLevel, "SpawnManager");
  GameObject* holder = Holder.Get();
  if (!holder) return;
  for (CrowdGroup& group : level.npc) {
    GameObject* prefab = group.PrefabNPC.Get();
    if (!prefab) {
      if (group.number > 0)
        Log::Error("LevelManager: stage " + std::to_string(idLevel) + " has a group without PrefabNPC");
      group.number = 0;
      continue;
    }
    bool reported = false;
    // A zero or negative number spawns nothing.
    while (group.number > 0) {
      const float x = Random::Range(group.MinX, group.MaxX);
      const float z = Random::Range(group.MinZ, group.MaxZ);
      GameObject& member =
          world().Instantiate(*prefab, Vector3{x, 0.0f, z}, Quaternion::Identity(), &holder->transform());
      Zone = member.GetComponent<CrowdMember>();
      if (CrowdMember* zone = Zone.Get()) {
        // The member gets the same rectangle its start position was drawn from, so it begins
        // inside its own bounds.
        zone->MinX = group.MinX;
        zone->MaxX = group.MaxX;
        zone->MinZ = group.MinZ;
        zone->MaxZ = group.MaxZ;
      } else if (!reported) {
        // Logged once per group, not once per member: a group of 30 gives one line. The members
        // are still spawned, without bounds.
        Log::Error("LevelManager: crowd template '" + prefab->name() + "' has no RandomRunning");
        reported = true;
      }
      // Swallowed members are recognised by this name against the template registry.
      member.SetName(prefab->name());
      --group.number;
    }
  }
}

void LevelManager::SpawnBoss(const Stage& level, int idLevel, bool copyGems) {
  Boss = level.boss.prefabBoss;
  GameObject* prefab = Boss.Get();
  if (!prefab) {
    Log::Error("LevelManager: stage " + std::to_string(idLevel) + " has no boss.prefabBoss");
    return;
  }
  const Vector3 ground = prefab->transform().position();
  // Only x and z come from the template; the height is always 5, and the boss is turned half
  // round.
  GameObject& boss =
      world().Instantiate(*prefab, Vector3{ground.x, 5.0f, ground.z}, Quaternion::Euler(0.0f, -180.0f, 0.0f));
  newBoss = boss;
  bossStats = boss.GetComponent<BossStats>();
  if (BossStats* stats = bossStats.Get()) {
    stats->_maxHP = level.boss.MaxHP;
    // Starting full makes BossPercent begin at 0 for any positive maximum.
    stats->_currentHP = stats->_maxHP;
    stats->atk = level.boss.Atk;
    stats->_rewardGold = level.boss.RewardGold;
    if (copyGems) stats->_rewardGem = level.boss.RewardGems;
    stats->_rewardKill = level.boss.RewardKill;
  } else {
    Log::Error("LevelManager: boss template '" + prefab->name() + "' has no EnemyStats");
  }
  // Hidden until GameManager shows it through _boss, once the high camera view is live.
  boss.SetActive(false);
  if (GameManager* manager = GameManager::instance.Get())
    manager->_boss = boss;
  else
    Log::Error("LevelManager: no GameManager to hand the boss to");
}

// Copies at the original's own position and rotation. A missing original gives an empty reference,
// which keeps Update from taking a failed spawn for a swallowed crowd; `what` only names the field
// in the log.
Ref<GameObject> LevelManager::SpawnCopy(const Ref<GameObject>& original, int idLevel, const char* what) {
  const GameObject* source = original.Get();
  if (!source) {
    Log::Error("LevelManager: stage " + std::to_string(idLevel) + " needs " + what + "; nothing is spawned for it");
    return {};
  }
  return world().Instantiate(*source, source->transform().position(), source->transform().rotation());
}

void LevelManager::Update() {
  UiManager* ui = UiManager::instance.Get();
  GameManager* game = GameManager::instance.Get();
  if (!ui || !game || resultsGiven_ || Shown(ui->Reward)) return;
  if (LevelCount < 0 || LevelCount >= static_cast<int>(dataLevel.size())) return;
  const Stage::Kind kind = dataLevel[static_cast<std::size_t>(LevelCount)].type;

  // Holder stays set and empty after the crowd is gone, so without the InBossStage test BossScene
  // would be called again on every later frame.
  if (Holder && !HasChildren(Holder) && !InBossStage()) {
    if (kind == Stage::Kind::normal) {
      if (GameObject* notice = ui->NotiPopUp.Get()) notice->SetActive(true);
      if (Text* text = ui->notiTxt.Get()) text->text = "干的漂亮";
      game->BossScene();
    } else {
      MapSwallowed(*ui, kind);
    }
  }
  // Bonus stages end through MapSwallowed alone; even the freeze stage's boss is never judged as a
  // fight.
  if (kind != Stage::Kind::normal) return;
  BossFightResults(*ui, *game);
}

void LevelManager::MapSwallowed(UiManager& ui, Stage::Kind kind) {
  const float fill = ui.ProgressBar ? ui.ProgressBar->fillAmount : 0.0f;
  // The share comes from the progress bar, not from hit points: a fill of 0.456 gives 45, and a
  // missing bar gives 0. On a freeze stage 0 percent still pays the kill reward, while a money
  // stage pays trueMoney whatever the percent.
  percent = Percent(fill);
  ui.CheckLevel();
  if (kind == Stage::Kind::freeze) {
    const BossStats* boss = bossStats.Get();
    if (!boss) Log::Error("LevelManager: the freeze stage has no boss stats; it pays nothing");
    ui.BossDead(percent, boss ? RewardMoney(*boss, percent) : 0, boss ? boss->_rewardGem : 0);
  } else {
    ui.BossDead(percent, ui.trueMoney, 0);
  }
  ui.timeOn = false;
  ShowResults(ui);
}

void LevelManager::BossFightResults(UiManager& ui, const GameManager& game) {
  BossStats* boss = bossStats.Get();
  if (!boss) {
    if (InBossStage() && !reportedNoBoss_) Log::Error("LevelManager: the boss stage has no boss stats; no results");
    // Latched only during the boss stage, so a missing boss is logged once there and the crowd
    // phase does not use up the report.
    reportedNoBoss_ = reportedNoBoss_ || InBossStage();
    return;
  }
  // Decided with hit points left means the boss survived. The player gets the gold share alone,
  // without kill reward or gems: 3 gold at 40 percent pays 120. Unlike a win, this branch does not
  // call CheckLevel.
  if (BossFightDecided() && boss->_currentHP > 0.0f) {
    SoundManager::Play(SoundEffect::BossSurvived);
    ShowResults(ui);
    percent = BossPercent(*boss);
    boss->isDead = true;
    ui.BossDead(percent, SaturatingMul(boss->_rewardGold, percent), 0);
    return;
  }
  // SpawnManager is authored as the same object as GameManager._spawnManager, the parent of the
  // released members: without a word from them, the results wait until none of them is left.
  const bool defeated = BossFightDecided() || (game._eatenNPC.empty() && boss->isDead && !HasChildren(SpawnManager));
  if (!defeated) return;
  ShowResults(ui);
  ui.CheckLevel();
  SoundManager::Play(SoundEffect::BossDefeated);
  // With no hit points left this is 100, so 3 gold per percent and a kill reward of 50 pay 350,
  // plus the gems.
  percent = BossPercent(*boss);
  ui.BossDead(percent, RewardMoney(*boss, percent), boss->_rewardGem);
}

void LevelManager::ShowResults(UiManager& ui) {
  // Set before the screen is looked up, so a missing Reward is logged once instead of every frame.
  resultsGiven_ = true;
  if (GameObject* reward = ui.Reward.Get())
    reward->SetActive(true);
  else
    Log::Error("LevelManager: the match is over but UIManger has no Reward screen to show");
}

// Binds only authored fields; LevelCount, Holder and the boss references are filled in by Awake
// and the spawning.
void LevelManager::Reflect(Reflector<LevelManager>& r) {
  r.Field("dataLevel", &LevelManager::dataLevel)
      .Field("SpawnManager", &LevelManager::SpawnManager)
      .Field("NPC", &LevelManager::NPC)
      .Field("num", &LevelManager::num)
      .Field("Castle", &LevelManager::Castle);
}

// The checks stop at the first failure, so an empty catalogue is reported before a missing
// SpawnManager.
bool LevelManager::CheckContent(ContentCheck& check) const {
  return check.Expect(!dataLevel.empty(), "dataLevel", "a stage catalogue with at least one stage") &&
         check.Set(SpawnManager, "SpawnManager", "the crowd holder");
}

}  // namespace sk
