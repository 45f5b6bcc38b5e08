#include "platform/ui/RawImage.h"

namespace sk {

void RawImage::UvRect::Reflect(RecordReflector<UvRect>& r) {
  r.Field("x", &UvRect::x).Field("y", &UvRect::y).Field("width", &UvRect::width).Field("height", &UvRect::height);
}

void RawImage::Reflect(Reflector<RawImage>& r) {
  r.Field("texture", &RawImage::texture)
      .Field("uvRect", &RawImage::uvRect)
      .Field("color", &RawImage::color)
      .Field("raycastTarget", &RawImage::raycastTarget);
}

}  // namespace sk
