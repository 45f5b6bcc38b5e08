/*
 * Builds small UI trees in a World and checks the triangles that UiDrawBuilder makes of them. The
 * fixture holds one half-scale canvas, the atlases and a draw list that each Build refills. Tests
 * change components, call world.Frame where input has to take effect, then build and measure the
 * list by area, bounds, vertex count, colour or uv. No window or GPU is needed, as the list is
 * plain data. A plain image is one quad of six vertices, and much of the counting and indexing
 * rests on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FakeRasterizer.h"
#include "app/desktop/ui/UiDrawBuilder.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sk::desktop {
namespace {

// Covered screen area of the triangles, optionally only those of one texture kind.
float Area(const UiDrawList& list, std::optional<UiTexture::Kind> kind = std::nullopt) {
  // Half the absolute cross product of two edges is a triangle's area, so winding doesn't matter.
  // Overlapping triangles are counted twice, which makes the sum equal to the covered area only
  // where the pieces don't overlap.
  float area = 0.0f;
  for (const UiBatch& batch : list.Batches()) {
    if (kind && batch.texture.kind != *kind) continue;
    for (std::uint32_t i = batch.firstVertex; i + 2 < batch.firstVertex + batch.vertexCount; i += 3) {
      const Vector2 a = list.Vertices()[i].position, b = list.Vertices()[i + 1].position,
                    c = list.Vertices()[i + 2].position;
      area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
  }
  return area;
}

Rect Bounds(const UiDrawList& list) {
  // The limits start inside out so that the first vertex sets all four. An empty list would leave
  // them that way, so callers need at least one vertex.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const UiVertex& v : list.Vertices()) {
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  return Rect::MinMax(x0, y0, x1, y1);
}

// A 1080 x 1920 canvas drawn on a 540 x 960 screen (half scale), elements placed by their
// bottom-left corner in canvas pixels.
class UiDrawBuilderTest : public ::testing::Test {
 protected:
  // Input and canvas must be given the same screen size, or pointer positions and drawn rects
  // would not match. The members below are already built when this body runs.
  UiDrawBuilderTest() {
    input.SetScreenSize(540, 960);
    canvas.SetScreenSize({540, 960});
    canvasObject.AddComponent<RectTransform>();
  }

  GameObject& Element(const std::string& name, Rect rect, Transform* parent = nullptr) {
    GameObject& object = world.CreateGameObject(name, parent ? parent : &canvasObject.transform());
    auto& r = object.AddComponent<RectTransform>();
    // With anchors and pivot all at zero, anchoredPosition is the offset from the parent's
    // bottom-left corner and sizeDelta is the plain size. For example, {100, 200, 400, 160} on the
    // canvas covers (50, 100) to (250, 180) on screen.
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = rect.Position();
    r.sizeDelta = rect.Size();
    return object;
  }
  Image& AddImage(const std::string& name, Rect rect, Transform* parent = nullptr) {
    return Element(name, rect, parent).AddComponent<Image>();
  }
  // Returns the shared list, not a copy. A reference kept from an earlier call shows the newest
  // build, and tests may read list directly after calling this.
  const UiDrawList& Build() {
    builder.Build(world, list);
    return list;
  }

  // Declaration order matters here: input and the canvas are taken from world, glyphs needs the
  // address of font, and builder is made from both atlases.
  World world;
  Input& input = world.Service<Input>();
  GameObject& canvasObject = world.CreateGameObject("Canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
  SpriteAtlas sprites{DefaultSpriteDefs()};
  test::FakeRasterizer font;
  GlyphAtlas glyphs{&font, 256};
  UiDrawBuilder builder{sprites, glyphs};
  UiDrawList list;
};

TEST_F(UiDrawBuilderTest, FillsCoverTheirShareOfTheRect) {
  struct Case {
    const char* sprite;
    FillMethod method;
    float amount;
  };
  const Case cases[] = {
      {"ui/ring", FillMethod::Horizontal, 0.5f}, {"ui/bar", FillMethod::Horizontal, 0.5f},  // the bar is sliced
      {"ui/ring", FillMethod::Vertical, 0.3f},   {"ui/ring", FillMethod::Radial360, 0.25f},
      {"ui/ring", FillMethod::Radial360, 0.75f}, {"ui/panel", FillMethod::Radial360, 1.0f},
      {"ui/bar", FillMethod::Horizontal, 0.0f},
  };
  const Rect rect{100, 200, 400, 160};  // canvas pixels: 200 x 80 on screen
  Image& image = AddImage("Bar", rect);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sprite << " " << static_cast<int>(c.method) << " at " << c.amount);
    image.sprite = c.sprite;
    image.fillMethod = c.method;
    image.fillAmount = c.amount;
    // The full rect covers 16000 screen pixels, so a quarter fill must cover 4000, whatever the
    // method. The sliced bar is made of several pieces, which must be cut so that their sum still
    // comes to half.
    EXPECT_NEAR(Area(Build()), 200.0f * 80.0f * c.amount, 1.0f);
  }
  // Horizontal from the left: the left half.
  image.sprite = "ui/bar";
  image.fillMethod = FillMethod::Horizontal;
  image.fillAmount = 0.5f;
  // The rect spans 50 to 250 across the screen, so its left half ends at 150 while the height
  // stays whole.
  EXPECT_EQ(Bounds(Build()), Rect::MinMax(50, 100, 150, 180));
}

TEST_F(UiDrawBuilderTest, ARotatedImageTurnsAboutItsPivotAndCarriesItsChildrenRound) {
  // A meter's needle: 20 x 100 on screen, turning about the middle of its foot (110, 200), with a
  // tag far out on it, as a wheel carries its sectors' labels.
  GameObject& needle = Element("Needle", {200, 400, 40, 200});
  // Moving the pivot to the middle of the foot would shift the rect by half its width, 20 canvas
  // pixels. The position therefore goes from 200 to 220, which leaves the unturned needle where
  // Element put it.
  needle.GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
  needle.GetComponent<RectTransform>()->anchoredPosition = {220, 400};
  needle.AddComponent<Image>().sprite = "ui/pointer";
  AddImage("Tag", {600, 1000, 40, 40}, &needle.transform());
  // At 0 degrees the tag is 290 to 310 right of the screen pivot (110, 200) and 500 to 520 above
  // it. A quarter turn counter-clockwise maps (x, y) to (-y, x), giving x from 110 - 520 = -410 to
  // -390 and y from 200 + 290 = 490 to 510. That is off the screen, yet the quad must still be in
  // the list.
  const struct {
    float degrees;
    Rect needle;  // screen pixels
    Rect tag;
  } cases[] = {
      {0.0f, Rect::MinMax(100, 200, 120, 300), Rect::MinMax(400, 700, 420, 720)},
      {90.0f, Rect::MinMax(10, 190, 110, 210), Rect::MinMax(-410, 490, -390, 510)},  // counter-clockwise
      {-90.0f, Rect::MinMax(110, 190, 210, 210), Rect::MinMax(610, -110, 630, -90)},
  };
  // The needle's quad comes first, the child's after it.
  const auto quadBounds = [](const UiDrawList& list, std::size_t first) {
    // Copies six vertices into a scratch list so that Bounds can measure one quad. Each vertex is
    // passed as all three corners of a triangle, since only its position matters here.
    UiDrawList quad;
    for (std::size_t i = first; i < first + 6; ++i)
      quad.AddTriangle(list.Vertices()[i], list.Vertices()[i], list.Vertices()[i], {});
    return Bounds(quad);
  };
  const auto expectNear = [](const Rect& drawn, const Rect& expected, const char* what) {
    // Rotated corners come out of floating-point trigonometry, so they are compared with a small
    // tolerance.
    EXPECT_NEAR(drawn.XMin(), expected.XMin(), 0.01f) << what;
    EXPECT_NEAR(drawn.YMin(), expected.YMin(), 0.01f) << what;
    EXPECT_NEAR(drawn.XMax(), expected.XMax(), 0.01f) << what;
    EXPECT_NEAR(drawn.YMax(), expected.YMax(), 0.01f) << what;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    needle.transform().SetLocalEulerAngles({0, 0, c.degrees});
    const UiDrawList& list = Build();
    expectNear(quadBounds(list, 0), c.needle, "needle");
    expectNear(quadBounds(list, 6), c.tag, "tag");
    EXPECT_NEAR(Area(list), 20.0f * 100.0f + 20.0f * 20.0f, 1.0f) << "turning keeps the area";
  }
}

TEST_F(UiDrawBuilderTest, CanvasGroupAlphaMultipliesDownTheTree) {
  GameObject& screen = world.CreateGameObject("Screen");
  // Puts a group above the canvas itself, to show that the product starts at the root of the
  // hierarchy and not at the canvas.
  canvasObject.transform().SetParent(&screen.transform());
  GameObject& panel = Element("Panel", {0, 0, 100, 100});
  Image& inner = AddImage("Inner", {10, 10, 20, 20}, &panel.transform());
  inner.color = {1, 1, 1, 0.8f};
  auto& panelGroup = panel.AddComponent<CanvasGroup>();
  auto& innerGroup = inner.gameObject().AddComponent<CanvasGroup>();
  auto& screenGroup = screen.AddComponent<CanvasGroup>();
  struct Case {
    float screen, panel, inner, expected;
  };
  // The expected alpha is the image's own 0.8 times all three groups: 0.8 * 1 * 0.5 * 0.5 = 0.2 in
  // the second case. A product of zero must leave the list empty rather than add invisible quads;
  // -1 marks that case.
  const Case cases[] = {
      {1.0f, 0.5f, 1.0f, 0.4f}, {1.0f, 0.5f, 0.5f, 0.2f},  {0.5f, 1.0f, 1.0f, 0.4f},
      {1.0f, 1.0f, 1.0f, 0.8f}, {1.0f, 0.0f, 1.0f, -1.0f},  // nothing drawn
  };
  for (const Case& c : cases) {
    screenGroup.alpha = c.screen;
    panelGroup.alpha = c.panel;
    innerGroup.alpha = c.inner;
    Build();
    if (c.expected < 0.0f) {
      EXPECT_TRUE(list.Empty());
      continue;
    }
    ASSERT_FALSE(list.Empty());
    // Panel has no image, so every vertex in the list belongs to Inner.
    for (const UiVertex& v : list.Vertices()) EXPECT_FLOAT_EQ(v.color.a, c.expected);
  }
  // A disabled group has no say.
  panelGroup.alpha = 0.5f;
  innerGroup.alpha = screenGroup.alpha = 1.0f;
  panelGroup.SetEnabled(false);
  // The panel's group still holds 0.5 but is disabled, so only the image's 0.8 is left.
  EXPECT_FLOAT_EQ(Build().Vertices().front().color.a, 0.8f);
}

TEST_F(UiDrawBuilderTest, InactiveObjectsDrawNothingButADisabledImageKeepsItsChildren) {
  struct Case {
    const char* what;
    void (*change)(GameObject& parent, GameObject& child, GameObject& canvas);
    int quads;
  };
  // Deactivating an object removes its whole subtree, while disabling the parent's Image removes
  // just that one quad. The lambdas capture nothing, which is what lets them convert to plain
  // function pointers.
  const Case cases[] = {
      {"all shown", [](GameObject&, GameObject&, GameObject&) {}, 2},
      {"child inactive", [](GameObject&, GameObject& child, GameObject&) { child.SetActive(false); }, 1},
      {"parent inactive", [](GameObject& parent, GameObject&, GameObject&) { parent.SetActive(false); }, 0},
      {"parent image disabled",
       [](GameObject& parent, GameObject&, GameObject&) { parent.GetComponent<Image>()->SetEnabled(false); }, 1},
      {"canvas inactive", [](GameObject&, GameObject&, GameObject& canvas) { canvas.SetActive(false); }, 0},
      {"canvas disabled",
       [](GameObject&, GameObject&, GameObject& canvas) { canvas.GetComponent<Canvas>()->SetEnabled(false); }, 0},
  };
  Image& parent = AddImage("Parent", {0, 0, 200, 200});
  Image& child = AddImage("Child", {0, 0, 50, 50}, &parent.transform());
  for (const Case& c : cases) {
    c.change(parent.gameObject(), child.gameObject(), canvasObject);
    EXPECT_EQ(Build().Vertices().size(), 6u * c.quads) << c.what;
    // The cases share these objects, so every switch a case may have thrown is put back before the
    // next one.
    for (GameObject* object : {&parent.gameObject(), &child.gameObject(), &canvasObject}) object->SetActive(true);
    parent.SetEnabled(true);
    canvas.SetEnabled(true);
  }
}

TEST_F(UiDrawBuilderTest, CanvasesDrawBySortingOrderThenHierarchyAndChildrenOverParents) {
  AddImage("Back", {0, 0, 10, 10}).color = Color::Red();
  Image& middle = AddImage("Middle", {0, 0, 10, 10});
  middle.color = Color::Green();
  AddImage("Front", {0, 0, 10, 10}, &middle.transform()).color = Color::Blue();
  GameObject& popupObject = world.CreateGameObject("Popup");
  popupObject.AddComponent<Canvas>().sortingOrder = 5;
  popupObject.GetComponent<Canvas>()->SetScreenSize({540, 960});
  popupObject.AddComponent<RectTransform>();
  Image& popup = world.CreateGameObject("PopupImage", &popupObject.transform()).AddComponent<Image>();
  popup.gameObject().AddComponent<RectTransform>();
  popup.color = Color::Yellow();
  // The popup's order of 5 is above this 1, so its image comes last, over everything on the main
  // canvas.
  canvas.sortingOrder = 1;

  std::vector<Color> order;
  for (const UiBatch& batch : Build().Batches())
    for (std::uint32_t i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; i += 6)
      order.push_back(list.Vertices()[i].color);
  // One colour is taken from each quad, in drawing order. Blue follows green because Front is a
  // child of Middle.
  EXPECT_EQ(order, (std::vector<Color>{Color::Red(), Color::Green(), Color::Blue(), Color::Yellow()}));

  canvas.sortingOrder = 9;
  Build();
  // With 9 against 5 the main canvas now draws on top, so the popup's quad moves to the front of
  // the list although its canvas was created later.
  EXPECT_EQ(list.Vertices().front().color, Color::Yellow());
}

TEST_F(UiDrawBuilderTest, AHeldButtonIsDarkerUntilReleased) {
  Image& image = AddImage("Button", {0, 0, 200, 200});
  image.color = {1.0f, 0.5f, 0.2f, 1.0f};
  image.gameObject().AddComponent<Button>();
  AddImage("Icon", {50, 50, 100, 100}, &image.transform());
  world.Frame(0.02f);
  EXPECT_EQ(Build().Vertices().front().color, image.color);

  input.PointerDown({50, 50});  // screen pixels: inside the 100 x 100 on-screen button
  // The button learns of the press during a frame, so a Build straight after PointerDown would not
  // show it yet. The release below needs a frame for the same reason.
  world.Frame(0.02f);
  const float k = UiDrawBuilder::kPressedShade;
  Build();
  // The shade multiplies red, green and blue but leaves alpha alone, so a held button doesn't turn
  // see-through.
  EXPECT_EQ(list.Vertices().front().color, (Color{k, 0.5f * k, 0.2f * k, 1.0f}));
  // The last vertex belongs to the white Icon, a child with no Button of its own, so it shows the
  // bare shade.
  EXPECT_EQ(list.Vertices().back().color, (Color{k, k, k, 1.0f})) << "what the button holds darkens with it";

  input.PointerUp();
  world.Frame(0.02f);
  EXPECT_EQ(Build().Vertices().front().color, image.color);
}

TEST_F(UiDrawBuilderTest, TheJoystickShowsItsBaseAndHandleOnlyWhileHeld) {
  auto& stick = world.CreateGameObject("Joystick").AddComponent<DynamicJoystick>();
  // This is in screen pixels: the base is drawn twice as wide as the range, 200, and isn't halved
  // by the canvas scale.
  stick.handleRange = 100.0f;
  AddImage("Hud", {0, 0, 10, 10});
  world.Frame(0.02f);
  EXPECT_EQ(Build().Vertices().size(), 6u);

  input.PointerDown({300, 400});
  // The press gets a frame of its own before the move, so the stick settles its base at (300, 400)
  // before the handle is pulled to the right.
  world.Frame(0.02f);
  input.PointerMove({350, 400});
  world.Frame(0.02f);
  ASSERT_TRUE(stick.IsVisible());
  Build();
  // Three quads: the Hud image first, then the base as quad 1 and the handle as quad 2.
  ASSERT_EQ(list.Vertices().size(), 18u);
  // Drawn last, over the canvas: the base around where the finger went down, the handle under it.
  const auto quadBounds = [&](std::size_t quad) {
    // Vertices 0 and 2 of a quad are opposite corners, bottom-left and top-right, so these two are
    // enough for its rect.
    const UiVertex* v = &list.Vertices()[quad * 6];
    return Rect::MinMax(v[0].position.x, v[0].position.y, v[2].position.x, v[2].position.y);
  };
  EXPECT_EQ(quadBounds(1).Center(), stick.BasePosition());
  EXPECT_EQ(quadBounds(1).width, 200.0f);
  EXPECT_EQ(quadBounds(2).Center(), stick.HandlePosition());
  EXPECT_LT(quadBounds(2).width, quadBounds(1).width);

  input.PointerUp();
  world.Frame(0.02f);
  EXPECT_EQ(Build().Vertices().size(), 6u);
}

TEST_F(UiDrawBuilderTest, MissingSpritesAndTexturesDrawPlainRectsAndAreReportedOnce) {
  AddImage("A", {0, 0, 10, 10}).sprite = "ui/nothing_like_it";
  AddImage("B", {0, 0, 10, 10}).sprite = "ui/nothing_like_it";
  auto& shown = Element("Skin", {0, 0, 40, 40}).AddComponent<RawImage>();
  shown.texture = "skin_preview";
  // The rect is given as x, y, width and height, so the right edge of the sampled part is 0.25 +
  // 0.5 = 0.75.
  shown.uvRect = {0.25f, 0.0f, 0.5f, 1.0f};
  Element("Gone", {0, 0, 40, 40}).AddComponent<RawImage>().texture = "no_such_texture";
  // An empty result tells the builder that there is no such texture; 77 is just a handle to
  // recognise in the batch.
  builder.SetTextureResolver([](std::string_view name) -> std::optional<std::uint32_t> {
    if (name == "skin_preview") return 77u;
    return std::nullopt;
  });
  LogCapture log;
  Build();
  Build();
  // Two images share one bad sprite name and everything is built twice, yet each missing name is
  // logged once: one error for the sprite and one for the texture.
  EXPECT_EQ(log.Errors().size(), 2u) << ::testing::PrintToString(log.Errors());
  EXPECT_TRUE(log.Contains("ui/nothing_like_it"));
  EXPECT_TRUE(log.Contains("no_such_texture"));

  const SpriteRegion& white = sprites.White();
  int external = 0;
  for (const UiBatch& batch : list.Batches()) {
    if (batch.texture.kind == UiTexture::Kind::External) {
      ++external;
      EXPECT_EQ(batch.texture.handle, 77u);
      // Bottom-left corner takes the uv rect's bottom-left.
      EXPECT_EQ(list.Vertices()[batch.firstVertex].uv, (Vector2{0.25f, 0.0f}));
      EXPECT_EQ(list.Vertices()[batch.firstVertex + 2].uv, (Vector2{0.75f, 1.0f}));
    } else {
      for (std::uint32_t i = batch.firstVertex; i < batch.firstVertex + batch.vertexCount; ++i) {
        const Vector2 uv = list.Vertices()[i].uv;
        // The fallback rects sample inside the atlas's white region, so they show the plain colour
        // of their element. This covers images A and B as well as the Gone texture.
        EXPECT_TRUE(uv.x >= white.uv.XMin() && uv.x <= white.uv.XMax() && uv.y >= white.uv.YMin() &&
                    uv.y <= white.uv.YMax());
      }
    }
  }
  EXPECT_EQ(external, 1);
}

TEST_F(UiDrawBuilderTest, TextsGoThroughTheCanvasScale) {
  Text& text = Element("Title", {100, 100, 400, 100}).AddComponent<Text>();
  text.text = "干的漂亮";
  text.fontSize = 60.0f;  // canvas pixels: 30 on this screen
  Build();
  EXPECT_EQ(list.Vertices().size(), 6u * 4);
  const Rect bounds = Bounds(list);
  // Each em is 30 pixels and each box runs from 1 to 29 within it, so the first starts at 1, the
  // last ends at 90 + 29 = 119, and the width is 118.
  EXPECT_EQ(bounds.width, 4 * 30.0f - 2.0f);  // four ems less the blank edges of the first and last box
  EXPECT_TRUE(Rect::MinMax(50, 50, 250, 100).Contains(bounds.Min()));
  // The small slack on the far edges lets a corner that lies on the edge, or is rounded just past
  // it, count as inside.
  EXPECT_TRUE(Rect::MinMax(50, 50, 250.01f, 100.01f).Contains(bounds.Max()));
}

}  // namespace
}  // namespace sk::desktop
