#pragma once

#include "platform/core/Ref.h"
#include "platform/core/WorldService.h"
#include "platform/core/math/Vector2.h"

namespace sk {

class Button;
class Canvas;
class GameObject;
class Transform;

// Turns the Input service's primary pointer into UI hits and button clicks, once per frame in
// the Input phase. Main thread only; created by the first Button that starts, or by hand.
//
// A hit is the topmost raycast target under the pointer: canvases by sorting order, then
// hierarchy order within a canvas (later siblings and children draw over earlier ones). Inactive
// objects, disabled graphics, raycastTarget false and subtrees whose canvas group blocks no
// raycasts or is not interactable are passed through. A button is clicked when the pointer goes
// down and up on it (on it or on a target below it), also within one frame. A press that hits
// a target never reaches a joystick.
class PointerEvents final : public WorldService {
 public:
  // Keeps the presses that land on the UI from the joysticks below it.
  explicit PointerEvents(World& world);

  // The object of the topmost target under `screen` (pixels, y up), or null.
  GameObject* Raycast(Vector2 screen) const;
  // Whether the pointer is over a UI target now, from its current position: the joystick asks
  // this in its own press handler, which may run before this service's step in the frame.
  bool IsPointerOverUI() const;
  // The button a hit on `object` would press: on it or its nearest ancestor, if interactable.
  static Button* ButtonFor(GameObject* object);

  void OnPhase(FramePhase phase, World& world) override;
  void OnSceneUnloaded(World&) override { pressed_.Reset(); }

 private:
  GameObject* RaycastCanvas(const Canvas& canvas, Vector2 screen) const;
  static GameObject* HitInTree(const Transform& node, Vector2 point);
  void SetPressed(Button* button);
  static bool TakesPress(World& world, Vector2 screen);

  World& world_;
  Ref<Button> pressed_;  // went down on it; cleared on release
};

}  // namespace sk
