/*
 * Builds the drawable runs of a text on demand and keeps them beside a copy of the inputs they
 * came from.
 */
#include "platform/ui/Text.h"

#include "platform/content/Reflector.h"

namespace sk {

void Text::Reflect(Reflector<Text>& r) {
  r.Field("text", &Text::text)
      .Field("richText", &Text::richText)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color);
}

const std::vector<TextRun>& Text::Runs() const {
  // The fields are public and change without notice, so staleness shows only by comparison;
  // parsed_ forces the first build.
  if (parsed_ && parsedText_ == text && parsedColor_ == color && parsedSize_ == fontSize && parsedRich_ == richText)
    return runs_;
  runs_.clear();
  if (richText) {
    runs_ = ParseRichText(text, color, fontSize);
  } else if (!text.empty()) {
    TextRun run;
    run.text = text;
    run.color = color;
    run.size = fontSize;
    runs_.push_back(std::move(run));
  }
  parsedText_ = text;
  parsedColor_ = color;
  parsedSize_ = fontSize;
  parsedRich_ = richText;
  parsed_ = true;
  return runs_;
}

}  // namespace sk
