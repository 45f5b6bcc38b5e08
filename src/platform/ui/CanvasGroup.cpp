/*
 * Combines the canvas groups that apply to an object by walking from it up to its root. The
 * queries share that walk and differ in how they fold a group in, by product or by logical and;
 * with no enabled group they return 1 or true.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"

namespace sk {
namespace {

template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
  for (const Transform* t = &object.transform(); t; t = t->parent())
    for (CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>())
      if (group->enabled()) visit(*group);
}

}  // namespace

void CanvasGroup::Reflect(Reflector<CanvasGroup>& r) {
  r.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float product = 1.0f;
  // Each factor is clamped before it is multiplied, so groups of 0.5 and 2 give 0.5, and a NaN
  // alpha hides the subtree instead of spreading through the product.
  ForEachGroup(object,
               [&](const CanvasGroup& g) { product *= std::isnan(g.alpha) ? 0.0f : std::clamp(g.alpha, 0.0f, 1.0f); });
  return product;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
  bool all = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { all = all && g.interactable; });
  return all;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
  bool all = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { all = all && g.blocksRaycasts; });
  return all;
}

}  // namespace sk
