#include "stage/GameManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "crowd/CrowdMember.h"
#include "hole/CameraFollow.h"
#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "platform/sequence/SequenceWait.h"
#include "platform/sequence/Sequences.h"
#include "platform/storage/Settings.h"
#include "platform/tween/Tweens.h"
#include "progression/SoundManager.h"
#include "progression/UiManager.h"
#include "stage/LevelManager.h"

namespace sk {

namespace {

constexpr float kCounterLingerSeconds = 1.0f;  // the swallow counter's 0, seen before it goes

void EnableView(Ref<VirtualCamera> CameraFollow::*view) {
  if (CameraFollow* follow = CameraFollow::instance.Get())
    if (VirtualCamera* camera = (follow->*view).Get()) camera->SetEnabled(true);
}

// The released member's own colliders: the body capsule and the attack-range box.
void SetReleasedPhysics(GameObject& member, bool live) {
  if (auto* capsule = member.GetComponent<CapsuleCollider>()) capsule->SetEnabled(live);
  if (auto* box = member.GetComponent<BoxCollider>()) box->SetEnabled(live);
  if (auto* body = member.GetComponent<Rigidbody>()) body->SetIsKinematic(!live);
}

// A finger held through the change keeps the body's last velocity, as the steering leaves it
// alone until the release: without this the hole slid on across the arena to the map's edge.
void StopHole(const Ref<GameObject>& hole) {
  if (GameObject* h = hole.Get())
    if (auto* body = h->GetComponent<Rigidbody>()) body->SetVelocity(Vector3::Zero());
}

GameObject* ReleaseMarker(GameObject& member) {
  Transform* marker = member.transform().childCount() > 2 ? member.transform().GetChild(2) : nullptr;
  return marker ? &marker->gameObject() : nullptr;
}

}  // namespace

void GameManager::Awake() { instance = this; }

void GameManager::Update() {
  if (const CameraFollow* follow = CameraFollow::instance.Get())
    if (const VirtualCamera* high = follow->BossSceneHighCam.Get(); high && high->enabled()) SetShown(_boss, true);

  if (!debugKeys) return;
  const Input& input = world().Service<Input>();
  if (input.GetKeyDown("S")) {
    if (const GameObject* prefab = testprefabs.Get())
      world().Instantiate(*prefab, transform().position(), Quaternion::Identity());
    else
      Log::Error("GameManager: debug key S has no testprefabs to spawn");
  }
  if (input.GetKeyDown("M")) BossScene();
}

void GameManager::BossScene() {
  // A second start would run a second release beside the first and lock the controls again
  // with the already-zeroed speed saved as the one to give back.
  if (BOSS) {
    Log::Info("GameManager.BossScene: the boss stage has already begun");
    return;
  }
  UiManager* ui = UiManager::instance.Get();
  if (ui) ui->timeOn = false;
  BOSS = true;
  SetShown(_bossSceneOnly, false);
  if (ui) ui->LockControl(false);
  StopHole(Hole);
  EnableView(&CameraFollow::ChangeSceneCam);

  if (const LevelManager* levels = LevelManager::instance.Get()) _destroyAllSpawn = levels->Holder;
  if (GameObject* holder = _destroyAllSpawn.Get()) {
    const std::vector<Transform*> crowd = holder->transform().children();
    for (Transform* child : crowd) world().Destroy(child->gameObject());
  }

  StartSequence(*this, waiting(this));
}

void GameManager::ClearSave() {
  SettingsOf(*this).DeleteAll();  // logs itself when the store refuses
  world().Service<SceneManager>().LoadSceneAsync(0);
}

Sequence GameManager::waiting(Ref<GameManager> manager) {
  co_await WaitSeconds(1.0f);
  if (GameManager* self = manager.Get()) self->ShowArena();
  co_await WaitSeconds(2.5f);
  if (GameManager* self = manager.Get()) self->StartRelease();
}

void GameManager::ShowArena() {
  // The notice that ended the crowd phase ("干的漂亮", "时间到!!!") has had its moment.
  if (const UiManager* ui = UiManager::instance.Get()) SetShown(ui->NotiPopUp, false);
  SetShown(TurnOffWhenKillBoss, false);
  EnableView(&CameraFollow::BossSceneCam);
  SetShown(_castle, true);
  SetShown(_changeGround, false);
  if (GameObject* hole = Hole.Get()) {
    // A growth tween still running from the crowd phase would undo the reset.
    KillTweens(hole->transform());
    hole->transform().SetPosition(Vector3::Zero());
    hole->transform().SetLocalScale(Vector3::One());
  }
  StopHole(Hole);
  SetShown(BossUINoti, true);
}

void GameManager::StartRelease() {
  if (const LevelManager* levels = LevelManager::instance.Get()) _boss = levels->newBoss;
  SetShown(_bossScenefilled, true);
  // The announcement would cover the boss and the allies for the whole fight.
  SetShown(BossUINoti, false);
  // Shown before the first release, so that it counts down from the whole list.
  if (!_eatenNPC.empty()) SetShown(swallowCounter, true);
  changedScene = true;
  if (UiManager* ui = UiManager::instance.Get()) ui->LockControl(false);
  StartSequence(*this, SpawnWithDelay(this));
}

Sequence GameManager::SpawnWithDelay(Ref<GameManager> manager) {
  GameManager* self = manager.Get();
  if (!self) co_return;
  // Counted down with the list, so that entry i - 1 is the last entry; removing the first
  // occurrence of a template that was swallowed more than once sets the order of release.
  std::size_t i = self->_eatenNPC.size();
  while (!self->_eatenNPC.empty()) {
    // Something appended during the release: go on from the new end.
    if (i == 0 || i > self->_eatenNPC.size()) i = self->_eatenNPC.size();
    const Ref<GameObject> prefab = self->_eatenNPC[i - 1];
    self->Release(prefab);
    auto first = std::find(self->_eatenNPC.begin(), self->_eatenNPC.end(), prefab);
    if (first != self->_eatenNPC.end()) self->_eatenNPC.erase(first);

    co_await WaitSeconds(0.1f);
    self = manager.Get();
    if (!self) co_return;
    --i;
  }
  co_await WaitSeconds(kCounterLingerSeconds);
  if ((self = manager.Get())) SetShown(self->swallowCounter, false);
}

void GameManager::Release(const Ref<GameObject>& prefab) {
  const GameObject* source = prefab.Get();
  if (!source) {
    Log::Error("GameManager: a swallowed member's template is gone; it is not released");
    return;
  }
  const float holeX = Hole ? Hole->transform().position().x : 0.0f;
  GameObject& member =
      world().Instantiate(*source, Vector3{holeX, 0.2f, -0.25f}, Quaternion::Identity(), _spawnManager.Get());
  Ref<GameObject> released = member;
  SetReleasedPhysics(member, false);
  if (GameObject* marker = ReleaseMarker(member)) marker->SetActive(true);
  // It grows back to its template's own size: the crowd templates are authored at their
  // final scale, so a fixed target would shrink or swell them.
  member.transform().SetLocalScale(Vector3::Zero());
  DoScale(member.transform(), source->transform().localScale(), 0.5f);

  if (UiManager* ui = UiManager::instance.Get()) ui->isMagnet = false;
  SoundManager::Play(SoundEffect::Release);

  const float a = Random::Range(-1.5f, 1.5f);
  const float b = Random::Range(1.0f, 3.0f);
  TweenParams jump;
  jump.curve = ease;
  jump.onComplete = [released] {
    GameObject* landed = released.Get();
    if (!landed) return;
    if (GameObject* marker = ReleaseMarker(*landed)) marker->SetActive(false);
    if (auto* runner = landed->GetComponent<CrowdMember>()) runner->Speed = 1.0f;
    SetReleasedPhysics(*landed, true);
  };
  DoJump(member.transform(), Vector3{a, 0.0f, b}, 1.0f, 1, 0.5f, std::move(jump));
  member.SetName(source->name());
}

bool GameManager::CheckContent(ContentCheck& check) const {
  // A jump whose progress ends short of 1 drops the member back into the opening it came out
  // of, to be swallowed and released again for as long as the match runs.
  const float landing = ease.Evaluate(1.0f);
  return check.Set(Hole, "Hole", "the hole") &&
         check.Set(_spawnManager, "_spawnManager", "the holder of the released crowd") &&
         check.Expect(std::abs(landing - 1.0f) <= 0.01f, "ease",
                      "a release curve that ends at 1 (the landing point), got " + ContentNumber(landing));
}

void GameManager::Reflect(Reflector<GameManager>& r) {
  r.ExecutionOrder(-100)
      .Field("_spawnManager", &GameManager::_spawnManager)
      .Field("defaultCamPos", &GameManager::defaultCamPos)
      .Field("_bossScenefilled", &GameManager::_bossScenefilled)
      .Field("_changeGround", &GameManager::_changeGround)
      .Field("Hole", &GameManager::Hole)
      .Field("testprefabs", &GameManager::testprefabs)
      .Field("_changesceneCam", &GameManager::_changesceneCam)
      .Field("_lockJoystick", &GameManager::_lockJoystick)
      .Field("_castle", &GameManager::_castle)
      .Field("_hideUI", &GameManager::_hideUI)
      .Field("_bossSceneOnly", &GameManager::_bossSceneOnly)
      .Field("ease", &GameManager::ease)
      .Field("TurnOffWhenKillBoss", &GameManager::TurnOffWhenKillBoss)
      .Field("BossUINoti", &GameManager::BossUINoti)
      .Field("swallowCounter", &GameManager::swallowCounter)
      .Field("debugKeys", &GameManager::debugKeys)
      .Method("BossScene", &GameManager::BossScene)
      .Method("ClearSave", &GameManager::ClearSave);
}

}  // namespace sk
