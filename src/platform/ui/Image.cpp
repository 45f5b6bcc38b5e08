/*
 * Registers the image's fields by name and clamps what SetFillAmount stores; ComputeFill clamps
 * again, since the public field can also be written directly.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/content/Reflector.h"

namespace sk {

void Image::SetFillAmount(float value) { fillAmount = std::clamp(value, 0.0f, 1.0f); }

void Image::Reflect(Reflector<Image>& r) {
  r.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("raycastTarget", &Image::raycastTarget);
}

}  // namespace sk
