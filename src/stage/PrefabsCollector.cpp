/*
 * Registers one collector for shared use: the first to awake claims the handle, and a later one
 * destroys its own object.
 */
#include "stage/PrefabsCollector.h"

#include "platform/core/World.h"

namespace sk {

void PrefabsCollector::Awake() {
  if (!instance)
    instance = this;
  else if (instance.Get() != this)
    world().Destroy(gameObject());
}

void PrefabsCollector::Reflect(Reflector<PrefabsCollector>& r) {
  r.Field("NPC", &PrefabsCollector::NPC).Field("Enemy", &PrefabsCollector::Enemy).Field("UiNoti", &PrefabsCollector::UiNoti);
}

}  // namespace sk
