/*
 * Places a UI element at its start position and, if saved progress and the current stage allow it,
 * tweens it to its end position. Start does the placing and the test, then calls DoMove. DoMove is
 * also registered as a method, and a call made that way skips the test. When its tween completes,
 * a NotStay element goes on to SlideOut, which deactivates the object at the end.
 */
#include "progression/IntroSlide.h"

#include "effects/CanvasMotion.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"
#include "platform/ui/RectTransform.h"
#include "progression/StoredKeys.h"
#include "stage/CurrentStage.h"

namespace sk {

void IntroSlide::Reflect(Reflector<IntroSlide>& r) {
  r.Field("startValue", &IntroSlide::startValue)
      .Field("endValue", &IntroSlide::endValue)
      .Field("delay", &IntroSlide::delay)
      .Field("outDelay", &IntroSlide::outDelay)
      .Field("ease", &IntroSlide::ease)
      .Field("LevelRequired", &IntroSlide::LevelRequired)
      .Field("LevelTypeRequired", &IntroSlide::LevelTypeRequired)
      .Field("NotStay", &IntroSlide::NotStay)
      .Field("time", &IntroSlide::time)
      .Field("outTime", &IntroSlide::outTime)
      .Method("DoMove", &IntroSlide::DoMove);
}

void IntroSlide::Start() {
  RectTransform* rect = gameObject().GetComponent<RectTransform>();
  if (!rect) {
    Log::Error("IntroSlide on " + gameObject().name() + ": no RectTransform to slide");
    return;
  }
  // Set before the test, so an element that may not move waits at startValue.
  rect->anchoredPosition = startValue;
  if (ShouldMove()) DoMove();
}

bool IntroSlide::ShouldMove() const {
  const bool clearedOne = StoredKeys::Level.Get(SettingsOf(*this)) != 0;
  // This case already includes the cleared-stage test, so LevelRequired changes nothing when both
  // are set.
  if (LevelTypeRequired) return CurrentStageKind() != Stage::Kind::money && clearedOne;
  if (LevelRequired) return clearedOne;
  return true;
}

void IntroSlide::DoMove() {
  RectTransform* rect = gameObject().GetComponent<RectTransform>();
  if (!rect) return;
  const Ref<IntroSlide> self = this;
  const Ref<RectTransform> target = rect;
  // The component or its rect may be gone by completion, hence the tested Refs; NotStay is read
  // then, not now.
  DoAnchorPos(*rect, endValue, time, {.ease = ease, .delay = delay, .onComplete = [self, target] {
                                        if (self && target && self->NotStay) self->SlideOut(*target.Get());
                                      }});
}

void IntroSlide::SlideOut(RectTransform& rect) {
  const Ref<GameObject> object = &gameObject();
  // Only x is mirrored: a start of (-600, 40) leaves towards (600, 40).
  DoAnchorPos(rect, {-startValue.x, startValue.y}, outTime,
              {.ease = Ease::OutBack, .delay = outDelay, .onComplete = [object] {
                 if (GameObject* o = object.Get()) o->SetActive(false);
               }});
}

}  // namespace sk
