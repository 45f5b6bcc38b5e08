#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/SceneAction.h"

namespace sk {

class GameObject;

// A clickable UI element: the pointer goes down and up on it (or on a raycast target below it in
// the hierarchy) and its click actions run. Needs a raycast target (Image, RawImage) to be hit.
class Button : public Behaviour {
 public:
  using ClickAction = SceneAction;

  bool interactable = true;
  // The screen's "back": Esc or a gamepad's B presses it while it is shown (see ButtonFocus).
  bool cancel = false;
  std::vector<ClickAction> onClick;

  static void Reflect(Reflector<Button>& r);

  void OnEnable() override;
  // Checks every action once, so that a misspelt method is reported at load, not at the first tap.
  void Start() override;
  void OnDisable() override;

  // A handler added by code, run after the content's actions on every click. Not copied with the
  // button: a clone's owner adds its own (it would otherwise act for the original).
  void AddListener(std::function<void()> listener) { listeners_.list.push_back(std::move(listener)); }

  // Runs the click actions in order, if the button can be clicked now. A missing target or
  // method is logged once per action and skipped. Returns whether the click was taken.
  bool Click();
  // Interactable, active and enabled, and no enclosing group switched interaction off.
  bool IsInteractable() const;
  // While the pointer that went down on the button is held over it (press feedback).
  bool IsPressed() const { return pressed_; }

 private:
  friend class PointerEvents;

  ResolvedSceneAction Resolve(const ClickAction& action, std::size_t index);

  struct Listeners {
    std::vector<std::function<void()>> list;
    Listeners() = default;
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) { return *this; }
  };

  std::vector<bool> reported_;  // per action: its error was logged
  Listeners listeners_;
  bool pressed_ = false;
};

}  // namespace sk
