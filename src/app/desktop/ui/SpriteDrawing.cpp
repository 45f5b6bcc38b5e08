/*
 * Turns sprite regions into textured quads and triangles in a draw list. A plain sprite becomes
 * one quad and a sliced one up to nine, all passing through one helper that can cut a quad and its
 * texture part together. Linear fills reuse that path, with the visible rect as the cut for sliced
 * sprites, while radial fills are drawn as a triangle fan. Screen y runs up and atlas y runs down,
 * so the flip happens in a single function.
 */
#include "app/desktop/ui/SpriteDrawing.h"

#include <algorithm>
#include <array>
#include <optional>

namespace sk::desktop {
namespace {

constexpr UiTexture kSprites{UiTexture::Kind::Sprites, 0};

// A point of the region given as fractions of it (fy = 0 bottom, 1 top) in atlas space.
Vector2 RegionUv(const SpriteRegion& region, float fx, float fy) {
  // fy = 1 gives uv.y, the top row of the region, and fy = 0 its bottom edge.
  return {region.uv.x + fx * region.uv.width, region.uv.y + (1.0f - fy) * region.uv.height};
}

// The quad `screen` with the part [f0, f1] of the region (fractions, y up), cut to `clip`.
void AddPiece(UiDrawList& list, const SpriteRegion& region, Rect screen, Vector2 f0, Vector2 f1, Color color,
              const std::optional<Rect>& clip) {
  if (clip) {
    const float x0 = std::max(screen.XMin(), clip->XMin()), x1 = std::min(screen.XMax(), clip->XMax());
    const float y0 = std::max(screen.YMin(), clip->YMin()), y1 = std::min(screen.YMax(), clip->YMax());
    // Nothing is left to draw. This also stops a piece of zero width or height before the
    // divisions below.
    if (x1 <= x0 || y1 <= y0) return;
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    // The cut's ends as shares of the uncut quad, used to move the texture part by the same
    // amount. A quad from 0 to 10 showing 0 to 0.2, cut at 5, has tx1 = 0.5 and ends up showing 0
    // to 0.1. This must happen before screen is replaced.
    const float tx0 = (x0 - screen.x) / screen.width, tx1 = (x1 - screen.x) / screen.width;
    const float ty0 = (y0 - screen.y) / screen.height, ty1 = (y1 - screen.y) / screen.height;
    const Vector2 g0{lerp(f0.x, f1.x, tx0), lerp(f0.y, f1.y, ty0)}, g1{lerp(f0.x, f1.x, tx1), lerp(f0.y, f1.y, ty1)};
    screen = Rect::MinMax(x0, y0, x1, y1);
    f0 = g0;
    f1 = g1;
  }
  const Vector2 topLeft = RegionUv(region, f0.x, f1.y), bottomRight = RegionUv(region, f1.x, f0.y);
  list.AddQuad(screen, Rect::MinMax(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y), color, kSprites);
}

void AddSliced(UiDrawList& list, const SpriteRegion& region, const Rect& screen, Color color, float scale,
               const std::optional<Rect>& clip) {
  const Rect r = Rect::MinMax(screen.XMin(), screen.YMin(), screen.XMax(), screen.YMax());
  const float half = std::min(r.width, r.height) * 0.5f;
  // Limited to half the shorter side so that opposite corners never overlap: 24 * 1.5 = 36 becomes
  // 20 in a rect 40 high.
  const float corner = region.corner < 0.0f ? half : std::min(region.corner * scale, half);
  const float s = region.sliceFraction;
  const std::array<float, 4> xs = {r.XMin(), r.XMin() + corner, r.XMax() - corner, r.XMax()};
  const std::array<float, 4> ys = {r.YMin(), r.YMin() + corner, r.YMax() - corner, r.YMax()};
  const std::array<float, 4> fs = {0.0f, s, 1.0f - s, 1.0f};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const Rect piece = Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]);
      // Corners that take up the whole shorter side leave no middle, as with bars, and that row or
      // column is skipped.
      if (piece.width <= 0.0f || piece.height <= 0.0f) continue;
      AddPiece(list, region, piece, {fs[i], fs[j]}, {fs[i + 1], fs[j + 1]}, color, clip);
    }
}

}  // namespace

void AddSprite(UiDrawList& list, const SpriteRegion& region, const Rect& screen, Color color, float scale) {
  if (region.sliceFraction > 0.0f)
    AddSliced(list, region, screen, color, scale, std::nullopt);
  else
    AddPiece(list, region, Rect::MinMax(screen.XMin(), screen.YMin(), screen.XMax(), screen.YMax()), {0, 0}, {1, 1},
             color, std::nullopt);
}

void AddFilledSprite(UiDrawList& list, const SpriteRegion& region, const Rect& screen, const FillShape& fill,
                     Color color, float scale) {
  if (fill.empty) return;
  if (!fill.radial) {
    if (region.sliceFraction > 0.0f) {
      // Slices come from the full screen rect and are cut afterwards. Slicing fill.rect itself
      // would squeeze the corners at small fills.
      AddSliced(list, region, screen, color, scale, fill.rect);
      return;
    }
    AddPiece(list, region, fill.rect, {fill.uv.x, fill.uv.y}, {fill.uv.x + fill.uv.width, fill.uv.y + fill.uv.height},
             color, std::nullopt);
    return;
  }
  // Fewer than three points enclose no area, and polygon[0] below needs at least one.
  if (fill.polygon.size() < 3) return;
  auto vertex = [&](Vector2 p) {
    // A rect without width or height uses fraction 0 instead of dividing by zero.
    const float fx = screen.width != 0.0f ? (p.x - screen.x) / screen.width : 0.0f;
    const float fy = screen.height != 0.0f ? (p.y - screen.y) / screen.height : 0.0f;
    return UiVertex{p, RegionUv(region, fx, fy), color};
  };
  // A fan around the first point; the full fill's four corners are a fan too.
  const UiVertex center = vertex(fill.polygon[0]);
  for (std::size_t i = 1; i + 1 < fill.polygon.size(); ++i)
    list.AddTriangle(center, vertex(fill.polygon[i]), vertex(fill.polygon[i + 1]), kSprites);
}

}  // namespace sk::desktop
