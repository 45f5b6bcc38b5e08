/*
 * Derives the match phase afresh from GameManager's flags on each call and keeps no state of its
 * own.
 */
#include "stage/MatchPhase.h"

#include "stage/GameManager.h"

namespace sk {

MatchPhase CurrentMatchPhase() {
  const GameManager* game = GameManager::instance.Get();
  if (!game || !game->BOSS) return MatchPhase::crowd;
  return game->changedScene ? MatchPhase::arena : MatchPhase::bossSetUp;
}

bool ReleaseUnderway() {
  const GameManager* game = GameManager::instance.Get();
  // The arena phase implies a live GameManager, so && guards the dereference on its right.
  return CurrentMatchPhase() == MatchPhase::arena && !game->_eatenNPC.empty();
}

bool AllReleased() {
  const GameManager* game = GameManager::instance.Get();
  return InBossStage() && game->_eatenNPC.empty();
}

bool BossFightDecided() {
  const GameManager* game = GameManager::instance.Get();
  return game && game->BossSceneClear;
}

}  // namespace sk
