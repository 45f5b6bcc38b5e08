#include "platform/input/DynamicJoystick.h"

#include <cmath>

#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/core/math/Rect.h"
#include "platform/input/Input.h"

namespace sk {

namespace {

// sin(22.5 degrees): the edge between a straight and a diagonal eighth of the circle.
constexpr float kSnapEdge = 0.38268343f;

float Snap(float directionComponent) {
  if (std::fabs(directionComponent) <= kSnapEdge) return 0.0f;
  return directionComponent > 0.0f ? 1.0f : -1.0f;
}

}  // namespace

void DynamicJoystick::Reflect(Reflector<DynamicJoystick>& r) {
  r.Field("handleRange", &DynamicJoystick::handleRange)
      .Field("deadZone", &DynamicJoystick::deadZone)
      .Field("moveThreshold", &DynamicJoystick::moveThreshold)
      .Field("snapX", &DynamicJoystick::snapX)
      .Field("snapY", &DynamicJoystick::snapY)
      .Field("touchArea", &DynamicJoystick::touchArea);
}

// Authored fields only: a clone starts hidden, with no press and no listener of the original's.
DynamicJoystick::DynamicJoystick(const DynamicJoystick& other)
    : Behaviour(other),
      handleRange(other.handleRange),
      deadZone(other.deadZone),
      moveThreshold(other.moveThreshold),
      snapX(other.snapX),
      snapY(other.snapY),
      touchArea(other.touchArea) {}

void DynamicJoystick::Awake() { ValidateFields(); }

void DynamicJoystick::OnEnable() { world().Service<Input>().AddJoystick(*this); }

void DynamicJoystick::OnDisable() {
  if (Input* input = world().FindService<Input>()) input->RemoveJoystick(*this);
  Reset();
}

void DynamicJoystick::ValidateFields() {
  // Fields can be set by code at any time, so this runs again at every press.
  // Below a pixel the deflection of an ordinary drag overflows.
  if (!(handleRange >= 1.0f) || !std::isfinite(handleRange)) {
    Log::Error("DynamicJoystick '" + name() + "': handleRange " + std::to_string(handleRange) +
               " must be at least one pixel; using 150");
    handleRange = 150.0f;
  }
  if (!(deadZone >= 0.0f && deadZone <= 1.0f)) {
    Log::Error("DynamicJoystick '" + name() + "': deadZone " + std::to_string(deadZone) +
               " must be in [0, 1]; clamped");
    deadZone = std::isnan(deadZone) ? 0.0f : Clamp(deadZone, 0.0f, 1.0f);
  }
  if (!(moveThreshold >= 0.0f)) {
    Log::Error("DynamicJoystick '" + name() + "': moveThreshold " + std::to_string(moveThreshold) +
               " must be a number >= 0; using 1");
    moveThreshold = 1.0f;
  }
  const Rect& a = touchArea;
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.width) || !std::isfinite(a.height)) {
    Log::Error("DynamicJoystick '" + name() + "': touchArea is not a finite rectangle; using the whole screen");
    touchArea = {};
  }
}

bool DynamicJoystick::PointerPressed(Vector2 position) {
  ValidateFields();
  const Rect& a = touchArea;
  // The whole screen takes every press: a front end that flips y as height - y puts the top row
  // at y == height, just outside a half-open screen rectangle.
  const bool wholeScreen = a.width == 0.0f || a.height == 0.0f;
  if (!wholeScreen && !a.Contains(position)) return false;

  if (onPointerDown) {
    // A copy: the listener may replace onPointerDown while it runs.
    const std::function<void()> listener = onPointerDown;
    listener();
    if (!IsActiveAndEnabled()) return true;
    ValidateFields();
  }
  ownsPress_ = true;
  visible_ = true;
  base_ = position;
  deflection_ = {};
  axes_ = {};
  return true;
}

void DynamicJoystick::SetUnitPixels(float pixels) {
  if (!(pixels > 0.0f) || !std::isfinite(pixels)) {
    Log::Error("DynamicJoystick '" + name() + "': " + std::to_string(pixels) +
               " screen pixels per interface unit is no scale; kept " + std::to_string(unitPixels_));
    return;
  }
  unitPixels_ = pixels;
}

void DynamicJoystick::PointerMoved(Vector2 position) {
  const float reach = ReachPixels();
  Vector2 offset = (position - base_) / reach;
  float length = offset.Magnitude();
  if (length > moveThreshold) {
    // Pull the base along so that the finger stays moveThreshold handle ranges away.
    const Vector2 direction = offset / length;
    base_ += direction * ((length - moveThreshold) * reach);
    offset = direction * moveThreshold;
    length = moveThreshold;
  }
  deflection_ = length > 1.0f ? offset / length : offset;
  const float deflected = std::fmin(length, 1.0f);
  if (deflected == 0.0f || deflected < deadZone) {
    axes_ = {};
    return;
  }
  axes_ = deflection_;
  const Vector2 direction = deflection_ / deflected;
  if (snapX) axes_.x = Snap(direction.x);
  if (snapY) axes_.y = Snap(direction.y);
}

void DynamicJoystick::PointerReleased() { Reset(); }

void DynamicJoystick::Reset() {
  ownsPress_ = false;
  visible_ = false;
  deflection_ = {};
  axes_ = {};
}

}  // namespace sk
