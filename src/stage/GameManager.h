#pragma once

#include <cstdint>
#include <vector>

#include "crowd/BossStats.h"
#include "platform/camera/Camera.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/math/Vector3.h"
#include "platform/sequence/Sequence.h"
#include "platform/tween/AnimationCurve.h"

namespace sk {

// Holds the phase flags of a match and runs the boss stage: clears the crowd, rebuilds the map as
// the arena and releases the swallowed crowd from the hole. Its creation step runs before
// LevelManager's, which writes `_boss` while spawning.
class GameManager : public Behaviour {
 public:
  Ref<Transform> _spawnManager;  // parent of the crowd members released in the boss stage
  Vector3 defaultCamPos;
  Ref<GameObject> _bossScenefilled;  // shown when the arena is ready
  Ref<GameObject> _changeGround;     // the crowd phase's map dressing, hidden in the arena
  Ref<GameObject> Hole;
  static inline Ref<GameManager> instance;
  Ref<GameObject> testprefabs;             // spawned by the debug key S
  std::vector<Ref<GameObject>> _eatenNPC;  // templates of swallowed members, one per swallow
  Ref<Camera> _changesceneCam;
  Ref<GameObject> _lockJoystick;
  Ref<GameObject> _destroyAllSpawn;  // the crowd holder BossScene emptied
  bool BOSS = false;                 // the boss stage has begun
  Ref<GameObject> _boss;
  Ref<GameObject> _castle;  // the arena, shown 1 s into the boss stage
  Ref<GameObject> _hideUI;
  Ref<GameObject> _bossSceneOnly;
  AnimationCurve ease = AnimationCurve::Linear01();  // progress of the release jump
  Ref<BossStats> bossStats;
  bool BossSceneClear = false;  // the boss fight is over, won or not
  std::int32_t LastNPC = 0;
  float delay = 0.0f;
  bool changedScene = false;  // the arena is ready and the release has started
  Ref<GameObject> TurnOffWhenKillBoss;
  Ref<GameObject> BossUINoti;      // the boss announcement, up from the arena's set-up until the release
  Ref<GameObject> swallowCounter;  // how many swallowed members are still to come, shown during the release
  float percent = 0.0f;
  float timer = 0.0f;
  // Keys S (spawn `testprefabs`) and M (BossScene) work only when this is set; the desktop
  // front end sets it for debug runs.
  bool debugKeys = false;

  void Awake() override;
  // Shows the boss once the high view is live; the debug keys.
  void Update() override;

  // Begins the boss stage once per match; a second call logs and does nothing.
  void BossScene();
  // Deletes every stored key and loads the loading scene in the background.
  void ClearSave();

  // 1 s, then the arena; 2.5 s more, then the release. Ends quietly if the manager is gone.
  static Sequence waiting(Ref<GameManager> manager);
  // Releases the swallowed members from the last one back, one every 0.1 s; the swallow counter
  // stays a moment on 0, then goes.
  static Sequence SpawnWithDelay(Ref<GameManager> manager);

  static void Reflect(Reflector<GameManager>& r);
  // The hole and the release: a released member must land where its jump aims.
  bool CheckContent(ContentCheck& check) const;

 private:
  void ShowArena();
  void StartRelease();
  void Release(const Ref<GameObject>& prefab);
};

}  // namespace sk
