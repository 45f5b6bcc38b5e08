/*
 * Keeps one registry behind `instance`: a second one destroys its whole object, other components
 * included, not just itself.
 */
#include "effects/ParticleManager.h"

#include "platform/content/Reflector.h"
#include "platform/core/World.h"

namespace sk {

void ParticleManager::Awake() {
  if (!instance)
    instance = this;
  else if (instance.Get() != this)
    world().Destroy(gameObject());
}

void ParticleManager::Reflect(Reflector<ParticleManager>& r) { r.Field("particles", &ParticleManager::particles); }

}  // namespace sk
