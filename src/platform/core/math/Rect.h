#pragma once

#include <type_traits>

#include "platform/core/math/Vector2.h"

namespace sk {

// Axis-aligned 2D rectangle from its (x, y) corner; a negative width or height extends the other way.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }
  static constexpr Rect FromPositionSize(Vector2 position, Vector2 size) {
    return {position.x, position.y, size.x, size.y};
  }

  constexpr float XMin() const { return width < 0.0f ? x + width : x; }
  constexpr float XMax() const { return width < 0.0f ? x : x + width; }
  constexpr float YMin() const { return height < 0.0f ? y + height : y; }
  constexpr float YMax() const { return height < 0.0f ? y : y + height; }
  constexpr Vector2 Min() const { return {XMin(), YMin()}; }
  constexpr Vector2 Max() const { return {XMax(), YMax()}; }
  constexpr Vector2 Position() const { return {x, y}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

  // Half-open, [min, max): rects that share an edge never both claim a point on it.
  constexpr bool Contains(Vector2 p) const { return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax(); }
  // Interiors overlap; sharing an edge is not overlapping.
  constexpr bool Overlaps(const Rect& o) const {
    return XMin() < o.XMax() && XMax() > o.XMin() && YMin() < o.YMax() && YMax() > o.YMin();
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

static_assert(std::is_trivially_copyable_v<Rect> && std::is_aggregate_v<Rect>);

}  // namespace sk
