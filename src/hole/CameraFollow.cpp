/*
 * Moves the near and far follow views to a height and distance worked out from one shared lift,
 * offsetY. Start loads the lift and fills the offset handles that Update works through; CheckScale
 * changes the lift, and Update then eases both views towards it instead of jumping. Update also
 * turns on the high boss view, and Zoom toggles the far one.
 */
#include "hole/CameraFollow.h"

#include "crowd/BossStats.h"
#include "platform/content/Reflector.h"
#include "platform/core/Time.h"
#include "platform/core/math/Mathf.h"
#include "platform/storage/Settings.h"
#include "progression/StoredKeys.h"
#include "stage/CurrentStage.h"
#include "stage/GameManager.h"
#include "stage/MatchPhase.h"

namespace sk {
namespace {

constexpr float kEaseRate = 1.5f;  // per second: 2.5 % of the gap per frame at 60 fps
constexpr float kNearHeight = 1.3f;
constexpr float kFarHeight = 3.3f;
constexpr float kNearDistance = -0.5f;
constexpr float kFarDistance = -1.0f;
// Negative, so a growing lift pushes both views further along negative z: a lift of 2 gives the
// near view height 3.3 and distance -1.5, the far view 5.3 and -2.
constexpr float kDistancePerLift = -0.5f;

void EaseOffset(VirtualCamera& view, float height, float distance, float t) {
  view.followOffset.y = Lerp(view.followOffset.y, height, t);
  view.followOffset.z = Lerp(view.followOffset.z, distance, t);
}

}  // namespace

void CameraFollow::Awake() { instance = this; }

void CameraFollow::Start() {
  ZInoffset = ZoomInCam;
  ZOutoffset = ZoomOutCam;
  if (VirtualCamera* farView = ZoomOutCam.Get()) farView->SetEnabled(false);
  BossLanding = BossSceneHighCam;
  if (VirtualCamera* high = BossSceneHighCam.Get()) high->SetEnabled(false);
  offsetY = StoredKeys::OffsetY.Get(SettingsOf(*this));
}

void CameraFollow::Update() {
  const float t = worldTime().deltaTime * kEaseRate;
  if (VirtualCamera* nearView = ZInoffset.Get())
    EaseOffset(*nearView, offsetY + kNearHeight, offsetY * kDistancePerLift + kNearDistance, t);
  if (VirtualCamera* farView = ZOutoffset.Get())
    EaseOffset(*farView, offsetY + kFarHeight, offsetY * kDistancePerLift + kFarDistance, t);

  // The easing above runs on money stages too; the rest concerns the boss. Once the boss is dead
  // the high view is no longer switched on, but it is not switched off here either.
  if (CurrentStageKind() == Stage::Kind::money) return;
  if (!AllReleased()) return;
  const GameObject* boss = GameManager::instance->_boss.Get();
  const BossStats* bossStats = boss ? boss->GetComponent<BossStats>() : nullptr;
  if (!bossStats || bossStats->isDead) return;
  if (VirtualCamera* high = BossSceneHighCam.Get()) high->SetEnabled(true);
}

float CameraFollow::CheckScale(float moreY) {
  offsetY += moreY;
  return offsetY;
}

// ZoomIn holds the state the far view gets on the next call: with the default true, the first call
// enables it and the second disables it. The near view stays untouched.
void CameraFollow::Zoom() {
  if (VirtualCamera* farView = ZoomOutCam.Get()) farView->SetEnabled(ZoomIn);
  ZoomIn = !ZoomIn;
}

void CameraFollow::Reflect(Reflector<CameraFollow>& r) {
  r.Field("_followObject", &CameraFollow::_followObject)
      .Field("ZoomInCam", &CameraFollow::ZoomInCam)
      .Field("ZIn", &CameraFollow::ZIn)
      .Field("ZoomOutCam", &CameraFollow::ZoomOutCam)
      .Field("ChangeSceneCam", &CameraFollow::ChangeSceneCam)
      .Field("BossSceneCam", &CameraFollow::BossSceneCam)
      .Field("BossSceneHighCam", &CameraFollow::BossSceneHighCam)
      .Field("ZRotate", &CameraFollow::ZRotate)
      .Field("ShoppingCam", &CameraFollow::ShoppingCam)
      .Field("ZoomIn", &CameraFollow::ZoomIn);
}

}  // namespace sk
