#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "FakeRasterizer.h"
#include "app/desktop/ui/TextLayout.h"
#include "platform/ui/RichText.h"

namespace sk::desktop {
namespace {

struct Quad {
  Rect screen;
  UiTexture::Kind kind;
};

class TextLayoutTest : public ::testing::Test {
 protected:
  // Quads of `text` laid out at font size 20 (canvas pixels = screen pixels here).
  std::vector<Quad> Lay(std::string_view text, Rect rect, TextAlign align = {}, bool rich = false, float size = 20.0f) {
    const std::vector<TextRun> runs =
        rich ? ParseRichText(text, Color::White(), size)
             : std::vector<TextRun>{{TextRun::Kind::Text, std::string(text), "", 0, Color::White(), size}};
    list.Clear();
    LayoutText(runs, {rect, 1.0f, align, Color::White()}, glyphs, sprites, list);
    std::vector<Quad> quads;
    for (const UiBatch& batch : list.Batches())
      for (std::uint32_t i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; i += 6) {
        const UiVertex* v = &list.Vertices()[i];
        quads.push_back(
            {Rect::MinMax(v[0].position.x, v[0].position.y, v[2].position.x, v[2].position.y), batch.texture.kind});
      }
    return quads;
  }
  // Glyph quads per line, by the line's baseline region (quad bottom), top line first.
  static std::vector<int> PerLine(const std::vector<Quad>& quads) {
    std::map<float, int, std::greater<>> lines;
    for (const Quad& q : quads) ++lines[q.screen.YMin()];
    std::vector<int> counts;
    for (const auto& [y, n] : lines) counts.push_back(n);
    return counts;
  }

  test::FakeRasterizer font;
  GlyphAtlas glyphs{&font, 512};
  SpriteAtlas sprites{DefaultSpriteDefs()};
  UiDrawList list;
};

TEST_F(TextLayoutTest, ChineseStringsGiveOneGlyphPerCharacter) {
  struct Case {
    const char* text;
    std::size_t glyphs;
  };
  const Case cases[] = {{"干的漂亮", 4}, {"时间到!!!", 6}, {"挑战 : 3", 4}, {"01 : 05", 5}, {"+20s", 4}, {"1.50K", 5}};
  for (const Case& c : cases) EXPECT_EQ(Lay(c.text, {0, 0, 600, 100}).size(), c.glyphs) << c.text;
}

TEST_F(TextLayoutTest, GlyphsStayInsideTheRectForEveryAlignment) {
  const Rect rect{30, 40, 130, 200};
  const char* texts[] = {"hello brave new world of holes", "干的漂亮干的漂亮干的漂亮",
                         "averyveryverylongwordthatneverends", "line one\nline two"};
  for (auto h : {TextAlign::Horizontal::Left, TextAlign::Horizontal::Center, TextAlign::Horizontal::Right})
    for (auto v : {TextAlign::Vertical::Top, TextAlign::Vertical::Middle, TextAlign::Vertical::Bottom})
      for (const char* text : texts) {
        SCOPED_TRACE(::testing::Message() << text << " h" << static_cast<int>(h) << " v" << static_cast<int>(v));
        const std::vector<Quad> quads = Lay(text, rect, {h, v});
        ASSERT_FALSE(quads.empty());
        EXPECT_GT(PerLine(quads).size(), 1u);
        for (const Quad& q : quads) {
          EXPECT_GE(q.screen.XMin(), rect.XMin());
          EXPECT_LE(q.screen.XMax(), rect.XMax());
          EXPECT_GE(q.screen.YMin(), rect.YMin());
          EXPECT_LE(q.screen.YMax(), rect.YMax());
        }
      }
}

TEST_F(TextLayoutTest, WrapsBetweenWordsAndCutsOnlyWordsLongerThanTheLine) {
  // Latin glyphs advance 10 at size 20: 12 fit in 120.
  struct Case {
    const char* text;
    std::vector<int> perLine;
  };
  const Case cases[] = {
      {"aaaa bbbb cccc", {8, 4}},     // "aaaa bbbb" fits (90), "cccc" moves down whole
      {"aaaa bbbb      ", {8}},       // spaces hang past the end of a line and never wrap alone
      {"abcdefghijklmnop", {12, 4}},  // one word longer than the line is cut where it overflows
      {"干的漂亮干的漂亮", {6, 2}},   // Chinese breaks between any two characters (20 each)
      {"ab\n\ncd", {2, 2}},           // an empty line keeps its place
  };
  for (const Case& c : cases)
    EXPECT_EQ(PerLine(Lay(c.text, {0, 0, 120, 400}, {TextAlign::Horizontal::Left})), c.perLine) << c.text;
  // The empty line still takes its height: "cd" is two lines below "ab".
  const std::vector<Quad> quads = Lay("ab\n\ncd", {0, 0, 120, 400});
  EXPECT_FLOAT_EQ(quads.front().screen.y - quads.back().screen.y, 2 * 25.0f);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheRect) {
  // "abcd": boxes 1..39 of a 40-wide line, 14 high in a 25-high line, in a 200 x 100 rect.
  struct Case {
    TextAlign align;
    float left;     // of the first box
    float centerY;  // of the boxes, give or take a few pixels of baseline
  };
  const Case cases[] = {
      {{TextAlign::Horizontal::Left, TextAlign::Vertical::Top}, 1, 100 - 12.5f},
      {{TextAlign::Horizontal::Center, TextAlign::Vertical::Middle}, 81, 50},
      {{TextAlign::Horizontal::Right, TextAlign::Vertical::Bottom}, 161, 12.5f},
  };
  for (const Case& c : cases) {
    const std::vector<Quad> quads = Lay("abcd", {0, 0, 200, 100}, c.align);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads.front().screen.x, c.left);
    EXPECT_FLOAT_EQ(quads.back().screen.XMax(), c.left + 38);
    EXPECT_NEAR(quads.front().screen.Center().y, c.centerY, 4.0f);
  }
}

TEST_F(TextLayoutTest, InlineSpritesAreIconsAsHighAsTheirLine) {
  const std::vector<Quad> quads = Lay("<sprite=\"ic_gold\" index=0>120", {0, 0, 400, 100}, {}, true, 40.0f);
  ASSERT_EQ(quads.size(), 4u);
  const Quad& icon = quads.front();
  EXPECT_EQ(icon.kind, UiTexture::Kind::Sprites);
  EXPECT_EQ(icon.screen.width, 40.0f);
  EXPECT_EQ(icon.screen.height, 40.0f);
  for (std::size_t k = 1; k < quads.size(); ++k) {
    EXPECT_EQ(quads[k].kind, UiTexture::Kind::Glyphs);
    EXPECT_GE(quads[k].screen.XMin(), icon.screen.XMax()) << "the digits follow the icon";
    // The icon spans the digits' height.
    EXPECT_LE(icon.screen.YMin(), quads[k].screen.YMin());
    EXPECT_GE(icon.screen.YMax(), quads[k].screen.YMax());
  }
}

TEST_F(TextLayoutTest, LinesBelowTheRectAreDroppedButTheFirstAlwaysShows) {
  // 25-pixel lines: three fit in 80.
  EXPECT_EQ(PerLine(Lay("a\nb\nc\nd\ne", {0, 0, 100, 80})), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(PerLine(Lay("a\nb", {0, 0, 100, 5})), (std::vector<int>{1}));
}

}  // namespace
}  // namespace sk::desktop
