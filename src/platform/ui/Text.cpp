#include "platform/ui/Text.h"

namespace sk {

void Text::Reflect(Reflector<Text>& r) {
  r.Field("text", &Text::text)
      .Field("richText", &Text::richText)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color);
}

}  // namespace sk
