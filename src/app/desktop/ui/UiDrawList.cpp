/*
 * Collects triangles into one vertex array and keeps a parallel list of batches over it. Each add
 * first books its vertices through Reserve and then appends them, so batches cover the array in
 * drawing order without gaps. Rotate moves positions only and leaves batches untouched.
 */
#include "app/desktop/ui/UiDrawList.h"

#include <cmath>

namespace sk::desktop {

void UiDrawList::Clear() {
  vertices_.clear();
  batches_.clear();
}

void UiDrawList::Reserve(UiTexture texture, std::uint32_t count) {
  // Only the last batch can grow, which preserves the drawing order: sprite, glyph, sprite quads
  // make three batches.
  if (batches_.empty() || !(batches_.back().texture == texture))
    batches_.push_back({texture, static_cast<std::uint32_t>(vertices_.size()), 0});
  batches_.back().vertexCount += count;
}

void UiDrawList::AddQuad(const Rect& screen, const Rect& uv, Color color, UiTexture texture) {
  // Leaving before Reserve keeps the batch counts equal to the vertices stored.
  if (screen.width == 0.0f || screen.height == 0.0f) return;
  Reserve(texture, 6);
  const float x0 = screen.XMin(), x1 = screen.XMax(), y0 = screen.YMin(), y1 = screen.YMax();
  const float u0 = uv.x, u1 = uv.x + uv.width, vTop = uv.y, vBottom = uv.y + uv.height;
  const UiVertex bl{{x0, y0}, {u0, vBottom}, color}, br{{x1, y0}, {u1, vBottom}, color};
  const UiVertex tr{{x1, y1}, {u1, vTop}, color}, tl{{x0, y1}, {u0, vTop}, color};
  vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

void UiDrawList::AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, UiTexture texture) {
  Reserve(texture, 3);
  vertices_.insert(vertices_.end(), {a, b, c});
}

void UiDrawList::Rotate(std::size_t firstVertex, Vector2 pivot, float degrees) {
  const float radians = degrees * 3.14159265f / 180.0f;
  const float c = std::cos(radians), s = std::sin(radians);
  for (std::size_t i = firstVertex; i < vertices_.size(); ++i) {
    Vector2& p = vertices_[i].position;
    const float x = p.x - pivot.x, y = p.y - pivot.y;
    // With y up, 90 degrees takes an offset of (1, 0) to (0, 1).
    p = {pivot.x + c * x - s * y, pivot.y + s * x + c * y};
  }
}

}  // namespace sk::desktop
