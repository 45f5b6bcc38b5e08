/*
 * Runs the offer's countdown as a sequence started on every enabling. Each pass aims the bar at
 * the remaining share, prints the seconds, takes one off `time` and waits a second. When the count
 * drops below 0 the tick loop is muted, the offer and the notice are hidden and GameManager begins
 * the boss stage.
 */
#include "crowd/ReviveCountdown.h"

#include <charconv>
#include <string>

#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/sequence/SequenceWait.h"
#include "platform/sequence/Sequences.h"
#include "platform/tween/Tweens.h"
#include "progression/SoundManager.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"

namespace sk {

namespace {

// The shortest text that reads back as the same float: 20 as "20", 0.5 as "0.5".
std::string GeneralFormat(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void MuteTickLoop(bool muted) {
  const SoundManager* sounds = SoundManager::instance.Get();
  if (AudioSource* loop = sounds ? sounds->_effectLoopSound.Get() : nullptr) loop->SetMute(muted);
}

}  // namespace

void ReviveCountdown::OnEnable() { StartSequence(*this, CountDown(this)); }

Sequence ReviveCountdown::CountDown(Ref<ReviveCountdown> countdown) {
  ReviveCountdown* c = countdown.Get();
  if (!c) co_return;
  MuteTickLoop(false);
  // What is left now, not the authored length: a showing that starts with 12 s left measures its
  // bar against 12.
  const float full = c->time;
  if (full == 0.0f)
    Log::Error("ReviveCD on '" + c->gameObject().name() + "': a countdown of " + GeneralFormat(full) +
               " s has no bar to drain");
  // Zero gets a pass of its own: from 20 the label runs "20s" to "0s", 21 passes of one second,
  // and the loop ends with `time` at -1.
  while (c->time >= 0.0f) {
    if (Image* bar = c->CDBar.Get()) {
      Ref<Image> target = bar;
      TweenParams linear;
      linear.ease = Ease::Linear;
      // A countdown of 0 still makes one pass, where 0 / 0 would put NaN into the fill.
      const float to = full > 0.0f ? c->time / full : 0.0f;
      DoFloat(
          *bar, [target] { return target->fillAmount; }, [target](float v) { target->SetFillAmount(v); }, to, 1.0f,
          linear);
    }
    if (Text* label = c->timeTxt.Get()) label->text = GeneralFormat(c->time) + "s";
    c->time -= 1.0f;
    co_await WaitSeconds(1.0f);
    // The component may have been destroyed during the wait, so the pointer is fetched again from
    // the handle before `time` is read.
    if (!(c = countdown.Get())) co_return;
  }
  MuteTickLoop(true);
  // The offer closes with its "时间到!!!" notice, as when it is declined.
  if (const UiManager* ui = UiManager::instance.Get()) {
    if (GameObject* offer = ui->BuyMoreTimeNoti.Get()) offer->SetActive(false);
    if (GameObject* notice = ui->NotiPopUp.Get()) notice->SetActive(false);
  }
  if (GameManager* game = GameManager::instance.Get()) game->BossScene();
}

void ReviveCountdown::Reflect(Reflector<ReviveCountdown>& r) {
  r.Field("timeTxt", &ReviveCountdown::timeTxt)
      .Field("CDBar", &ReviveCountdown::CDBar)
      .Field("time", &ReviveCountdown::time);
}

}  // namespace sk
