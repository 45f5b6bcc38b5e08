#include "effects/MultiplierPointer.h"

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/math/Mathf.h"
#include "platform/tween/Tweens.h"

namespace sk {

void MultiplierPointer::Reflect(Reflector<MultiplierPointer>& r) { r.Field("poninting", &MultiplierPointer::angle); }

void MultiplierPointer::Awake() { instance = this; }

void MultiplierPointer::OnEnable() {
  // The angle is tweened as a number rather than the rotation as a quaternion: from the usual start
  // of 90° both ways round to −90° are half a turn, and the meter must swing down through 0.
  const float start = transform().eulerAngles().z;
  float delta = DeltaAngle(start, -90.0f);
  if (delta >= 180.0f) delta -= 360.0f;
  Transform& self = transform();
  DoFloat(
      self, [start] { return start; },
      [ref = Ref<Transform>(self)](float z) {
        const Vector3 e = ref->eulerAngles();
        ref->SetEulerAngles({e.x, e.y, z});
      },
      start + delta, 1.0f, {.ease = Ease::Linear, .loops = -1, .loopType = LoopType::Yoyo});
}

void MultiplierPointer::Update() {
  const float z = transform().eulerAngles().z;
  // The read-back of an authored 90° may land a hair above it; that must still read 90, not −270.
  angle = z > 90.0f + 1e-3f ? z - 360.0f : z;
}

void MultiplierPointer::OnDisable() { KillTweens(transform()); }

}  // namespace sk
