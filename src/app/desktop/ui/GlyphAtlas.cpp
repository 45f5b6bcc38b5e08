/*
 * Keeps a growing sheet of rendered glyphs and a cache that says where each one sits. A request is
 * looked up first; on a miss the glyph is rendered into a scratch bitmap, given a spot on a shelf,
 * copied into the pixels and remembered. Running out of room sets a flag that refuses new glyphs
 * until the next BeginFrame empties everything, so BeginFrame must come before the frame's first
 * Get.
 */
#include "app/desktop/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

namespace sk::desktop {
namespace {

constexpr int kGap = 1;  // empty texels between glyphs, so that filtering never reads a neighbour

}  // namespace

GlyphAtlas::GlyphAtlas(GlyphRasterizer* rasterizer, int size)
    : rasterizer_(rasterizer), size_(std::max(size, 64)), pixels_(static_cast<std::size_t>(size_) * size_, 0) {}

int GlyphAtlas::ClampSize(int pixelSize) { return std::clamp(pixelSize, 1, kMaxPixelSize); }

void GlyphAtlas::Reset() {
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  shelves_.clear();
  nextShelfY_ = 0;
  glyphs_.clear();
  dirtyBegin_ = 0;
  // All rows count as changed, so that the cleared texels reach the renderer too. Metrics stay
  // cached, as they do not depend on packing.
  dirtyEnd_ = size_;
}

void GlyphAtlas::BeginFrame() {
  if (!overflowed_) return;
  overflowed_ = false;
  Reset();
}

bool GlyphAtlas::Pack(int width, int height, int& x, int& y) {
  const int w = width + kGap, h = height + kGap;
  // The lowest shelf that is tall enough and not much taller keeps sizes together.
  for (Shelf& shelf : shelves_) {
    // A glyph 12 high needs h = 13 and accepts shelves 13 to 19 high (13 + 4 + 2).
    if (shelf.height >= h && shelf.height <= h + h / 3 + 2 && shelf.x + w <= size_) {
      x = shelf.x;
      y = shelf.y;
      shelf.x += w;
      return true;
    }
  }
  if (nextShelfY_ + h > size_ || w > size_) return false;
  shelves_.push_back({nextShelfY_, h, w});
  x = 0;
  y = nextShelfY_;
  nextShelfY_ += h;
  return true;
}

const GlyphAtlas::Glyph* GlyphAtlas::Get(char32_t codePoint, int pixelSize) {
  if (!rasterizer_) return nullptr;
  const int px = ClampSize(pixelSize);
  // The clamped size is at most 256, so it fits the low 16 bits and never touches the code point.
  const std::uint64_t key = (static_cast<std::uint64_t>(codePoint) << 16) | static_cast<std::uint64_t>(px);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  if (overflowed_) return nullptr;
  if (!rasterizer_->Render(codePoint, px, scratch_)) return nullptr;
  Glyph glyph;
  glyph.width = scratch_.width;
  glyph.height = scratch_.height;
  glyph.left = scratch_.left;
  glyph.top = scratch_.top;
  glyph.advance = scratch_.advance;
  if (glyph.width > 0 && glyph.height > 0) {
    int x = 0, y = 0;
    if (!Pack(glyph.width, glyph.height, x, y)) {
      overflowed_ = true;
      if (!reportedOverflow_) {
        reportedOverflow_ = true;
        Log::Error("UI: the glyph atlas is full; it starts over next frame");
      }
      return nullptr;
    }
    for (int row = 0; row < glyph.height; ++row)
      std::memcpy(&pixels_[static_cast<std::size_t>(y + row) * size_ + x],
                  &scratch_.coverage[static_cast<std::size_t>(row) * glyph.width],
                  static_cast<std::size_t>(glyph.width));
    const float s = static_cast<float>(size_);
    glyph.uv = {x / s, y / s, glyph.width / s, glyph.height / s};
    // An empty range must start at this glyph's row; taking the minimum with its 0 would upload
    // all rows above.
    dirtyBegin_ = dirtyBegin_ == dirtyEnd_ ? y : std::min(dirtyBegin_, y);
    dirtyEnd_ = std::max(dirtyEnd_, y + glyph.height);
  }
  return &glyphs_.emplace(key, glyph).first->second;
}

FontMetrics GlyphAtlas::Metrics(int pixelSize) {
  if (!rasterizer_) return {};
  const int px = ClampSize(pixelSize);
  if (auto it = metrics_.find(px); it != metrics_.end()) return it->second;
  return metrics_[px] = rasterizer_->Metrics(px);
}

}  // namespace sk::desktop
