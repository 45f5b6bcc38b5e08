/*
 * Checks where elements of a scaled canvas end up on screen. The fixture builds a world with one
 * canvas object, and AddElement hangs elements below it. A test writes anchor, pivot, position and
 * size fields straight into an element, then compares its computed WorldRect with hand-worked
 * numbers. Rectangles are in canvas units with y growing upwards, so results depend on the screen
 * size last given to the canvas.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace sk {
namespace {

// Compares with a tolerance because canvas sizes come from float divisions such as 1440 / (1440 /
// 1080).
void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

class RectTransformLayoutTest : public ::testing::Test {
 protected:
  RectTransformLayoutTest() {
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<RectTransform>();
  }
  Canvas& canvas() { return *canvasObject.GetComponent<Canvas>(); }
  // Without a parent the element becomes a direct child of the canvas, so its anchors are
  // fractions of the canvas rectangle.
  RectTransform& AddElement(const std::string& name, Transform* parent = nullptr) {
    GameObject& object = world.CreateGameObject(name, parent ? parent : &canvasObject.transform());
    return object.AddComponent<RectTransform>();
  }

  World world;
  // Must stay declared after world: members are initialised in declaration order, and this
  // initialiser already creates an object in it.
  GameObject& canvasObject = world.CreateGameObject("Canvas");
};

TEST_F(RectTransformLayoutTest, ScaleFactorMatchesWidthHeightOrBetween) {
  struct Case {
    Vector2 screen;
    float match;
    float scale;
  };
  // Match 0 takes the width ratio (540 / 1080 = 0.5) and match 1 the height ratio (1920 / 1920 =
  // 1). Between them the mean is geometric: ratios 2 and 1 at match 0.5 give 1.414, not 1.5.
  const Case cases[] = {
      {{1080, 1920}, 0.0f, 1.0f}, {{540, 960}, 0.0f, 0.5f},          {{1440, 1920}, 0.0f, 1440.0f / 1080.0f},
      {{1440, 1920}, 1.0f, 1.0f}, {{2160, 1920}, 0.5f, 1.41421356f},  // sqrt(2 * 1)
  };
  for (const Case& c : cases) {
    canvas().SetScreenSize(c.screen);
    canvas().matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas().ScaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    ExpectRect(canvas().CanvasRect(), {0, 0, c.screen.x / c.scale, c.screen.y / c.scale});
  }
}

TEST_F(RectTransformLayoutTest, BadScreenSizeKeepsTheOldOne) {
  canvas().SetScreenSize({540, 960});
  // Capturing starts after the valid call, so the single error counted belongs to the zero width.
  LogCapture log;
  canvas().SetScreenSize({0, 960});
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(canvas().ScreenSize(), (Vector2{540, 960}));
}

// Anchors, pivot and stretching at the reference screen and at a wider one whose canvas is
// shorter (match width: the canvas keeps 1080 wide and shows 1440 high).
TEST_F(RectTransformLayoutTest, AnchorsPivotAndStretchAtTwoScreenSizes) {
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect (*expected)(float w, float h);
  };
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {100, 100},
       [](float w, float h) {
         // At 1080 wide the pivot sits at 540 + 10 = 550, and half of the 100 width to its left
         // gives 500, which is w / 2 - 40.
         return Rect{w / 2 - 40, h / 2 - 30, 100, 100};
       }},
      {"top left",
       {0, 1},
       {0, 1},
       {0, 1},
       {20, -30},
       {200, 80},
       [](float, float h) {
         // The pivot is the top edge, at h - 30, so the bottom edge reported as y lies 80 lower,
         // at h - 110.
         return Rect{20, h - 110, 200, 80};
       }},
      {"bottom bar stretched across",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 10},
       {-40, 150},
       [](float w, float) {
         // On a stretched axis sizeDelta is added to the anchor span: w - 40 wide, centred, leaves
         // 20 on either side.
         return Rect{20, 10, w - 40, 150};
       }},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -200},
       [](float w, float h) {
         return Rect{50, 100, w - 100, h - 200};
       }},
      {"right pivot",
       {1, 0.5f},
       {1, 0.5f},
       {1, 0.5f},
       {-10, 0},
       {300, 60},
       [](float w, float h) {
         return Rect{w - 310, h / 2 - 30, 300, 60};
       }},
  };
  for (Vector2 screen : {Vector2{1080, 1920}, Vector2{1440, 1920}}) {
    canvas().SetScreenSize(screen);
    const Rect area = canvas().CanvasRect();
    for (const Case& c : cases) {
      RectTransform& rect = AddElement(c.what);
      rect.anchorMin = c.anchorMin;
      rect.anchorMax = c.anchorMax;
      rect.pivot = c.pivot;
      rect.anchoredPosition = c.position;
      rect.sizeDelta = c.size;
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(screen.x));
      ExpectRect(rect.WorldRect(), c.expected(area.width, area.height));
    }
  }
}

TEST_F(RectTransformLayoutTest, ChildAnchorsToItsParentAndFollowsChanges) {
  RectTransform& panel = AddElement("Panel");
  panel.anchorMin = {0, 0};
  panel.anchorMax = {1, 1};
  panel.sizeDelta = {-100, -200};
  RectTransform& close = AddElement("Close", &panel.transform());
  close.anchorMin = close.anchorMax = close.pivot = {1, 1};
  close.sizeDelta = {50, 50};
  // The panel covers 50..1030 by 100..1820, and the button hangs inside its top right corner:
  // 980..1030 by 1770..1820.
  ExpectRect(close.WorldRect(), {1080 - 50 - 50, 1920 - 100 - 50, 50, 50});

  // Cached layout must notice a parent's field written directly, and a new screen size.
  panel.anchoredPosition = {0, -40};
  ExpectRect(close.WorldRect(), {980, 1730, 50, 50});
  canvas().SetScreenSize({1440, 1920});  // canvas 1080 x 1440
  ExpectRect(close.WorldRect(), {980, 1440 - 100 - 40 - 50, 50, 50});
}

TEST_F(RectTransformLayoutTest, LocalScaleShrinksAboutThePivotAndCarriesChildren) {
  RectTransform& notice = AddElement("Notice");
  notice.sizeDelta = {400, 200};  // centred: 340..740 x 860..1060
  RectTransform& icon = AddElement("Icon", &notice.transform());
  icon.anchorMin = icon.anchorMax = icon.pivot = {0, 0};
  icon.sizeDelta = {40, 40};
  // The default pivot is the centre (540, 960), so halving leaves 100 to each side and 50 above
  // and below. LocalRect keeps the unscaled size.
  notice.transform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(notice.WorldRect(), {440, 910, 200, 100});
  ExpectRect(notice.LocalRect(), {340, 860, 400, 200});
  ExpectRect(icon.WorldRect(), {440, 910, 20, 20});
  notice.transform().SetLocalScale({0, 0, 1});
  // At zero scale the icon collapses onto the notice's pivot, the very point asked about, and must
  // still not contain it.
  EXPECT_FALSE(icon.WorldRect().Contains({540, 960}));
}

TEST_F(RectTransformLayoutTest, TheCanvasElementFillsTheCanvas) {
  RectTransform& root = *canvasObject.GetComponent<RectTransform>();
  root.sizeDelta = {5, 5};
  canvas().SetScreenSize({540, 960});
  ExpectRect(root.WorldRect(), {0, 0, 1080, 1920});
}

}  // namespace
}  // namespace sk
