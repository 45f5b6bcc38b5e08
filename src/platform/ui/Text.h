#pragma once

#include <string>
#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/math/Color.h"
#include "platform/ui/RichText.h"

namespace sk {

// A line of text on the canvas. Rich text may carry inline sprite tags such as
// <sprite="ic_gold" index=0>, which the front end draws as icons.
class Text : public Behaviour {
 public:
  std::string text;
  bool richText = false;
  float fontSize = 48.0f;  // canvas pixels
  Color color = Color::White();

  static void Reflect(Reflector<Text>& r);

  // What the renderer draws, parsed again only when the text or its style changed (the HUD
  // rewrites its texts every frame, mostly with the same value). Valid until the next call or
  // until a field changes. Without richText, tags are plain characters.
  const std::vector<TextRun>& Runs() const;

 private:
  mutable std::vector<TextRun> runs_;
  mutable std::string parsedText_;
  mutable Color parsedColor_ = Color::Clear();
  mutable float parsedSize_ = -1.0f;
  mutable bool parsedRich_ = false;
  mutable bool parsed_ = false;
};

}  // namespace sk
