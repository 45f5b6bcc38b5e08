#include "platform/ui/Button.h"

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"

namespace sk {

void Button::Reflect(Reflector<Button>& r) {
  r.Field("interactable", &Button::interactable).Field("cancel", &Button::cancel).Field("onClick", &Button::onClick);
}

void Button::OnEnable() {
  // Clicks arrive through the pointer service. Made here rather than in Start, which runs after
  // the first frame's input: a tap in that frame would be lost.
  world().Service<PointerEvents>();
}

void Button::Start() {
  for (std::size_t i = 0; i < onClick.size(); ++i) Resolve(onClick[i], i);
}

void Button::OnDisable() { pressed_ = false; }

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

ResolvedSceneAction Button::Resolve(const ClickAction& action, std::size_t index) {
  if (reported_.size() <= index) reported_.resize(index + 1, false);
  ResolvedSceneAction resolved = ResolveSceneAction(world(), action);
  if (!resolved.method && !reported_[index])
    Log::Error("Button '" + name() + "' onClick[" + std::to_string(index) + "]: " + resolved.error);
  if (!resolved.method) reported_[index] = true;
  return resolved;
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  // A handle, not the pointer: an action may destroy or disable this button.
  const Ref<Button> self(this);
  const std::vector<ClickAction> actions = onClick;  // an action may rewrite the list
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (!self) break;
    const ResolvedSceneAction resolved = Resolve(actions[i], i);
    if (resolved.method) resolved.method->call(*resolved.component, actions[i].argument);
  }
  const std::vector<std::function<void()>> listeners = listeners_.list;  // a listener may add another
  for (const auto& listener : listeners) {
    if (!self) break;
    listener();
  }
  return true;
}

}  // namespace sk
