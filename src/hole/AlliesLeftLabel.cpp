#include "hole/AlliesLeftLabel.h"

#include <string>

#include "platform/content/Reflector.h"
#include "platform/core/math/Mathf.h"
#include "platform/tween/Tweens.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"

namespace sk {

namespace {

float SwallowedLeft() {
  const GameManager* game = GameManager::instance.Get();
  return game ? static_cast<float>(game->_eatenNPC.size()) : 0.0f;
}

void ShowCount(UiManager& ui, float n) {
  if (Text* count = ui._countNPC.Get()) count->text = std::to_string(static_cast<int>(n));
}

}  // namespace

void AlliesLeftLabel::OnEnable() {
  countTemp = SwallowedLeft();
  // Shown in a frame whose Update has run: the first picture would read the authored text.
  if (UiManager* ui = UiManager::instance.Get()) ShowCount(*ui, countTemp);
}

void AlliesLeftLabel::Update() {
  UiManager* ui = UiManager::instance.Get();
  if (!ui) return;
  const float n = SwallowedLeft();
  // Nothing was swallowed: the display reads empty rather than dividing by zero.
  const float r = countTemp > 0.0f ? n / countTemp : 0.0f;
  ShowCount(*ui, n);
  if (Image* bar = ui->FilledNPC.Get()) bar->fillAmount = Lerp(bar->fillAmount, r, 0.1f);
  if (RectTransform* icon = ui->icon.Get()) {
    Ref<RectTransform> ref = icon;
    DoFloat(
        *icon, [ref] { return ref->anchoredPosition.y; }, [ref](float y) { ref->anchoredPosition.y = y; }, r * 420.0f,
        0.7f);
  }
}

void AlliesLeftLabel::Reflect(Reflector<AlliesLeftLabel>& r) { r.Field("countTemp", &AlliesLeftLabel::countTemp); }

}  // namespace sk
