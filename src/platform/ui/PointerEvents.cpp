/*
 * Finds the UI object under the pointer and turns presses into button clicks. Raycast gathers the
 * root canvases, sorts them and tests them from the top down; RaycastCanvas checks the groups
 * above a canvas and HitInTree searches the tree below it. In the Input phase OnPhase passes the
 * hits through ButtonFor and holds the button that went down in pressed_ until release. The
 * constructor hands TakesPress to the Input service, and it answers with the same raycast.
 */
#include "platform/ui/PointerEvents.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace sk {
namespace {

bool IsRaycastTarget(const GameObject& object) {
  for (const auto& component : object.components()) {
    if (component->IsDestroyPending() || !component->IsActiveAndEnabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(component.get()); image && image->raycastTarget) return true;
    if (const auto* raw = dynamic_cast<const RawImage*>(component.get()); raw && raw->raycastTarget) return true;
  }
  return false;
}

// Root canvases (a canvas inside another is walked as part of it), in hierarchy order.
void CollectCanvases(const Transform& node, std::vector<const Canvas*>& out) {
  const GameObject& object = node.gameObject();
  if (!object.activeInHierarchy() || object.IsDestroyPending()) return;
  // A disabled canvas does not end the walk: active canvases below it are still collected, each as
  // a root of its own.
  if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsActiveAndEnabled()) {
    out.push_back(canvas);
    return;
  }
  for (const Transform* child : node.children()) CollectCanvases(*child, out);
}

}  // namespace

PointerEvents::PointerEvents(World& world) : world_(world) { world.Service<Input>().SetPressTaken(&TakesPress); }

bool PointerEvents::TakesPress(World& world, Vector2 screen) {
  // The callback is static and has no instance, so it looks the service up in the world; with none
  // there the press is not taken.
  const PointerEvents* events = world.FindService<PointerEvents>();
  return events && events->Raycast(screen) != nullptr;
}

GameObject* PointerEvents::HitInTree(const Transform& node, Vector2 point) {
  GameObject& object = node.gameObject();
  if (!object.activeInHierarchy() || object.IsDestroyPending()) return nullptr;
  for (const CanvasGroup* group : object.GetComponents<CanvasGroup>())
    if (group->enabled() && (!group->blocksRaycasts || !group->interactable)) return nullptr;
  // Children draw over their parent, later siblings over earlier ones: test in reverse.
  const std::vector<Transform*>& children = node.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (GameObject* hit = HitInTree(**it, point)) return hit;
  // The object itself comes after its children. They are tried without regard to this rectangle,
  // so a child that sticks out of its parent can be hit there.
  if (const RectTransform* rect = object.GetComponent<RectTransform>();
      rect && IsRaycastTarget(object) && rect->WorldRect().Contains(point))
    return &object;
  return nullptr;
}

GameObject* PointerEvents::RaycastCanvas(const Canvas& canvas, Vector2 screen) const {
  // Groups above the canvas still count.
  for (const Transform* t = canvas.transform().parent(); t; t = t->parent())
    for (const CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>())
      if (group->enabled() && (!group->blocksRaycasts || !group->interactable)) return nullptr;
  // WorldRect is in canvas pixels, so the pointer is converted once here and the whole tree is
  // tested with the same point.
  return HitInTree(canvas.transform(), canvas.ScreenToCanvas(screen));
}

GameObject* PointerEvents::Raycast(Vector2 screen) const {
  std::vector<const Canvas*> canvases;
  for (const GameObject* root : world_.Roots()) CollectCanvases(root->transform(), canvases);
  // Stable: equal orders keep hierarchy order, the later one on top.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (GameObject* hit = RaycastCanvas(**it, screen)) return hit;
  return nullptr;
}

bool PointerEvents::IsPointerOverUI() const {
  const Input* input = world_.FindService<Input>();
  return input && Raycast(input->mousePosition()) != nullptr;
}

Button* PointerEvents::ButtonFor(GameObject* object) {
  for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    // The nearest active button decides alone: if it is not interactable the result is null, and
    // no button further up is tried.
    if (Button* button = t->gameObject().GetComponent<Button>(); button && button->IsActiveAndEnabled())
      return button->IsInteractable() ? button : nullptr;
  }
  return nullptr;
}

void PointerEvents::SetPressed(Button* button) {
  if (Button* old = pressed_.Get(); old && old != button) old->pressed_ = false;
  pressed_ = button;
  if (button) button->pressed_ = true;
}

void PointerEvents::OnPhase(FramePhase phase, World&) {
  if (phase != FramePhase::Input) return;
  const Input* input = world_.FindService<Input>();
  if (!input) return;
  const Vector2 position = input->mousePosition();
  // The press is handled before the release, so when both fall in one frame the button is already
  // held below and can still be clicked.
  if (input->GetMouseButtonDown(0)) SetPressed(ButtonFor(Raycast(position)));
  Button* pressed = pressed_.Get();
  if (!pressed) return;
  // Buttons are compared, not hit objects, so sliding from a button's label to its background
  // still counts as being on it.
  const bool over = ButtonFor(Raycast(position)) == pressed;
  if (input->GetMouseButtonUp(0)) {
    // The press ends before Click runs, so whatever the click sets off finds no button held by
    // this service.
    SetPressed(nullptr);
    if (over) pressed->Click();
    return;
  }
  // Leaving the button clears only its flag. pressed_ still refers to it, so coming back with the
  // mouse button down marks it again.
  pressed->pressed_ = over && input->GetMouseButton(0);
}

}  // namespace sk
