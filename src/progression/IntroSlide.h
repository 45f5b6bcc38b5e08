#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Vector2.h"
#include "platform/tween/Ease.h"

namespace sk {

class RectTransform;

// Slides a start-screen element from `startValue` to `endValue` when the game scene starts; a
// `NotStay` element then slides out to the mirrored start and goes. Some elements wait for a
// player who has cleared a stage, or stay off money stages.
class IntroSlide : public Behaviour {
 public:
  Vector2 startValue;  // anchored position at scene start
  Vector2 endValue;    // after the intro move
  float delay = 0.0f;  // before the intro move
  float outDelay = 1.0f;
  Ease ease = Ease::OutQuad;       // of the intro move; the out move always overshoots (OutBack)
  bool LevelRequired = false;      // moves only from stage 1 on
  bool LevelTypeRequired = false;  // moves neither on stage 0 nor on a money stage
  bool NotStay = false;            // slides out again and deactivates its object
  float time = 1.0f;               // of the intro move
  float outTime = 1.0f;

  void Start() override;
  void DoMove();

  static void Reflect(Reflector<IntroSlide>& r);

 private:
  bool ShouldMove() const;
  void SlideOut(RectTransform& rect);
};

}  // namespace sk
