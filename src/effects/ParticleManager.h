#pragma once

#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

// The effect template registry of a scene. The first one created wins; a later one destroys its
// own object. Spawn a copy with world().Instantiate(*particles[i], position, rotation); the copy
// plays and removes itself.
class ParticleManager : public Behaviour {
 public:
  static inline Ref<ParticleManager> instance;
  // Effect templates by index: 0 level-up sparkle, 1 upgrade glow, 2 hit spark, 3 boss landing
  // dust, 4 coin burst, 5 swallow puff, 6 confetti, 7 removal puff.
  std::vector<Ref<GameObject>> particles;

  void Awake() override;

  static void Reflect(Reflector<ParticleManager>& r);
};

}  // namespace sk
