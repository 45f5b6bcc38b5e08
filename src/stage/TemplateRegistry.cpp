/*
 * Makes one registry reachable through a shared handle, claimed by the first to awake, and ties
 * its template lists to content keys.
 */
#include "stage/TemplateRegistry.h"

#include "platform/content/Reflector.h"
#include "platform/core/World.h"

namespace sk {

void TemplateRegistry::Awake() {
  if (!instance)
    instance = this;
  else if (instance.Get() != this)
    world().Destroy(gameObject());
}

void TemplateRegistry::Reflect(Reflector<TemplateRegistry>& r) {
  r.Field("NPC", &TemplateRegistry::NPC)
      .Field("Enemy", &TemplateRegistry::Enemy)
      .Field("UiNoti", &TemplateRegistry::UiNoti);
}

}  // namespace sk
