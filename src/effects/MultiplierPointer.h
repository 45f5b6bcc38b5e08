#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace sk {

// The swinging pointer over the results' multiplier meter: while enabled it swings between its
// authored angle and −90° about z, one second each way, and publishes its signed angle.
class MultiplierPointer : public Behaviour {
 public:
  static inline Ref<MultiplierPointer> instance;
  // The z angle, read as z − 360 above 90°: from −90 up to the start angle (a start above 90
  // reads negative, 120 as −240).
  float angle = 0.0f;

  static void Reflect(Reflector<MultiplierPointer>& r);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
};

}  // namespace sk
