#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"

namespace sk {

class GameObject;

// Fades and switches off a whole UI subtree at once. Only enabled groups count.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1.0f;  // in [0, 1]
  bool interactable = true;
  bool blocksRaycasts = true;  // false: the pointer passes through the subtree

  static void Reflect(Reflector<CanvasGroup>& r);

  // Products and conjunctions of the groups on `object` and above it.
  static float EffectiveAlpha(const GameObject& object);
  static bool EffectiveInteractable(const GameObject& object);
  static bool EffectiveBlocksRaycasts(const GameObject& object);
};

}  // namespace sk
