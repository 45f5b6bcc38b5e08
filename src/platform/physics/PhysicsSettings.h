#pragma once

#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"

namespace sk {

// The scene's physics settings, applied to the world's physics when the scene comes to life:
// gravity and the layer pairs that never collide.
class PhysicsSettings final : public Behaviour {
 public:
  Vector3 gravity = {0.0f, -9.81f, 0.0f};
  std::vector<Vector2> ignoreLayerPairs;  // each (a, b): layers a and b pass through each other

  void Awake() override;

  static void Reflect(Reflector<PhysicsSettings>& r);
};

}  // namespace sk
