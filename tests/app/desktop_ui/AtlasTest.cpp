/*
 * Checks the steps that turn text and sprite names into texture pixels. UTF-8 bytes become code
 * points; glyphs are rendered on demand into a shared atlas; sprite lists are read from JSON,
 * merged over the defaults and drawn into a second atlas. The tests look glyphs and sprites up as
 * a caller would, then read the pixels at the returned uv to see that region and image agree.
 * Glyph tests use FakeRasterizer, whose box sizes can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../TempDir.h"
#include "FakeRasterizer.h"
#include "app/desktop/ui/GlyphAtlas.h"
#include "app/desktop/ui/SpriteAtlas.h"
#include "app/desktop/ui/Utf8.h"
#include "platform/core/Log.h"

namespace sk::desktop {
namespace {

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string text;
    std::u32string expected;
  };
  // Each rejected byte gives its own U+FFFD, and decoding resumes at the next byte. So C0 AF gives
  // two marks, ED A0 80 three and F4 90 80 80 four, rather than one mark for the whole sequence.
  // The literal "\xE5" "a" is split in two because a hex escape would otherwise take in the 'a' as
  // another digit.
  const Case cases[] = {
      {"a1 :", U"a1 :"},
      {"干的漂亮", U"干的漂亮"},
      {"时间到!!!", U"时间到!!!"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\x80z", U"a\uFFFDz"},        // stray continuation byte
      {"\xE5\xB9", U"\uFFFD\uFFFD"},  // truncated at the end
      {"\xE5"
       "a",
       U"\uFFFDa"},                                       // lead byte with no continuation
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << ::testing::PrintToString(c.text);
}

TEST(GlyphAtlasTest, GlyphsArePackedApartAndRenderedOnce) {
  test::FakeRasterizer font;
  GlyphAtlas atlas(&font, 128);
  const GlyphAtlas::Glyph* a = atlas.Get(U'a', 20);
  const GlyphAtlas::Glyph* b = atlas.Get(U'b', 20);
  ASSERT_TRUE(a && b);
  // A cached glyph comes back as the same pointer without another render, so the count stays at
  // two. The pointer must also survive later insertions, as a is still read after the 40-pixel
  // glyph has been added.
  EXPECT_EQ(atlas.Get(U'a', 20), a);
  EXPECT_EQ(font.rendered, 2);
  EXPECT_FALSE(a->uv.Overlaps(b->uv));
  EXPECT_NE(atlas.Get(U'a', 40), a) << "each size is its own glyph";
  // Coverage landed where the uv says, and the rows are marked for upload.
  const int x = static_cast<int>(a->uv.x * 128), y = static_cast<int>(a->uv.y * 128);
  // At size 20 the fake's 'a' is a solid 8 x 14 box, so its first texel must be fully covered.
  EXPECT_EQ(atlas.pixels()[static_cast<std::size_t>(y) * 128 + x], 255);
  EXPECT_LE(atlas.dirtyBegin(), y);
  EXPECT_GE(atlas.dirtyEnd(), y + a->height);
  // A blank glyph is still a valid result: it has no box but moves the pen on by half of 20. Null
  // is kept for glyphs that can't be supplied.
  const GlyphAtlas::Glyph* space = atlas.Get(U' ', 20);
  ASSERT_TRUE(space);
  EXPECT_EQ(space->width, 0);
  EXPECT_EQ(space->advance, 10.0f);
}

TEST(GlyphAtlasTest, AFullAtlasStartsOverOnTheNextFrame) {
  test::FakeRasterizer font;
  GlyphAtlas atlas(&font, 64);
  LogCapture log;
  int drawn = 0;
  // Each box is 28 x 21 pixels, 588 texels, so a 64 x 64 atlas of 4096 holds six at the very most
  // and the rest of the 40 must fail.
  for (char32_t c = 0x4E00; c < 0x4E00 + 40; ++c) drawn += atlas.Get(c, 30) != nullptr;
  EXPECT_LT(drawn, 40);
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(atlas.Get(0x4E00 + 39, 30), nullptr) << "no room for the rest of this frame";
  // Dozens of lookups have failed by now, but a full atlas is reported once, not once per glyph.
  EXPECT_EQ(log.Errors().size(), 1u);
  atlas.BeginFrame();
  // The glyph refused a moment ago now fits, since BeginFrame makes room after an overflow. Glyph
  // pointers and uvs from the earlier frame shouldn't be relied on past this point.
  EXPECT_NE(atlas.Get(0x4E00 + 39, 30), nullptr);
  EXPECT_EQ(atlas.dirtyBegin(), 0);
  EXPECT_EQ(atlas.dirtyEnd(), 64) << "the whole atlas goes up again";
}

TEST(GlyphAtlasTest, WithoutAFontNothingIsDrawn) {
  GlyphAtlas atlas(nullptr);
  EXPECT_EQ(atlas.Get(U'a', 20), nullptr);
  EXPECT_EQ(atlas.Metrics(20).lineHeight, 0.0f);
}

class SpriteDefsTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& text) {
    const auto path = dir / ("sprites-" + std::to_string(written++) + ".json");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. The counter in the name gives each call its own file.
    std::ofstream(path) << text;
    return path;
  }
  sk::test::TempDir dir{"sprites"};
  int written = 0;
};

TEST_F(SpriteDefsTest, ReadsShapesAndColoursAndNamesWhatIsWrong) {
  const SpriteDefsResult ok = LoadSpriteDefs(Write(R"({"sprites": {"ic_gold": {"shape": "coin", "color": "#FFCC00"},
                                                                    "ui/x": {"shape": "ring"}}})"));
  ASSERT_EQ(ok.error, "");
  ASSERT_EQ(ok.defs.size(), 2u);
  EXPECT_EQ(ok.defs[0].name, "ic_gold");
  EXPECT_EQ(ok.defs[0].shape, SpriteShape::Coin);
  EXPECT_EQ(ok.defs[0].color, *Color::FromHex("#FFCC00"));
  // The second entry has no color, which means white.
  EXPECT_EQ(ok.defs[1].color, Color::White());

  struct Case {
    const char* text;
    const char* fragment;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[1]", "expected an object"},
      {R"({"a": 3})", "sprite \"a\""},
      {R"({"a": {"shape": "hexagon"}})", "unknown shape \"hexagon\""},
      {R"({"a": {"color": "yellow"}})", "\"yellow\" is not"},
  };
  for (const Case& c : cases) {
    // The entries here sit at the top level, not under "sprites" as above, and the loader still
    // gets far enough to name the faulty one.
    const SpriteDefsResult bad = LoadSpriteDefs(Write(c.text));
    EXPECT_NE(bad.error.find(c.fragment), std::string::npos) << c.text << " -> " << bad.error;
  }
  EXPECT_NE(LoadSpriteDefs("/nonexistent/sprites.json").error, "");
}

TEST(SpriteAtlasTest, ShapesAreDrawnWhereTheirRegionsSay) {
  // A later definition replaces a default of the same name, as ic_gold does here, and a new name
  // such as extra is added.
  const std::vector<SpriteDef> defs =
      MergeSpriteDefs(DefaultSpriteDefs(),
                      {{"ic_gold", SpriteShape::Ring, Color::Red()}, {"extra", SpriteShape::Circle, Color::Blue()}});
  SpriteAtlas atlas(defs);
  // Turns a fraction of the region, with y running down, into a texel. Pixels are four bytes each,
  // row by row, and byte 3 is alpha.
  const auto alphaAt = [&](const SpriteRegion& r, float fx, float fy) {
    const int x = static_cast<int>((r.uv.x + fx * r.uv.width) * atlas.width());
    const int y = static_cast<int>((r.uv.y + fy * r.uv.height) * atlas.height());
    return atlas.pixels()[(static_cast<std::size_t>(y) * atlas.width() + x) * 4 + 3];
  };
  struct Case {
    const char* name;
    int center, corner, edgeMiddle;  // alpha at the middle, a corner, and the middle of the left edge
  };
  const Case cases[] = {
      {"ic_gold", 0, 0, 255},  // overridden: now a ring
      {"extra", 255, 0, 255},  {"ic_gem", 255, 0, -1},    {"ui/button", 255, 0, 255},
      {"ui/bar", 255, 0, 255}, {"ui/pointer", 255, 0, 0}, {"", 255, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpriteRegion& r = atlas.Find(c.name);
    EXPECT_EQ(alphaAt(r, 0.5f, 0.5f), c.center);
    EXPECT_EQ(alphaAt(r, 0.01f, 0.01f), c.corner);
    // A negative edgeMiddle means that the shape makes no promise there, so the point isn't
    // checked.
    if (c.edgeMiddle >= 0) {
      EXPECT_EQ(alphaAt(r, 0.01f, 0.5f), c.edgeMiddle);
    }
  }
  EXPECT_TRUE(atlas.Has("extra"));
  // A fraction above zero marks a sprite whose borders are sliced when it is stretched; zero means
  // that it is stretched whole.
  EXPECT_GT(atlas.Find("ui/panel").sliceFraction, 0.0f);
  EXPECT_EQ(atlas.Find("ui/ring").sliceFraction, 0.0f);
}

// What the window draws comes from the shipped list: it must read, and name every icon the
// game's texts and images ask for, the notices' gold and power among them.
TEST(SpriteAtlasTest, TheShippedSpriteListReadsAndHasTheNoticeIcons) {
  const SpriteDefsResult shipped =
      LoadSpriteDefs(std::filesystem::path(SINKHOLE_SOURCE_CONTENT_DIR) / "ui" / "sprites.json");
  ASSERT_EQ(shipped.error, "");
  const SpriteAtlas atlas(MergeSpriteDefs(DefaultSpriteDefs(), shipped.defs));
  for (const char* name : {"ic_gold", "ic_power", "ic_gem", "ic_video", "ic_crowd", "ic_boss"})
    EXPECT_TRUE(atlas.Has(name)) << name;
}

TEST(SpriteAtlasTest, TheGaugeIsAnUpperHalfRingAndIconsCarryAWhiteMark) {
  // The body colour is 200 rather than 255 in red, so both red and green tell it from the white
  // mark.
  const Color red = Color::FromBytes(200, 0, 0);
  SpriteAtlas atlas({{"gauge", SpriteShape::Gauge, red},
                     {"video", SpriteShape::Video, red},
                     {"restart", SpriteShape::Restart, red},
                     {"person", SpriteShape::Person, red},
                     {"bolt", SpriteShape::Bolt, red}});
  const auto texel = [&](std::string_view name, float fx, float fy) {
    const SpriteRegion& r = atlas.Find(name);
    const int x = static_cast<int>((r.uv.x + fx * r.uv.width) * atlas.width());
    const int y = static_cast<int>((r.uv.y + fy * r.uv.height) * atlas.height());
    return &atlas.pixels()[(static_cast<std::size_t>(y) * atlas.width() + x) * 4];
  };
  struct Case {
    const char* name;
    float fx, fy;  // in the region, y down
    int alpha;
    bool white;  // else the sprite's colour
  };
  const Case cases[] = {
      {"gauge", 0.5f, 0.05f, 255, false}, {"gauge", 0.03f, 0.95f, 255, false},  // top and the left foot
      {"gauge", 0.5f, 0.6f, 0, false},    {"gauge", 0.5f, 0.98f, 0, false},     // the inside, the centre
      {"video", 0.45f, 0.5f, 255, true},  {"video", 0.15f, 0.5f, 255, false},
      {"restart", 0.2f, 0.5f, 255, true}, {"restart", 0.5f, 0.5f, 255, false},  // on the ring, its middle
      {"person", 0.5f, 0.35f, 255, true}, {"person", 0.15f, 0.3f, 255, false},
      {"bolt", 0.5f, 0.5f, 255, false},   {"bolt", 0.1f, 0.9f, 0, false},  // its step, a corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " at " << c.fx << ", " << c.fy);
    const std::uint8_t* p = texel(c.name, c.fx, c.fy);
    EXPECT_EQ(p[3], c.alpha);
    // A fully transparent texel has no visible colour, so its red and green are left unchecked.
    if (c.alpha == 0) continue;
    EXPECT_EQ(p[0], c.white ? 255 : 200);
    EXPECT_EQ(p[1], c.white ? 255 : 0);
  }
}

}  // namespace
}  // namespace sk::desktop
