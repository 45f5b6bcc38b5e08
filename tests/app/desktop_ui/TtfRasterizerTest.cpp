/*
 * Opens the machine's UI font and checks that real Chinese glyphs come out with plausible sizes,
 * skipping where no such font is installed. The bounds are loose because the font found varies.
 */
#include <gtest/gtest.h>

#include "app/desktop/ui/TtfRasterizer.h"
#include "app/desktop/ui/Utf8.h"

namespace sk::desktop {
namespace {

TEST(TtfRasterizerTest, TheUiFontRendersTheGameChineseTexts) {
  const std::filesystem::path file = FindUiFont();
  if (file.empty()) GTEST_SKIP() << "no font with Chinese glyphs on this machine";
  TtfRasterizer::OpenResult opened = TtfRasterizer::Open(file);
  ASSERT_TRUE(opened.font) << opened.error;
  const FontMetrics m = opened.font->Metrics(32);
  EXPECT_GT(m.ascender, 20.0f);
  EXPECT_GT(m.lineHeight, m.ascender);
  for (char32_t c : DecodeUtf8("干的漂亮时间到挑战")) {
    GlyphBitmap glyph;
    ASSERT_TRUE(opened.font->Render(c, 32, glyph));
    EXPECT_GT(glyph.width, 10) << static_cast<unsigned>(c);
    EXPECT_GT(glyph.height, 10);
    // Line placement relies on the ascender, so no glyph may rise above it by more than a pixel of
    // rounding.
    EXPECT_LE(glyph.top, m.ascender + 1);
    EXPECT_NEAR(glyph.advance, 32.0f, 4.0f) << "Chinese characters are about an em wide";
  }
  GlyphBitmap space;
  ASSERT_TRUE(opened.font->Render(U' ', 32, space));
  EXPECT_EQ(space.width, 0);
  EXPECT_GT(space.advance, 0.0f);
  EXPECT_FALSE(TtfRasterizer::Open("/nonexistent/font.ttf").font);
}

}  // namespace
}  // namespace sk::desktop
