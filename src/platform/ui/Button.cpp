#include "platform/ui/Button.h"

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"

namespace sk {

void Button::ClickAction::Reflect(RecordReflector<ClickAction>& r) {
  r.Field("target", &ClickAction::target)
      .Field("method", &ClickAction::method)
      .Field("argument", &ClickAction::argument);
}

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

GameObject* Button::FindTarget(const std::string& path) const {
  // World::Find sees active objects only, but a button often opens a panel that is hidden.
  const std::size_t slash = path.find('/');
  const std::string_view rootName = std::string_view(path).substr(0, slash);
  for (GameObject* root : world().Roots()) {
    if (root->name() != rootName || root->IsDestroyPending()) continue;
    if (slash == std::string::npos) return root;
    if (Transform* found = root->transform().Find(std::string_view(path).substr(slash + 1)))
      return &found->gameObject();
  }
  return nullptr;
}

Button::Resolved Button::Resolve(const ClickAction& action, std::size_t index) {
  if (reported_.size() <= index) reported_.resize(index + 1, false);
  auto fail = [&](const std::string& why) {
    if (!reported_[index]) Log::Error("Button '" + name() + "' onClick[" + std::to_string(index) + "]: " + why);
    reported_[index] = true;
    return Resolved{};
  };
  GameObject* target = FindTarget(action.target);
  if (!target) return fail("no object at '" + action.target + "'");
  for (const auto& component : target->components()) {
    if (component->IsDestroyPending()) continue;
    if (const MethodInfo* method = component->Type().FindMethod(action.method)) return {component.get(), method};
  }
  return fail("no component of '" + action.target + "' has a method '" + action.method + "'");
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  // A handle, not the pointer: an action may destroy or disable this button.
  const Ref<Button> self(this);
  const std::vector<ClickAction> actions = onClick;  // an action may rewrite the list
  for (std::size_t i = 0; i < actions.size(); ++i) {
    if (!self) break;
    const Resolved resolved = Resolve(actions[i], i);
    if (resolved.method) resolved.method->call(*resolved.component, actions[i].argument);
  }
  return true;
}

}  // namespace sk
