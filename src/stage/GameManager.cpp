#include "stage/GameManager.h"

namespace sk {

void GameManager::Awake() { instance = this; }

void GameManager::Reflect(Reflector<GameManager>& r) {
  r.ExecutionOrder(-100)
      .Field("_spawnManager", &GameManager::_spawnManager)
      .Field("defaultCamPos", &GameManager::defaultCamPos)
      .Field("_bossScenefilled", &GameManager::_bossScenefilled)
      .Field("_changeGround", &GameManager::_changeGround)
      .Field("Hole", &GameManager::Hole)
      .Field("testprefabs", &GameManager::testprefabs)
      .Field("_lockJoystick", &GameManager::_lockJoystick)
      .Field("_castle", &GameManager::_castle)
      .Field("_hideUI", &GameManager::_hideUI)
      .Field("_bossSceneOnly", &GameManager::_bossSceneOnly)
      .Field("TurnOffWhenKillBoss", &GameManager::TurnOffWhenKillBoss)
      .Field("BossUINoti", &GameManager::BossUINoti);
}

}  // namespace sk
