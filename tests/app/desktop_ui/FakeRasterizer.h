#pragma once

#include <cmath>

#include "app/desktop/ui/GlyphRasterizer.h"

namespace sk::desktop::test {

// Box glyphs with round numbers: Latin half an em wide, Chinese a whole em, space blank.
class FakeRasterizer final : public GlyphRasterizer {
 public:
  FontMetrics Metrics(int px) override { return {px * 0.8f, px * 0.2f, px * 1.25f}; }
  bool Render(char32_t c, int px, GlyphBitmap& out) override {
    out = {};
    out.advance = c >= 0x2E80 ? static_cast<float>(px) : std::floor(px * 0.5f);
    if (c == U' ') return true;
    out.width = static_cast<int>(out.advance) - 2;
    out.height = static_cast<int>(px * 0.7f);
    out.left = 1;
    out.top = out.height;
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 255);
    ++rendered;
    return true;
  }
  int rendered = 0;
};

}  // namespace sk::desktop::test
