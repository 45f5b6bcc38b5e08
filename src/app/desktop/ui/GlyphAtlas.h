#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/desktop/ui/GlyphRasterizer.h"
#include "platform/core/math/Rect.h"

namespace sk::desktop {

// Glyphs rendered on first use and packed on shelves into one single-channel coverage atlas.
// Main thread only.
class GlyphAtlas {
 public:
  static constexpr int kMaxPixelSize = 256;  // larger requests are drawn at this size

  struct Glyph {
    Rect uv;  // atlas space, y = the bitmap's top row; zero size for blank glyphs (space)
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    float advance = 0.0f;
  };

  // `rasterizer` is not owned and must outlive the atlas; null draws no text at all.
  explicit GlyphAtlas(GlyphRasterizer* rasterizer, int size = 1024);

  // Before building a frame: an atlas that ran full during the last frame starts over empty, so
  // that one frame's glyphs always come from one filling.
  void BeginFrame();
  // The glyph at `pixelSize` (clamped to 1..kMaxPixelSize), rendered and packed if new. Null
  // when it cannot be drawn: no rasterizer, or no room left in this frame.
  const Glyph* Get(char32_t codePoint, int pixelSize);
  FontMetrics Metrics(int pixelSize);
  bool HasRasterizer() const { return rasterizer_ != nullptr; }

  int size() const { return size_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // size × size coverage, rows from the top
  // Rows [dirtyBegin, dirtyEnd) changed since the last MarkUploaded; the renderer uploads them.
  int dirtyBegin() const { return dirtyBegin_; }
  int dirtyEnd() const { return dirtyEnd_; }
  void MarkUploaded() { dirtyBegin_ = dirtyEnd_ = 0; }

 private:
  static int ClampSize(int pixelSize);
  void Reset();
  bool Pack(int width, int height, int& x, int& y);

  struct Shelf {
    int y, height, x;
  };

  GlyphRasterizer* rasterizer_;
  int size_;
  std::vector<std::uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::unordered_map<int, FontMetrics> metrics_;
  GlyphBitmap scratch_;
  bool overflowed_ = false;
  bool reportedOverflow_ = false;
  int dirtyBegin_ = 0;
  int dirtyEnd_ = 0;
};

}  // namespace sk::desktop
