/*
 * Registers the raw image's fields by name, so that the reflector can reach them.
 */
#include "platform/ui/RawImage.h"

#include "platform/content/Reflector.h"

namespace sk {

void RawImage::Reflect(Reflector<RawImage>& r) {
  r.Field("texture", &RawImage::texture)
      .Field("uvRect", &RawImage::uvRect)
      .Field("color", &RawImage::color)
      .Field("raycastTarget", &RawImage::raycastTarget);
}

}  // namespace sk
