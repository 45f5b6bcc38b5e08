#pragma once

#include <functional>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Rect.h"
#include "platform/core/math/Vector2.h"

namespace sk {

// An on-screen joystick that appears where the finger goes down. Positions are screen pixels,
// +y up (see Input). Driven by the Input service: while enabled it gets the frame's pointer
// events in the Input phase, so every Update of the frame reads this frame's axes.
//
// A press inside touchArea, in this order: onPointerDown, then the joystick's own handling (base
// centred under the finger, shown, axes zero). Dragging deflects the handle; the axes are the
// deflection in handle ranges, clamped to the unit circle. Past moveThreshold the base is pulled
// along behind the finger. Release (or disabling) hides it and zeroes the axes. Presses outside
// touchArea are not the joystick's: no listener call, nothing shown. Where the areas of several
// enabled joysticks overlap, the one enabled first takes the press.
class DynamicJoystick : public Behaviour {
 public:
  float handleRange = 150.0f;  // finger travel for a full deflection, in interface units; >= 1
  float deadZone = 0.0f;       // in handle ranges, [0, 1]: a shorter deflection reads as zero
  float moveThreshold = 1.0f;  // in handle ranges, >= 0: beyond it the base follows (below 1 caps the axes)
  // An axis that snaps reads -1, 0 or 1: 0 while the drag is within 22.5 degrees of the other
  // axis, so that a nearly straight drag does not also report a full sideways push.
  bool snapX = false;
  bool snapY = false;
  // A screen rectangle in pixels, [min, max) on both axes. Zero width or height means the whole
  // screen: every press.
  Rect touchArea;

  // Called at each press inside touchArea, before the joystick moves or shows. Not copied when
  // the joystick is cloned: a listener belongs to whoever set it. It may disable the joystick,
  // which then ignores the press.
  std::function<void()> onPointerDown;

  DynamicJoystick() = default;
  DynamicJoystick(const DynamicJoystick& other);

  float Horizontal() const { return axes_.x; }
  float Vertical() const { return axes_.y; }  // +1 when the finger moves up the screen
  // Not normalised: with both axes snapped a diagonal reads (±1, ±1).
  Vector2 Direction() const { return axes_; }
  // Screen pixels per interface unit, set by the front end from the scale of the canvas the
  // joystick sits in, so that it keeps its share of the screen in a window smaller or larger than
  // the reference; 1 where nothing sets it. A value that is not positive and finite is logged and
  // ignored.
  void SetUnitPixels(float pixels);
  // handleRange in screen pixels.
  float ReachPixels() const { return handleRange * unitPixels_; }
  bool IsVisible() const { return visible_; }
  // For drawing: meaningful while visible. The handle stays within ReachPixels() of the base.
  Vector2 BasePosition() const { return base_; }
  Vector2 HandlePosition() const { return base_ + deflection_ * ReachPixels(); }

  static void Reflect(Reflector<DynamicJoystick>& r);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Input;

  // From the Input service, which keeps presses on the UI from joysticks (Input::SetPressTaken).
  // PointerPressed returns true when the press was inside touchArea.
  bool PointerPressed(Vector2 position);
  void PointerMoved(Vector2 position);
  void PointerReleased();
  bool OwnsPress() const { return ownsPress_; }

  void ValidateFields();
  void Reset();

  float unitPixels_ = 1.0f;
  bool ownsPress_ = false;  // the current press began on this joystick
  bool visible_ = false;
  Vector2 base_;
  Vector2 deflection_;  // clamped to the unit circle, before dead zone and snapping
  Vector2 axes_;
};

}  // namespace sk
