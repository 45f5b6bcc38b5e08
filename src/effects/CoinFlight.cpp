/*
 * Starts up to three tweens per child in one pass, kept apart by their delays alone: pop from 0 to
 * 0.3 s, flight from 0.5 to 0.8 s, shrink from 1.0 to 1.3 s. The shrink ends at scale 0, from
 * which the next enabling pops the coins again. Without a counter the flight is left out, while
 * pop, shrink and sound still run.
 */
#include "effects/CoinFlight.h"

#include "effects/CanvasMotion.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "progression/SoundManager.h"
#include "progression/UiManager.h"

namespace sk {

void CoinFlight::Reflect(Reflector<CoinFlight>& r) {
  r.Field("delay", &CoinFlight::delay).Field("isGold", &CoinFlight::isGold);
}

void CoinFlight::OnEnable() {
  target = nullptr;
  if (const UiManager* ui = UiManager::instance.Get()) target = isGold ? ui->ic_golds : ui->ic_gems;
  const Transform* to = target.Get();
  if (!to && transform().childCount() > 0)
    Log::Error(std::string("OnEnableAnim '") + name() + "': no " + (isGold ? "ic_golds" : "ic_gems") +
               " to fly to; the coins only pop");
  // Null when the counter has no RectTransform; the children then fly by world position.
  const RectTransform* toRect = to ? to->gameObject().GetComponent<RectTransform>() : nullptr;

  for (Transform* child : transform().children()) {
    DoScale(*child, Vector3::One(), 0.3f, {.ease = Ease::OutBack});
    if (to) {
      const TweenParams fly{.ease = Ease::InBack, .delay = 0.5f};
      // Canvas elements are placed by anchored position; anything else by its world position.
      if (auto* rect = child->gameObject().GetComponent<RectTransform>(); rect && toRect)
        DoAnchorPos(*rect, AnchoredPositionAt(*rect, PivotOnCanvas(*toRect)), 0.3f, fly);
      else
        DoMove(*child, to->position(), 0.3f, fly);
    }
    // The tweens just made have not applied yet, so restarting them would change nothing.
    DoScale(*child, Vector3::Zero(), 0.3f, {.ease = Ease::OutBack, .delay = 1.0f});
  }
  // Starting a tween does not wait for it, so the sound begins with the pop, not with the arrival.
  SoundManager::Play(SoundEffect::Coins);
}

}  // namespace sk
