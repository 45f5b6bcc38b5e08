#pragma once

#include "crowd/EnemyStats.h"
#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace sk {

// Holds the phase flags of a match and the objects of the boss stage. Its creation step runs
// before LevelManager's, which writes `_boss` while spawning. The boss-stage sequences, the
// frame logic and the full reset come later, as do the camera and curve fields they use.
class GameManager : public Behaviour {
 public:
  Ref<Transform> _spawnManager;  // parent of the crowd members released in the boss stage
  Vector3 defaultCamPos;
  Ref<GameObject> _bossScenefilled;
  Ref<GameObject> _changeGround;
  Ref<GameObject> Hole;
  static inline Ref<GameManager> instance;
  Ref<GameObject> testprefabs;
  std::vector<Ref<GameObject>> _eatenNPC;  // templates of swallowed members, one per swallow
  Ref<GameObject> _lockJoystick;
  Ref<GameObject> _destroyAllSpawn;
  bool BOSS = false;  // the boss stage has begun
  Ref<GameObject> _boss;
  Ref<GameObject> _castle;
  Ref<GameObject> _hideUI;
  Ref<GameObject> _bossSceneOnly;
  Ref<EnemyStats> bossStats;
  bool BossSceneClear = false;  // the boss fight is over, won or not
  std::int32_t LastNPC = 0;
  float delay = 0.0f;
  bool changedScene = false;  // the arena is ready and the release has started
  Ref<GameObject> TurnOffWhenKillBoss;
  Ref<GameObject> BossUINoti;
  float percent = 0.0f;
  float timer = 0.0f;

  void Awake() override;

  static void Reflect(Reflector<GameManager>& r);
};

}  // namespace sk
