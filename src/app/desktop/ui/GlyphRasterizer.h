#pragma once

#include <cstdint>
#include <vector>

namespace sk::desktop {

// Line metrics of a face at one pixel size, in screen pixels.
struct FontMetrics {
  float ascender = 0.0f;   // above the baseline
  float descender = 0.0f;  // below the baseline, positive
  float lineHeight = 0.0f;
};

// One rendered glyph: coverage rows from the top, placed relative to the pen on the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // from the pen to the bitmap's left edge
  int top = 0;   // from the baseline up to the bitmap's top row
  float advance = 0.0f;
  std::vector<std::uint8_t> coverage;
};

// Turns code points into coverage bitmaps. Main thread only.
class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;
  virtual FontMetrics Metrics(int pixelSize) = 0;
  // A code point the face lacks renders as the face's missing-glyph box. False only when
  // nothing could be rendered at all.
  virtual bool Render(char32_t codePoint, int pixelSize, GlyphBitmap& out) = 0;
};

}  // namespace sk::desktop
