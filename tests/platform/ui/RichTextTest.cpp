/*
 * Checks how marked-up text is cut into styled runs. Each case gives ParseRichText a string plus a
 * base colour and size, and compares the whole run list, so splitting, styling and merging are
 * tested together. The last test reaches the same parser through a Text component.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace sk {
namespace {

constexpr Color kBase = Color::White();
constexpr float kSize = 48.0f;

TextRun Chars(std::string text, Color color = kBase, float size = kSize) {
  TextRun run;
  run.text = std::move(text);
  run.color = color;
  run.size = size;
  return run;
}

// The size is fixed at the base size, so this helper only describes icons that stand outside a
// size tag.
TextRun Icon(std::string sprite, int index, Color color = kBase) {
  TextRun run;
  run.kind = TextRun::Kind::Sprite;
  run.sprite = std::move(sprite);
  run.spriteIndex = index;
  run.color = color;
  run.size = kSize;
  return run;
}

TEST(RichTextTest, SplitsIntoRuns) {
  const Color red = Color::FromBytes(255, 0, 0);
  // Alpha 128 is the 80 at the end of #00FF0080; a six-digit colour is opaque.
  const Color halfGreen = Color::FromBytes(0, 255, 0, 128);
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  // A sprite name may go without quotes, and a missing index means 0. Neighbouring text of equal
  // style joins up, which is why the last case expects one run.
  const Case cases[] = {
      {"", {}},
      {"Hello", {Chars("Hello")}},
      {"<sprite=\"ic_gold\" index=0> 120", {Icon("ic_gold", 0), Chars(" 120")}},
      {"+5<sprite=\"ic_gems\" index=2>", {Chars("+5"), Icon("ic_gems", 2)}},
      {"<sprite=ic_gold>", {Icon("ic_gold", 0)}},
      {"a<color=#FF0000>b</color>c", {Chars("a"), Chars("b", red), Chars("c")}},
      {"<color=#00FF0080>x<sprite=\"s\" index=1></color>", {Chars("x", halfGreen), Icon("s", 1, halfGreen)}},
      {"<size=60>Big</size> small", {Chars("Big", kBase, 60), Chars(" small")}},
      {"<color=#FF0000>open to the end", {Chars("open to the end", red)}},
      {"a<color=#FF0000></color>b", {Chars("ab")}},  // an empty span leaves no run
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, kBase, kSize), c.runs) << c.text;
}

TEST(RichTextTest, BrokenTagsStayPlainText) {
  const Color red = Color::FromBytes(255, 0, 0);
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  // A tag that fails to parse is kept character for character and changes no style. That covers
  // closing tags with nothing open, a size of zero, a negative index and unknown tags. In the
  // doubled bracket only the first is literal.
  const Case cases[] = {
      {"<color=#GG0000>x", {Chars("<color=#GG0000>x")}},
      {"</color>x</size>", {Chars("</color>x</size>")}},
      {"a < b", {Chars("a < b")}},
      {"1 > 0", {Chars("1 > 0")}},
      {"<color=#FF0000", {Chars("<color=#FF0000")}},
      {"<<color=#FF0000>x", {Chars("<"), Chars("x", red)}},
      {"<sprite=\"ic_gold index=0>", {Chars("<sprite=\"ic_gold index=0>")}},
      {"<sprite=\"ic\" index=>", {Chars("<sprite=\"ic\" index=>")}},
      {"<sprite=\"ic\" index=-1>", {Chars("<sprite=\"ic\" index=-1>")}},
      {"<sprite>", {Chars("<sprite>")}},
      {"<size=0>x", {Chars("<size=0>x")}},
      {"<size=big>x", {Chars("<size=big>x")}},
      {"<b>bold</b>", {Chars("<b>bold</b>")}},
      {"<>", {Chars("<>")}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, kBase, kSize), c.runs) << c.text;
}

TEST(RichTextTest, TextComponentParsesOnlyWhenRichAndFollowsChanges) {
  Text text;
  text.text = "<size=60>9</size>";
  EXPECT_EQ(text.Runs(), std::vector<TextRun>{Chars("<size=60>9</size>")});
  text.richText = true;
  EXPECT_EQ(text.Runs(), std::vector<TextRun>{Chars("9", kBase, 60)});
  // Fields are written directly with no notification, so Runs() has to notice both changes itself.
  text.text = "10";
  text.color = Color::Black();
  EXPECT_EQ(text.Runs(), std::vector<TextRun>{Chars("10", Color::Black())});
}

}  // namespace
}  // namespace sk
