#pragma once

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/math/Vector2.h"
#include "platform/tween/TweenManager.h"

namespace sk {

class Camera;
class Transform;

// A screen-space marker that trails a world object: every physics step it glides (0.2 s) to
// where `Object` shows through `cam`, the main camera taken before the first frame. Needs a
// RectTransform under a Canvas. While the object shows behind the camera the marker stays put.
class WorldMarker : public Behaviour {
 public:
  Ref<Transform> Object;
  Ref<Camera> cam;

  static void Reflect(Reflector<WorldMarker>& r);

  void Start() override;
  void FixedUpdate() override;

 private:
  TweenId move_;
  Vector2 heading_;  // where move_ ends
  bool reported_ = false;
};

}  // namespace sk
