/*
 * Publishes the member whose Awake ran last through the static `instance`, and binds the authored
 * fields by name; working state such as `isAttacking`, `time` and `target` is not bound and starts
 * from the header's defaults.
 */
#include "crowd/RandomRunning.h"

namespace sk {

void RandomRunning::Awake() { instance = this; }

void RandomRunning::Reflect(Reflector<RandomRunning>& r) {
  r.Field("Speed", &RandomRunning::Speed)
      .Field("translationSpeed", &RandomRunning::translationSpeed)
      .Field("MaxX", &RandomRunning::MaxX)
      .Field("MinX", &RandomRunning::MinX)
      .Field("MaxZ", &RandomRunning::MaxZ)
      .Field("MinZ", &RandomRunning::MinZ)
      .Field("respawn", &RandomRunning::respawn)
      .Field("GroundedOffset", &RandomRunning::GroundedOffset)
      .Field("GroundedRadius", &RandomRunning::GroundedRadius)
      .Field("GroundLayers", &RandomRunning::GroundLayers);
}

}  // namespace sk
