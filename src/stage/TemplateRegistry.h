#pragma once

#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

// The template registry of a scene. The first one created wins; a later one destroys its own
// object. One destroyed with its scene reads as none, so the next scene's registry takes over.
class TemplateRegistry : public Behaviour {
 public:
  static inline Ref<TemplateRegistry> instance;
  // Crowd member templates in unlock order; a swallowed member is recognised by its name here.
  std::vector<Ref<GameObject>> NPC;
  std::vector<Ref<GameObject>> Enemy;
  // Notice templates by index: 0 time, 1 grow, 2 experience, 3 message, 4 gold.
  std::vector<Ref<GameObject>> UiNoti;

  void Awake() override;

  static void Reflect(Reflector<TemplateRegistry>& r);
};

}  // namespace sk
