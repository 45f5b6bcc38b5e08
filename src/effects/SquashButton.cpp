#include "effects/SquashButton.h"

#include <string>

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/SceneAction.h"

namespace sk {

namespace {

constexpr const char* kTapMethod = "OnPointerClick";
constexpr float kSquashSeconds = 0.1f;

// What the Button will find at `path`: the first root of that name, then the first match below.
const GameObject* Reached(const World& world, const std::string& path) {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = std::string_view(path).substr(0, slash);
  for (const GameObject* root : world.Roots()) {
    if (root->name() != rootName || root->IsDestroyPending()) continue;
    if (slash == std::string::npos) return root;
    const Transform* found = root->transform().Find(std::string_view(path).substr(slash + 1));
    return found ? &found->gameObject() : nullptr;
  }
  return nullptr;
}

}  // namespace

void SquashButton::Reflect(Reflector<SquashButton>& r) {
  r.Field("onClick", &SquashButton::onClick).Method(kTapMethod, &SquashButton::OnPointerClick);
}

void SquashButton::Awake() {
  Button* button = gameObject().GetComponent<Button>();
  if (!button) {
    Log::Error("AnimBtn '" + name() + "': no Button on its object, so no tap reaches it");
    return;
  }
  button_ = button;
  // Click actions name their target by a path from a root, so that is how the Button reaches us.
  const std::string self = SceneActionTarget(gameObject());
  if (Reached(world(), self) != &gameObject())
    Log::Error("AnimBtn '" + name() + "': another object is found first at '" + self + "'; its taps go there");
  std::vector<Button::ClickAction> actions;
  // A copy of a button already taken over carries the original's call to us: drop it.
  for (const Button::ClickAction& action : button->onClick)
    if (action.method != kTapMethod) actions.push_back(action);
  actions.insert(actions.end(), onClick.begin(), onClick.end());
  actions.push_back({self, kTapMethod, 0});
  button->onClick = std::move(actions);
  onClick.clear();
}

void SquashButton::OnEnable() {
  if (Button* button = button_.Get(); button && switchedButtonOff_) button->interactable = buttonWasInteractable_;
  switchedButtonOff_ = false;
}

void SquashButton::OnDisable() {
  Button* button = button_.Get();
  if (!button || switchedButtonOff_) return;
  buttonWasInteractable_ = button->interactable;
  button->interactable = false;
  switchedButtonOff_ = true;
}

void SquashButton::OnPointerClick() {
  if (!IsActiveAndEnabled()) return;
  // A second tap starts a fresh squash from wherever the first one had got to.
  world().Service<Tweens>().manager().Kill(squash_);
  const Ref<SquashButton> self(this);
  squash_ = DoScale(transform(), Vector3::One() * 0.9f, kSquashSeconds,
                    {.realTime = true, .onComplete = [self] {
                       if (self)
                         self->squash_ = DoScale(self->transform(), Vector3::One(), kSquashSeconds, {.realTime = true});
                     }});
}

}  // namespace sk
