#include "effects/WorldMarker.h"

#include "effects/CanvasMotion.h"
#include "platform/camera/Camera.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WorldToCanvas.h"

namespace sk {

namespace {

// Closer than this (canvas pixels) counts as there: the float read-back of a finished move can
// miss the point by an ulp, and a marker that never arrives would start a tween every step.
constexpr float kArrived = 0.01f;

bool Near(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() <= kArrived * kArrived; }

}  // namespace

void WorldMarker::Reflect(Reflector<WorldMarker>& r) {
  r.Field("Object", &WorldMarker::Object).Field("cam", &WorldMarker::cam);
}

void WorldMarker::Start() { cam = Camera::main(world()); }

void WorldMarker::FixedUpdate() {
  const Transform* followed = Object.Get();
  const Camera* camera = cam.Get();
  RectTransform* marker = gameObject().GetComponent<RectTransform>();
  const Canvas* canvas = marker ? marker->ParentCanvas() : nullptr;
  if (!followed || !camera || !canvas) {
    if (!reported_)
      Log::Error("ConvertWorldPosToCanvasPos '" + name() + "': needs " +
                 (!followed ? "an Object to follow"
                  : !camera ? "a main camera"
                            : "a RectTransform under a Canvas"));
    reported_ = true;
    return;
  }
  const std::optional<Vector2> onCanvas = WorldToCanvasPoint(*camera, *canvas, followed->position());
  if (!onCanvas) return;
  const Vector2 to = AnchoredPositionAt(*marker, *onCanvas);
  if (Near(marker->anchoredPosition, to)) return;
  TweenManager& tweens = world().Service<Tweens>().manager();
  // Already gliding there: a fresh tween would only restart the glide and delay the arrival.
  if (tweens.IsActive(move_) && Near(heading_, to)) return;
  tweens.Kill(move_);
  move_ = DoAnchorPos(*marker, to, 0.2f);
  heading_ = to;
}

}  // namespace sk
