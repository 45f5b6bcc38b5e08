/*
 * Finds the buttons a tap could press now, moves a focus among them by direction or by order, and
 * clicks the chosen one. Only the focus handle and the held flag are stored: the candidate list is
 * rebuilt from the scene tree on every query, with a raycast for each button that gets that far,
 * so a focus that is covered or hidden stops counting at once. The list holds raw pointers, so it
 * must not be used after a click, which may destroy buttons.
 */
#include "platform/ui/ButtonFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace sk {
namespace {

// The outermost canvas above the element: its scale is the one the whole tree is drawn and hit with.
const Canvas* RootCanvas(const RectTransform& rect) {
  const Canvas* root = rect.ParentCanvas();
  // Each round searches from the canvas's parent, so it climbs strictly upwards and stops where no
  // further canvas encloses it. Null when the element is under no canvas.
  while (root) {
    const Transform* parent = root->transform().parent();
    const RectTransform* above = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    const Canvas* outer = above ? above->ParentCanvas() : nullptr;
    if (!outer) break;
    root = outer;
  }
  return root;
}

void CollectButtons(const Transform& node, std::vector<Button*>& out) {
  const GameObject& object = node.gameObject();
  // An inactive or dying node cuts off its whole subtree, whereas a button that is merely not
  // interactable still has its children visited.
  if (!object.activeInHierarchy() || object.IsDestroyPending()) return;
  if (Button* button = object.GetComponent<Button>(); button && button->IsInteractable()) out.push_back(button);
  for (const Transform* child : node.children()) CollectButtons(*child, out);
}

}  // namespace

std::vector<ButtonFocus::Candidate> ButtonFocus::Candidates() const {
  std::vector<Button*> buttons;
  for (const GameObject* root : world_.Roots()) CollectButtons(root->transform(), buttons);
  std::vector<Candidate> out;
  if (buttons.empty()) return out;
  const PointerEvents& pointer = world_.Service<PointerEvents>();
  for (Button* button : buttons) {
    const RectTransform* rect = button->gameObject().GetComponent<RectTransform>();
    const Canvas* canvas = rect ? RootCanvas(*rect) : nullptr;
    // A fully transparent group can still be interactable, so alpha is tested separately. Without
    // a canvas there is no scale to convert with.
    if (!canvas || CanvasGroup::EffectiveAlpha(button->gameObject()) <= 0.0f) continue;
    const float s = canvas->ScaleFactor();
    const Rect r = rect->WorldRect();
    // Canvas units become pixels, which the raycast expects: at scale 2, x = 100 and width = 50
    // become 200 and 100.
    const Rect screen{r.x * s, r.y * s, r.width * s, r.height * s};
    // On the screen, and on top there: what a tap at its centre would press. This also leaves
    // out those under a pop-up's backdrop.
    const Vector2 centre = screen.Center();
    const Vector2 size = canvas->ScreenSize();
    // Written as a negated test so that a NaN centre is rejected too.
    if (!(centre.x >= 0.0f && centre.y >= 0.0f && centre.x < size.x && centre.y < size.y)) continue;
    // A button whose centre is covered is left out even if its edges still show.
    if (PointerEvents::ButtonFor(pointer.Raycast(centre)) != button) continue;
    out.push_back({button, screen});
  }
  // y points up, so the larger y comes first. Heights are compared exactly: a button half a pixel
  // higher precedes one to its left. Equal centres keep tree order.
  std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
    const Vector2 ca = a.screen.Center(), cb = b.screen.Center();
    return ca.y != cb.y ? ca.y > cb.y : ca.x < cb.x;
  });
  return out;
}

bool ButtonFocus::Move(Vector2 direction) {
  const std::vector<Candidate> candidates = Candidates();
  if (candidates.empty()) {
    // Forgetting the handle keeps a button that is only covered for now from regaining the focus
    // when it is uncovered.
    focus_.Reset();
    return false;
  }
  const auto current =
      std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.button == focus_.Get(); });
  if (current == candidates.end()) {
    focus_ = candidates.front().button;
    return true;
  }
  const float length = direction.Magnitude();
  // A zero or NaN direction leaves the focus in place and avoids the division below.
  if (!(length > 0.0f)) return true;
  const Vector2 unit = direction * (1.0f / length);
  const Vector2 from = current->screen.Center();
  const Candidate* best = nullptr;
  float bestScore = 0.0f;
  for (const Candidate& c : candidates) {
    if (c.button == current->button) continue;
    const Vector2 d = c.screen.Center() - from;
    const float along = d.x * unit.x + d.y * unit.y;
    if (along < 1.0f) continue;  // beside or behind
    // Off to the side counts double, so that the button straight ahead wins over a nearer one
    // diagonally away.
    const float aside = std::fabs(d.x * unit.y - d.y * unit.x);
    // A button 100 px straight ahead scores 100; one 60 px ahead and 30 px aside scores 60 + 60 =
    // 120 and loses, though it is nearer.
    const float score = along + 2.0f * aside;
    // The strict comparison lets the earlier button in reading order win a tie.
    if (!best || score < bestScore) {
      best = &c;
      bestScore = score;
    }
  }
  if (best) focus_ = best->button;
  return true;
}

bool ButtonFocus::Cycle(int step) {
  const std::vector<Candidate> candidates = Candidates();
  if (candidates.empty()) {
    focus_.Reset();
    return false;
  }
  // Signed, because the wrap needs negative values: from index 0 of 5 with step -1, -1 % 5 is -1,
  // and adding 5 gives 4, the last button.
  const int count = static_cast<int>(candidates.size());
  const auto current =
      std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.button == focus_.Get(); });
  int at = 0;
  if (current != candidates.end())
    at = ((static_cast<int>(current - candidates.begin()) + step) % count + count) % count;
  else if (step < 0)
    at = count - 1;
  focus_ = candidates[static_cast<std::size_t>(at)].button;
  return true;
}

std::optional<ButtonFocus::Candidate> ButtonFocus::FocusedCandidate() const {
  Button* focused = focus_.Get();
  // Leaves before the costly tree walk when there is no focus.
  if (!focused) return std::nullopt;
  for (const Candidate& c : Candidates())
    if (c.button == focused) return c;
  return std::nullopt;
}

Button* ButtonFocus::Focused() const {
  const std::optional<Candidate> focused = FocusedCandidate();
  return focused ? focused->button : nullptr;
}

std::optional<Rect> ButtonFocus::FocusedScreenRect() const {
  const std::optional<Candidate> focused = FocusedCandidate();
  return focused ? std::optional<Rect>(focused->screen) : std::nullopt;
}

// Focused checks the button against the current screen first, so a stale focus is never clicked;
// Click then applies its own interactable test.
bool ButtonFocus::Press() {
  Button* focused = Focused();
  return focused && focused->Click();
}

bool ButtonFocus::Back() {
  // Reading order decides between several cancel buttons, and the loop returns straight after the
  // click, so a refused click does not pass on to the next.
  for (const Candidate& c : Candidates())
    if (c.button->cancel) return c.button->Click();
  return false;
}

}  // namespace sk
