/*
 * Watches the running scene frame by frame and writes one line per finished match. AfterFrame
 * drives it: a change in the count of completed scene loads closes the match before it through
 * Finish and opens the next through StartMatch. In between, kit_ is filled at the first joystick
 * touch and result_ when the results screen appears. Finish joins both with the stored values as
 * they stand after the load, so what is paid while the results screen is up is counted.
 */
#include "app/MatchLog.h"

#include <algorithm>
#include <iomanip>

#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/storage/Settings.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/CurrentStage.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk::app {

void MatchLog::TakeBalance(World& world) {
  const SettingsStore& store = world.Service<Settings>().store();
  moneyAtStart_ = StoredKeys::Money.Get(store);
  gemsAtStart_ = StoredKeys::Gems.Get(store);
}

// Clears what belongs to one match. The counters done_, stagesCleared_ and furthestStage_ and the
// four saw flags run on across matches.
void MatchLog::StartMatch(World& world) {
  TakeBalance(world);
  eatenSeen_ = 0;
  swallowed_ = 0;
  kit_.reset();
  result_.reset();
}

// Needs both result_ and kit_ to be set, since it dereferences them unchecked. AfterFrame ensures
// this by filling kit_ no later than the frame that fills result_.
void MatchLog::Finish(World& world) {
  const SettingsStore& store = world.Service<Settings>().store();
  const Result& r = *result_;
  out_ << "match " << done_ + 1 << ": stage " << r.stage << ", " << r.kind << ", swallowed " << r.swallowed
       << ", time left " << std::fixed << std::setprecision(1) << std::max(0.0f, r.timeLeft) << " s, boss hp ";
  if (r.bossHP)
    out_ << std::setprecision(0) << *r.bossHP;
  else
    out_ << "-";
  out_ << ", " << r.percent << ", paid " << StoredKeys::Money.Get(store) - moneyAtStart_ << " money "
       << StoredKeys::Gems.Get(store) - gemsAtStart_ << " gems, attempt " << StoredKeys::Attempt.Get(store);
  const Kit& kit = *kit_;
  out_ << ", upgrades time " << kit.time << " size " << kit.size << " power " << kit.power << ", boosts";
  if (!kit.extraSeconds && !kit.magnet && !kit.speed) out_ << " none";
  if (kit.extraSeconds) out_ << " +10s";
  if (kit.magnet) out_ << " magnet";
  if (kit.speed) out_ << " speed";
  out_ << "\n";
  // Any difference from the stage noted on the results screen counts as cleared: stage 4 there and
  // 5 in the store adds one, 4 and 4 adds none.
  const int stageAfter = StoredKeys::Level.Get(store);
  if (stageAfter != r.stage) ++stagesCleared_;
  furthestStage_ = std::max(furthestStage_, r.stage);
  ++done_;
}

void MatchLog::AfterFrame(World& world) {
  const int loads = world.Service<SceneManager>().LoadsCompleted();
  // loads_ starts at -1, so the first call starts a match with nothing to print. A match left
  // before its results screen showed has no result_ and is dropped without a line.
  if (loads != loads_) {
    if (result_) Finish(world);
    loads_ = loads;
    StartMatch(world);
  }
  const GameManager* game = GameManager::instance.Get();
  const UiManager* ui = UiManager::instance.Get();
  const LevelManager* levels = LevelManager::instance.Get();
  if (!game || !ui || !levels) return;
  // The release empties the list again, so count what it grew by.
  if (game->_eatenNPC.size() > eatenSeen_) swallowed_ += game->_eatenNPC.size() - eatenSeen_;
  // Follows the list down as well as up: sizes 3, 5, 0, 2 in successive frames add 3, 2, 0 and 2,
  // seven in all.
  eatenSeen_ = game->_eatenNPC.size();

  const GameObject* reward = ui->Reward.Get();
  const bool resultsShown = reward && reward->activeInHierarchy();
  // A match that ends untouched still tells what it had.
  if (!kit_ && (ui->joystickTouched || resultsShown)) {
    kit_ = Kit{ui->lvlTime, ui->lvlSize, ui->lvlPower, ui->adsTimer > 0.0f, ui->isMagnet, ui->adsSpeed > 1.0f};
    // What was spent on the start screen is not the match's pay.
    TakeBalance(world);
  }
  // The first frame of the results screen is the one recorded; later changes on it are ignored
  // until the next load.
  if (result_ || !resultsShown) return;
  Result r;
  r.stage = levels->LevelCount;
  const Stage::Kind type = CurrentStageKind();
  r.kind = StageKindName(type);
  r.swallowed = swallowed_;
  r.timeLeft = ui->TimeLeft;
  // Left empty on other kinds of stage, which prints as "-" and leaves both boss flags as they
  // were.
  if (const BossStats* boss = levels->bossStats.Get(); boss && type == Stage::Kind::normal) r.bossHP = boss->_currentHP;
  const Text* percent = ui->_percent.Get();
  r.percent = percent ? percent->text : "?";
  if (type == Stage::Kind::freeze) freeze_ = true;
  if (type == Stage::Kind::money) money_ = true;
  if (r.bossHP && *r.bossHP <= 0.0f) bossWon_ = true;
  if (r.bossHP && *r.bossHP > 0.0f) bossLost_ = true;
  result_ = r;
}

}  // namespace sk::app
