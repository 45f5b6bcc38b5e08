#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop/FrameDrawer.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/Window.h"
#include "app/desktop/ui/UiPass.h"
#include "platform/core/Sanitizers.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#if SK_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace sk::desktop {
namespace {

// A results panel drawn through the real pass in a window of its own (an offscreen one when no
// display is set), read back from the framebuffer.
TEST(UiPassTest, AResultsPanelShowsItsTextAndItsHalfFilledBar) {
#if SK_ADDRESS_SANITIZER
  // The GL driver and the X libraries keep allocations for the life of the process; they are not ours.
  __lsan::ScopedDisabler driverAllocations;
#endif
  // Set for this window only: child processes of later tests must see the machine as it is.
  const bool offscreen = (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) && !std::getenv("SDL_VIDEODRIVER");
  if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto opened = Window::Open({.title = "ui test", .width = 270, .height = 480, .resizable = false, .vsync = false});
  if (offscreen) unsetenv("SDL_VIDEODRIVER");
  if (auto* error = std::get_if<std::string>(&opened)) GTEST_SKIP() << "no GL window here: " << *error;
  std::unique_ptr<Window> window = std::move(std::get<std::unique_ptr<Window>>(opened));
  int width = 0, height = 0;
  window->DrawableSize(width, height);

  World world;
  GameObject& root = world.CreateGameObject("Canvas");
  root.AddComponent<Canvas>().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  root.AddComponent<RectTransform>();
  auto place = [&](const char* name, Rect rect) -> GameObject& {
    GameObject& object = world.CreateGameObject(name, &root.transform());
    auto& r = object.AddComponent<RectTransform>();
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = rect.Position();
    r.sizeDelta = rect.Size();
    return object;
  };
  // Canvas pixels; the screen is a quarter of the reference size.
  auto& panel = place("Panel", {80, 560, 920, 800}).AddComponent<Image>();
  panel.sprite = "ui/panel";
  panel.color = Color::Black();
  Text& title = place("Title", {120, 1100, 840, 200}).AddComponent<Text>();
  title.text = "干的漂亮";
  title.fontSize = 160.0f;
  auto& bar = place("Bar", {120, 700, 840, 120}).AddComponent<Image>();
  bar.sprite = "ui/bar";
  bar.color = Color::Red();
  bar.fillAmount = 0.5f;

  FrameDrawer drawer(window->gles());
  ASSERT_TRUE(drawer.Add(MakeUiPass()));
  drawer.Draw({.world = world,
               .width = width,
               .height = height,
               .pixelScale = 1.0f,
               .realSeconds = 0.0,
               .gles = window->gles()});
  const Picture picture = ReadFramebuffer(width, height);
  const float s = width / 1080.0f;
  // Screen pixels, y up, to the picture's rows from the top.
  auto pixel = [&](float cx, float cy) {
    return picture.Pixel(static_cast<int>(cx * s), height - 1 - static_cast<int>(cy * s));
  };

  const std::uint8_t* filled = pixel(300, 760);
  const std::uint8_t* empty = pixel(800, 760);
  EXPECT_GT(filled[0], 200);
  EXPECT_LT(filled[1], 40);
  EXPECT_LT(empty[0], 40) << "the panel shows where the bar is not filled";

  int white = 0, whiteOutside = 0;
  for (float y = 600; y < 1340; y += 4)
    for (float x = 100; x < 980; x += 4) {
      const std::uint8_t* p = pixel(x, y);
      const bool isWhite = p[0] > 180 && p[1] > 180 && p[2] > 180;
      const bool inTitle = x >= 120 && x < 960 && y >= 1100 && y < 1300;
      (inTitle ? white : whiteOutside) += isWhite;
    }
  EXPECT_GT(white, 100) << "the title's glyphs are drawn";
  EXPECT_EQ(whiteOutside, 0);
}

}  // namespace
}  // namespace sk::desktop
