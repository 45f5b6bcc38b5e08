/*
 * Finds interface elements on a captured picture, measures colours there and queues made-up SDL
 * input. Canvas positions are scaled to pixels and turned over, because they count up from the
 * bottom while picture rows count down from the top. The input functions only push events, so a
 * caller has to step the app before looking for their effect.
 */
#include "DesktopAppFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/desktop/Letterbox.h"
#include "app/desktop/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace sk::desktop {

// A text without a RectTransform gets an empty box, in which PixelsNear counts 0.
Box OnPicture(const Text& text, const Picture& picture) {
  const RectTransform* rect = text.gameObject().GetComponent<RectTransform>();
  return rect ? OnPicture(*rect, picture) : Box{0, 0, 0, 0};
}

// Adds no letterbox offset, unlike TapOn, so the box fits pictures whose view starts at the bottom
// left corner.
Box OnPicture(const RectTransform& rect, const Picture& picture) {
  const Canvas* canvas = rect.gameObject().GetComponentInParent<Canvas>();
  if (!canvas) return {0, 0, 0, 0};
  const float s = canvas->ScaleFactor();
  const Rect r = rect.WorldRect();
  const auto clampX = [&](float x) { return std::clamp(static_cast<int>(x), 0, picture.width); };
  // At scale 0.5 on a picture 960 high, a top edge at 1900 becomes 950 and lands on row 10.
  // Clamping keeps the box within the picture, so PixelsNear reads no pixel outside it.
  const auto clampY = [&](float y) { return std::clamp(picture.height - static_cast<int>(y), 0, picture.height); };
  return {clampX(r.XMin() * s), clampY(r.YMax() * s), clampX(r.XMax() * s), clampY(r.YMin() * s)};
}

int InkPixels(const Text& text, const Picture& picture) {
  return PixelsNear(picture, OnPicture(text, picture), text.color);
}

int PixelsNear(const Picture& picture, const Box& b, Color color) {
  const float want[3] = {color.r * 255.0f, color.g * 255.0f, color.b * 255.0f};
  int ink = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const std::uint8_t* p = picture.Pixel(x, y);
      bool near = true;
      // All three channels must be close: a wanted 0.5 is 127.5, which accepts bytes 92 to 163.
      for (int c = 0; c < 3; ++c) near = near && std::fabs(static_cast<float>(p[c]) - want[c]) < 36.0f;
      ink += near;
    }
  return ink;
}

// The weights add up to 1, so the mean stays between 0 and 255. The sum is a double because a
// float would lose precision over half a million pixels. The picture must not be empty, as its
// pixel count is the divisor.
float MeanLuminance(const Picture& picture) {
  double sum = 0.0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.Pixel(x, y);
      sum += 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    }
  return static_cast<float>(sum / (static_cast<double>(picture.width) * picture.height));
}

void PressKey(SDL_Keycode key) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = key;
  SDL_PushEvent(&down);
  // The release copies the press, so both name the same key.
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  SDL_PushEvent(&up);
}

void PressPad(SDL_GameControllerButton button) {
  SDL_Event down{};
  down.type = SDL_CONTROLLERBUTTONDOWN;
  down.cbutton.button = static_cast<Uint8>(button);
  down.cbutton.state = SDL_PRESSED;
  SDL_PushEvent(&down);
  SDL_Event up = down;
  up.type = SDL_CONTROLLERBUTTONUP;
  up.cbutton.state = SDL_RELEASED;
  SDL_PushEvent(&up);
}

void KeepScreenshot(const char* name, const Picture& picture) {
  if (const char* keep = std::getenv("SK_KEEP_SCREENSHOTS")) WritePng(std::string(keep) + "/" + name, picture);
}

void Tap(int windowX, int windowY) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = windowX;
  down.button.y = windowY;
  SDL_PushEvent(&down);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&up);
}

// A tap at the centre of `object` where it is drawn: its centre in view pixels, then in the window.
void DesktopAppTest::TapOn(const GameObject& object, const Picture& picture) {
  const RectTransform* rect = object.GetComponent<RectTransform>();
  const Canvas* canvas = object.GetComponentInParent<Canvas>();
  ASSERT_TRUE(rect && canvas) << object.name();
  const Letterbox box = FitPortrait(picture.width, picture.height);
  // Still counted from the bottom left of the view, in drawable pixels.
  const Vector2 centre = rect->WorldRect().Center() * canvas->ScaleFactor();
  const float toWindow = 1.0f / app_->window().PixelScale();
  // Window rows count from the top, so the height is turned over. With a drawable height of 720,
  // box.y 0, centre.y 200 and a pixel scale of 2, the tap lands at row 260.
  Tap(static_cast<int>((static_cast<float>(box.x) + centre.x) * toWindow),
      static_cast<int>((static_cast<float>(box.drawableHeight - box.y) - centre.y) * toWindow));
}

bool DesktopAppTest::TabTo(const Button* button) {
  // Focus is checked before each press, so a button that already has it gets no Tab; the limit of
  // 24 ends the walk when the button is never reached.
  for (int i = 0; i < 24 && focus().Focused() != button; ++i) {
    PressKey(SDLK_TAB);
    Frames(1);
  }
  return focus().Focused() == button;
}

}  // namespace sk::desktop
