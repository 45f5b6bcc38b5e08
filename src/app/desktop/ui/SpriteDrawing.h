#pragma once

#include "app/desktop/ui/SpriteAtlas.h"
#include "app/desktop/ui/UiDrawList.h"
#include "platform/ui/ImageFill.h"

namespace sk::desktop {

// A sprite drawn over `screen`, sliced if its region is (corners at `corner` canvas pixels times
// `scale` screen pixels per canvas pixel, never more than half the shorter side).
void AddSprite(UiDrawList& list, const SpriteRegion& region, const Rect& screen, Color color, float scale);

// The visible part of a filled sprite. `fill` was computed for `screen`. A linear fill of a sliced
// sprite cuts the sliced drawing, so that a bar keeps its rounded ends while it grows.
void AddFilledSprite(UiDrawList& list, const SpriteRegion& region, const Rect& screen, const FillShape& fill,
                     Color color, float scale);

}  // namespace sk::desktop
