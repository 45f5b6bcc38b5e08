/*
 * Turns a fill amount into the geometry that shows that share of an image. ComputeFill clamps the
 * amount, answers the empty case itself and cuts a rectangle with matching texture coordinates for
 * the linear methods. The radial method goes to RadialFill, which walks around a square and maps
 * each point into the rectangle.
 */
#include "platform/ui/ImageFill.h"

#include <algorithm>
#include <cmath>

namespace sk {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// On the boundary of the square [-1, 1]², in the direction `degrees`.
Vector2 SquareEdgePoint(float degrees) {
  const float c = std::cos(degrees * kDegToRad);
  const float s = std::sin(degrees * kDegToRad);
  // Stretches the larger component to 1, which puts the point on an edge: at 30 degrees (0.87,
  // 0.5) becomes (1, 0.58). The divisor is never below about 0.71.
  const float t = 1.0f / std::max(std::fabs(c), std::fabs(s));
  return {c * t, s * t};
}

FillShape RadialFill(const Rect& rect, float amount, int origin, bool clockwise) {
  FillShape shape;
  shape.radial = true;
  const Vector2 center = rect.Center();
  const Vector2 half = rect.Size() * 0.5f;
  auto toRect = [&](Vector2 square) { return Vector2{center.x + square.x * half.x, center.y + square.y * half.y}; };
  if (amount >= 1.0f) {
    shape.polygon = {rect.Min(), {rect.XMax(), rect.YMin()}, rect.Max(), {rect.XMin(), rect.YMax()}};
    return shape;
  }
  constexpr float kStart[] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  float angle = kStart[origin >= 0 && origin <= 3 ? origin : 0];
  float remaining = amount * 360.0f;
  const float direction = clockwise ? -1.0f : 1.0f;
  shape.polygon.push_back(center);
  shape.polygon.push_back(toRect(SquareEdgePoint(angle)));
  // Corners sit at 45 + 90k degrees; every corner the sweep passes is a vertex.
  while (true) {
    // The next corner strictly beyond the angle. The extra step of 1 leaves a corner the angle
    // already sits on, so the loop advances: clockwise from -90 the quotient is -1.5, its ceiling
    // -1, and the corner -135.
    const float next = clockwise ? 45.0f + 90.0f * (std::ceil((angle - 45.0f) / 90.0f) - 1.0f)
                                 : 45.0f + 90.0f * (std::floor((angle - 45.0f) / 90.0f) + 1.0f);
    const float step = std::fabs(next - angle);
    // A quarter clockwise from the bottom has 90 degrees to go: 45 reach the bottom left corner,
    // and the next corner is 90 away, so the last point lies 45 further on, at the middle of the
    // left side.
    if (step >= remaining) {
      shape.polygon.push_back(toRect(SquareEdgePoint(angle + direction * remaining)));
      break;
    }
    const float rad = next * kDegToRad;
    shape.polygon.push_back(toRect({std::cos(rad) > 0.0f ? 1.0f : -1.0f, std::sin(rad) > 0.0f ? 1.0f : -1.0f}));
    angle = next;
    remaining -= step;
  }
  return shape;
}

}  // namespace

FillShape ComputeFill(const Rect& rect, FillMethod method, float amount, int origin, bool clockwise) {
  const float a = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
  FillShape shape;
  if (a <= 0.0f) {
    shape.empty = true;
    shape.radial = method == FillMethod::Radial360;
    shape.rect = {rect.x, rect.y, 0.0f, 0.0f};
    shape.uv = {0.0f, 0.0f, 0.0f, 0.0f};
    return shape;
  }
  const bool fromFar = origin == 1;  // right, or top
  switch (method) {
    case FillMethod::Horizontal: {
      const float w = rect.width * a;
      shape.rect = {fromFar ? rect.x + rect.width - w : rect.x, rect.y, w, rect.height};
      // From the far side the texture window moves with the rectangle: 0.25 of a width of 200
      // shows x 150 to 200 with u from 0.75, so the sprite is uncovered and not squeezed.
      shape.uv = {fromFar ? 1.0f - a : 0.0f, 0.0f, a, 1.0f};
      return shape;
    }
    case FillMethod::Vertical: {
      const float h = rect.height * a;
      shape.rect = {rect.x, fromFar ? rect.y + rect.height - h : rect.y, rect.width, h};
      shape.uv = {0.0f, fromFar ? 1.0f - a : 0.0f, 1.0f, a};
      return shape;
    }
    case FillMethod::Radial360:
      return RadialFill(rect, a, origin, clockwise);
  }
  return shape;
}

}  // namespace sk
