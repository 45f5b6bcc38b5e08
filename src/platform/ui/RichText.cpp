/*
 * Cuts a marked-up string into runs of text and sprites in one pass from left to right.
 * ParseRichText looks for the next complete tag, passes on the characters before it in the current
 * style, and then changes the style, adds a sprite or keeps the tag as characters. Colours and
 * sizes live on two separate stacks with the base style at the bottom, so their tags may overlap
 * without being nested. RunBuilder appends to the result and merges text of equal style.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace sk {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::optional<int> ParseInt(std::string_view s) {
  int value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars succeeds on a leading number and stops there, so the end is checked too: "12px" is
  // refused and not read as 12. Empty input already gives an error.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<float> ParseSize(std::string_view s) {
  float value = 0.0f;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // from_chars also accepts "inf" and "nan", hence the finite check. A refused size leaves its tag
  // in the text.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value) || value <= 0.0f) return std::nullopt;
  return value;
}

struct SpriteTag {
  std::string name;
  int index = 0;
};

// The inside of <sprite…>, without the brackets and the word "sprite".
std::optional<SpriteTag> ParseSprite(std::string_view rest) {
  SpriteTag tag;
  rest = Trim(rest);
  if (!rest.empty() && rest.front() == '=') {
    rest = Trim(rest.substr(1));
    if (!rest.empty() && rest.front() == '"') {
      // Quotes allow spaces in a name. The search starts at 1 to skip the opening quote, and a
      // name that is never closed fails the whole tag.
      const std::size_t close = rest.find('"', 1);
      if (close == std::string_view::npos) return std::nullopt;
      tag.name = std::string(rest.substr(1, close - 1));
      rest = rest.substr(close + 1);
    } else {
      const std::size_t space = rest.find(' ');
      // With no space left, the count is npos and the name takes all of the rest.
      tag.name = std::string(rest.substr(0, space));
      rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space);
    }
    // After an equals sign a name is required, so sprite="" fails even when an index follows.
    if (tag.name.empty()) return std::nullopt;
  }
  rest = Trim(rest);
  if (!rest.empty()) {
    constexpr std::string_view kIndex = "index=";
    // Whatever follows the name must be exactly one index; any other attribute makes the tag plain
    // text.
    if (!rest.starts_with(kIndex)) return std::nullopt;
    const std::optional<int> index = ParseInt(Trim(rest.substr(kIndex.size())));
    if (!index || *index < 0) return std::nullopt;
    tag.index = *index;
  }
  // The index branch does not consume rest, so it is empty here only when no index was given. A
  // tag with an index alone passes, with an empty name.
  if (tag.name.empty() && rest.empty()) return std::nullopt;  // a bare <sprite> names nothing
  return tag;
}

class RunBuilder {
 public:
  explicit RunBuilder(std::vector<TextRun>& runs) : runs_(runs) {}
  void Characters(std::string_view chars, Color color, float size) {
    if (chars.empty()) return;
    // Text arrives in pieces, for instance when a tag is kept as characters, and joins the last
    // run if the style is equal. A sprite in between starts a new run.
    if (!runs_.empty() && runs_.back().kind == TextRun::Kind::Text && runs_.back().color == color &&
        runs_.back().size == size) {
      runs_.back().text += chars;
      return;
    }
    TextRun run;
    run.text = std::string(chars);
    run.color = color;
    run.size = size;
    runs_.push_back(std::move(run));
  }
  void Sprite(SpriteTag tag, Color color, float size) {
    TextRun run;
    run.kind = TextRun::Kind::Sprite;
    run.sprite = std::move(tag.name);
    run.spriteIndex = tag.index;
    run.color = color;
    run.size = size;
    runs_.push_back(std::move(run));
  }

 private:
  std::vector<TextRun>& runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, float baseSize) {
  std::vector<TextRun> runs;
  RunBuilder out(runs);
  std::vector<Color> colors{baseColor};
  std::vector<float> sizes{baseSize};
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('<', i);
    if (open == std::string_view::npos) {
      out.Characters(text.substr(i), colors.back(), sizes.back());
      break;
    }
    out.Characters(text.substr(i, open - i), colors.back(), sizes.back());
    // A '<' before the '>' means this one was a plain character; retry from the next '<'.
    const std::size_t close = text.find_first_of("<>", open + 1);
    if (close == std::string_view::npos || text[close] == '<') {
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      out.Characters(text.substr(open, end - open), colors.back(), sizes.back());
      // The end is always past the current '<', so the loop advances. In "a < b" the bracket and
      // the rest go out as text and the loop ends.
      i = end;
      continue;
    }
    const std::string_view tag = text.substr(open + 1, close - open - 1);
    bool understood = true;
    if (tag.starts_with("sprite")) {
      // The prefix test also lets a word such as "sprites" through; ParseSprite then refuses it
      // because the leftover "s" is neither a name nor an index.
      if (std::optional<SpriteTag> sprite = ParseSprite(tag.substr(6)))
        out.Sprite(std::move(*sprite), colors.back(), sizes.back());
      else
        understood = false;
    } else if (tag.starts_with("color=")) {
      std::string_view value = Trim(tag.substr(6));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (std::optional<Color> color = Color::FromHex(value))
        colors.push_back(*color);
      else
        understood = false;
    } else if (tag == "/color") {
      // The base colour is never popped, so colors.back() always has an entry to return. The size
      // stack keeps the same rule.
      understood = colors.size() > 1;
      if (understood) colors.pop_back();
    } else if (tag.starts_with("size=")) {
      if (std::optional<float> size = ParseSize(Trim(tag.substr(5))))
        sizes.push_back(*size);
      else
        understood = false;
    } else if (tag == "/size") {
      understood = sizes.size() > 1;
      if (understood) sizes.pop_back();
    } else {
      understood = false;
    }
    if (!understood) out.Characters(text.substr(open, close - open + 1), colors.back(), sizes.back());
    i = close + 1;
  }
  return runs;
}

}  // namespace sk
