#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Quaternion.h"

namespace sk {

// Spins its object about its own z axis while its first child keeps the world rotation it had
// at start (a shine that turns behind an upright icon).
class RotateEffect : public Behaviour {
 public:
  float speed = 16.0f;  // degrees per second

  static void Reflect(Reflector<RotateEffect>& r);

  void Start() override;
  void Update() override;

 private:
  Quaternion lockRotate = Quaternion::Identity();
};

}  // namespace sk
