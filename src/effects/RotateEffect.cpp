/*
 * Turns the object by `speed` times the frame time, so 16 degrees per second over 0.02 s gives
 * 0.32 degrees.
 */
#include "effects/RotateEffect.h"

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace sk {

void RotateEffect::Reflect(Reflector<RotateEffect>& r) { r.Field("speed", &RotateEffect::speed); }

void RotateEffect::Start() {
  if (transform().childCount() > 0) lockRotate = transform().GetChild(0)->rotation();
}

void RotateEffect::Update() {
  transform().Rotate({0.0f, 0.0f, speed * worldTime().deltaTime}, Space::Self);
  // Must follow the turn, which carries the child along with its parent.
  if (transform().childCount() > 0) transform().GetChild(0)->SetRotation(lockRotate);
}

}  // namespace sk
