#pragma once

#include "platform/camera/VirtualCamera.h"
#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

// Owns the game's views and keeps the two follow views of the hole at a height and distance that
// grow with it. Other components switch views by enabling or disabling the cameras held here; a
// view's "part" (follow offset, noise) is the VirtualCamera itself, written through its fields.
class CameraFollow : public Behaviour {
 public:
  Ref<GameObject> _followObject;
  Ref<VirtualCamera> ZoomInCam;  // near follow view, live from the start
  Ref<VirtualCamera> ZIn;
  Ref<VirtualCamera> ZoomOutCam;  // far follow view, disabled at start
  Ref<VirtualCamera> ChangeSceneCam;
  Ref<VirtualCamera> BossSceneCam;
  Ref<VirtualCamera> BossSceneHighCam;  // disabled at start; enabled here once the release is over
  Ref<VirtualCamera> ZInoffset;         // set at start: ZoomInCam's follow offset
  Ref<VirtualCamera> ZOutoffset;        // set at start: ZoomOutCam's follow offset
  Ref<VirtualCamera> ZRotate;
  Ref<VirtualCamera> BossLanding;  // set at start: BossSceneHighCam's noise (landing shake)
  Ref<VirtualCamera> ShoppingCam;
  static inline Ref<CameraFollow> instance;
  bool ZoomIn = true;
  float offsetY = 0.0f;  // accumulated lift in world units; "offsetY" keeps it between matches

  void Awake() override;
  // Takes the offset and noise parts, disables the far and the high view, reads "offsetY".
  void Start() override;
  // Eases the follow offsets towards the lift; in the boss stage enables the high view once
  // every swallowed member is out and the boss still lives (never on a money stage).
  void Update() override;

  // Adds to the lift and returns the new total; the caller decides whether to store it.
  float CheckScale(float moreY);
  // Switches between the near and the far follow view (bound to a UI control).
  void Zoom();

  static void Reflect(Reflector<CameraFollow>& r);
};

}  // namespace sk
