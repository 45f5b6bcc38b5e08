/*
 * Follows pointer input from the Input service through a world frame to the button it hits and on
 * to the methods its click actions name. UiScene puts two overlapping buttons on a canvas and a
 * probe on a hidden panel, and the probe's list of calls shows which button was clicked. Input
 * calls take effect only when a frame is run, so the tests control which events share a frame. The
 * later tests cover hits at other screen sizes, the order of canvases, a joystick under the UI and
 * the mapping from world points to the canvas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/content/ReadContext.h"
#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WorldToCanvas.h"

namespace sk {
namespace {

// What the click actions reached, in order.
class ShopProbe : public Behaviour {
 public:
  void OpenShop(int page) { calls.push_back("OpenShop " + std::to_string(page)); }
  void Close() { calls.push_back("Close"); }
  static void Reflect(Reflector<ShopProbe>& r) {
    r.Method("OpenShop", &ShopProbe::OpenShop).Method("Close", &ShopProbe::Close);
  }
  std::vector<std::string> calls;
};

// A canvas with two overlapping buttons whose actions reach a hidden shop panel.
struct UiScene {
  UiScene() {
    // Actions name their method as text, so the type's methods have to be registered before a
    // click can find them.
    registry.Register<ShopProbe>("ShopProbe");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<RectTransform>();
    // Two 200 x 200 buttons overlapping on x 450..500; "Back" is later, so on top.
    front = &AddButton("Front", {400, 1000}, {"Shop", "Close", 0});
    back = &AddButton("Back", {550, 1000}, {"Shop", "OpenShop", 1});
    GameObject& shopObject = world.CreateGameObject("Shop");
    shop = &shopObject.AddComponent<ShopProbe>();
    shopObject.SetActive(false);  // a hidden panel is still a target
  }

  // Gives the button a single action; tests that need more assign onClick again. Positions count
  // from the canvas's lower-left corner, so a button at (400, 1000) covers x 300 to 500 and y 900
  // to 1100.
  Button& AddButton(const std::string& name, Vector2 center, Button::ClickAction action, Transform* parent = nullptr) {
    GameObject& object = world.CreateGameObject(name, parent ? parent : &canvasObject.transform());
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = center;
    rect.sizeDelta = {200, 200};
    object.AddComponent<Image>();
    Button& button = object.AddComponent<Button>();
    button.onClick = {std::move(action)};
    return button;
  }

  // Press and release fall in separate frames, so the press is handled before the release arrives.
  void Tap(Vector2 at) {
    input.PointerDown(at);
    world.Frame(0.02f);
    input.PointerUp();
    world.Frame(0.02f);
  }

  TypeRegistry registry;
  // Declared before the members whose initialisers use it.
  World world;
  Input& input = world.Service<Input>();
  GameObject& canvasObject = world.CreateGameObject("Canvas");
  Button* front = nullptr;
  Button* back = nullptr;
  ShopProbe* shop = nullptr;
};

// The scene is a base class so that tests can use its members directly. Each test gets a new
// fixture, and with it a new scene.
class PointerEventsTest : public ::testing::Test, public UiScene {};

TEST_F(PointerEventsTest, TheTopmostOfTwoOverlappingButtonsTakesTheClick) {
  // x 475 lies in the overlap, 350 on Front alone, and (50, 50) on neither button, so the last tap
  // adds no call.
  Tap({475, 1000});
  Tap({350, 1000});
  Tap({50, 50});
  EXPECT_EQ(shop->calls, (std::vector<std::string>{"OpenShop 1", "Close"}));
}

TEST_F(PointerEventsTest, DownAndUpInOneFrameIsAClick) {
  // Both events wait for the same frame, and neither may be lost.
  input.PointerDown({600, 1000});
  input.PointerUp();
  world.Frame(0.02f);
  EXPECT_EQ(shop->calls, std::vector<std::string>{"OpenShop 1"});
}

TEST_F(PointerEventsTest, PassingThroughOrSwitchingOffTheTopButton) {
  struct Case {
    const char* what;
    void (*change)(Button& top);
    // Tells where the tap on the overlap went: "OpenShop 1" means the top button took it, "Close"
    // that it fell through to the one below, and an empty list that the top button took it and did
    // nothing.
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"group lets raycasts through",
       [](Button& b) { b.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false; },
       {"Close"}},
      {"group not interactable",
       [](Button& b) { b.gameObject().AddComponent<CanvasGroup>().interactable = false; },
       {"Close"}},
      {"disabled group has no say",
       [](Button& b) {
         auto& group = b.gameObject().AddComponent<CanvasGroup>();
         group.blocksRaycasts = false;
         group.SetEnabled(false);
       },
       {"OpenShop 1"}},
      {"image not a raycast target",
       [](Button& b) { b.gameObject().GetComponent<Image>()->raycastTarget = false; },
       {"Close"}},
      {"object inactive", [](Button& b) { b.gameObject().SetActive(false); }, {"Close"}},
      // Still hit, so the button below gets nothing either.
      {"button disabled", [](Button& b) { b.SetEnabled(false); }, {}},
      {"button not interactable", [](Button& b) { b.interactable = false; }, {}},
  };
  for (const Case& c : cases) {
    // A new scene per case, since the changes are not undone.
    UiScene fresh;
    // The change comes after a first frame, so it has to work on a scene that is already running.
    fresh.world.Frame(0.02f);
    c.change(*fresh.back);
    fresh.Tap({475, 1000});
    EXPECT_EQ(fresh.shop->calls, c.calls) << c.what;
  }
}

TEST_F(PointerEventsTest, AGroupAboveTheCanvasBlocksEverythingBelowIt) {
  GameObject& screen = world.CreateGameObject("Screen");
  // The group goes on a parent of the canvas, so it reaches the buttons only if the search for
  // groups goes on above the canvas.
  canvasObject.transform().SetParent(&screen.transform());
  screen.AddComponent<CanvasGroup>().blocksRaycasts = false;
  Tap({475, 1000});
  EXPECT_TRUE(shop->calls.empty());
}

TEST_F(PointerEventsTest, ReleasingElsewhereIsNoClickAndPressFollowsThePointer) {
  input.PointerDown({600, 1000});
  world.Frame(0.02f);
  EXPECT_TRUE(back->IsPressed());
  EXPECT_FALSE(front->IsPressed());
  input.PointerMove({350, 1000});  // onto the other button
  world.Frame(0.02f);
  EXPECT_FALSE(back->IsPressed());
  // Front is under the pointer, but the press began on Back, so Front does not light up.
  EXPECT_FALSE(front->IsPressed());
  // Coming back with the pointer still down presses the button again.
  input.PointerMove({610, 1000});
  world.Frame(0.02f);
  EXPECT_TRUE(back->IsPressed());
  // Move and release share a frame, so the release has to be judged at the new position. It is
  // over Front and the press was on Back, so neither is clicked.
  input.PointerMove({350, 1000});
  input.PointerUp();
  world.Frame(0.02f);
  EXPECT_FALSE(back->IsPressed());
  EXPECT_TRUE(shop->calls.empty());
}

TEST_F(PointerEventsTest, ActionsCallMethodsWithAndWithoutTheArgumentInOrder) {
  // Close takes no parameter, so its 9 is dropped.
  back->onClick = {{"Shop", "OpenShop", 3}, {"Shop", "Close", 9}};
  Tap({600, 1000});
  EXPECT_EQ(shop->calls, (std::vector<std::string>{"OpenShop 3", "Close"}));
}

TEST_F(PointerEventsTest, ActionsAreReadFromContentUnderTheirFieldNames) {
  registry.Register<Button>("Button");
  ReadContext ctx(world, ".", "Hud.json");
  const bool read =
      TypeRegistry::FieldsOf(TypeOf<Button>())
          ->ReadObject(
              *back,
              Json::parse(R"({"interactable": true, "onClick": [{"target": "Shop", "method": "OpenShop", "argument": 3},
                                                               {"target": "Shop", "method": "Close"}]})"),
              ctx);
  // The message is built only if the check fails, so the error is not dereferenced after a good
  // read.
  ASSERT_TRUE(read) << ctx.Error()->Message();
  Tap({600, 1000});
  EXPECT_EQ(shop->calls, (std::vector<std::string>{"OpenShop 3", "Close"}));
}

TEST_F(PointerEventsTest, AnUnknownMethodIsReportedOnceAtStartAndTheOtherActionsStillRun) {
  // One action has a wrong method name and one a target path that does not exist; only the last
  // can run.
  back->onClick = {{"Shop", "OpenShops", 3}, {"Nowhere/Panel", "Close", 0}, {"Shop", "Close", 0}};
  LogCapture log;
  world.Frame(0.02f);  // Start
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_TRUE(log.Contains("OpenShops"));
  EXPECT_TRUE(log.Contains("Nowhere/Panel"));
  Tap({600, 1000});
  Tap({600, 1000});
  // Still the two errors from the start: clicking does not report them again.
  EXPECT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(shop->calls, (std::vector<std::string>{"Close", "Close"}));
}

TEST_F(PointerEventsTest, AnActionMayDestroyItsOwnButton) {
  class Closer : public Behaviour {
   public:
    void Hide() {
      // Covers a reference that no longer leads to an object.
      if (GameObject* object = target.Get()) world().Destroy(*object);
    }
    static void Reflect(Reflector<Closer>& r) { r.Method("Hide", &Closer::Hide); }
    Ref<GameObject> target;
  };
  registry.Register<Closer>("Closer");
  world.CreateGameObject("Closer").AddComponent<Closer>().target = back->gameObject();
  // The first action destroys the button that owns this list, and the second still has to run.
  back->onClick = {{"Closer", "Hide", 0}, {"Shop", "Close", 0}};
  Tap({600, 1000});
  EXPECT_EQ(shop->calls, std::vector<std::string>{"Close"}) << "the list was copied before running";
  // Back is gone and Front ends at x 500, so this tap meets no button.
  Tap({600, 1000});
  EXPECT_EQ(shop->calls, std::vector<std::string>{"Close"});
}

TEST_F(PointerEventsTest, IsPointerOverUIFollowsThePointer) {
  PointerEvents& events = world.Service<PointerEvents>();
  // Only a move, no press: hovering is enough.
  input.PointerMove({600, 1000});
  world.Frame(0.02f);
  EXPECT_TRUE(events.IsPointerOverUI());
  input.PointerMove({50, 50});
  world.Frame(0.02f);
  EXPECT_FALSE(events.IsPointerOverUI());
  back->gameObject().GetComponent<Image>()->raycastTarget = false;
  input.PointerMove({600, 1000});
  world.Frame(0.02f);
  EXPECT_FALSE(events.IsPointerOverUI());
}

TEST_F(PointerEventsTest, HitsAreInCanvasPixelsAtAnyScreenSize) {
  canvasObject.GetComponent<Canvas>()->SetScreenSize({540, 960});
  // The screen is half the canvas's size, so positions double. Taken as canvas pixels, (300, 500)
  // would miss both buttons.
  Tap({300, 500});  // canvas (600, 1000)
  EXPECT_EQ(shop->calls, std::vector<std::string>{"OpenShop 1"});
}

TEST_F(PointerEventsTest, AHigherSortingOrderCanvasIsOnTop) {
  GameObject& overlay = world.CreateGameObject("Overlay");
  overlay.AddComponent<Canvas>().sortingOrder = 0;
  overlay.AddComponent<RectTransform>();
  // Lies exactly over Front, so the sorting order alone decides between them. The taps at x 350
  // keep clear of Back, which begins at 450.
  AddButton("Cover", {400, 1000}, {"Shop", "OpenShop", 7}, &overlay.transform());
  canvasObject.GetComponent<Canvas>()->sortingOrder = 1;
  Tap({350, 1000});
  // Changed between two taps, so the order cannot be fixed at the start.
  canvasObject.GetComponent<Canvas>()->sortingOrder = -1;
  Tap({350, 1000});
  EXPECT_EQ(shop->calls, (std::vector<std::string>{"Close", "OpenShop 7"}));
}

TEST_F(PointerEventsTest, APressOnTheUiNeverReachesTheJoystickBelowIt) {
  DynamicJoystick& joystick = world.CreateGameObject("Joystick").AddComponent<DynamicJoystick>();
  int presses = 0;
  joystick.onPointerDown = [&] { ++presses; };
  world.Frame(0.02f);

  input.PointerDown({600, 1000});
  world.Frame(0.02f);
  // The UI keeps a press that began on it until the release, wherever the pointer goes in between.
  input.PointerMove({50, 50});  // off the button: still not a joystick drag
  world.Frame(0.02f);
  EXPECT_EQ(presses, 0);
  EXPECT_FALSE(joystick.IsVisible());
  EXPECT_EQ(joystick.Direction(), Vector2(0, 0));
  input.PointerUp();
  world.Frame(0.02f);

  Tap({50, 50});  // beside every button
  EXPECT_EQ(presses, 1);
  back->gameObject().GetComponent<Image>()->raycastTarget = false;
  // The same spot as the first press, which the button took; now it goes through to the joystick.
  Tap({600, 1000});  // a button that is no target takes nothing
  EXPECT_EQ(presses, 2);
  EXPECT_TRUE(shop->calls.empty());
}

TEST(WorldToCanvasTest, MapsThroughTheCameraPictureToCanvasPixels) {
  World world;
  Camera& camera = world.CreateGameObject("Camera").AddComponent<Camera>();
  camera.pixelWidth = 540;
  camera.pixelHeight = 960;
  Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
  canvas.SetScreenSize({540, 960});
  const std::optional<Vector2> ahead = WorldToCanvasPoint(camera, canvas, {0, 0, 10});
  ASSERT_TRUE(ahead.has_value());
  // A point straight ahead falls in the middle of the 540 x 960 picture, at (270, 480). The canvas
  // is at scale 0.5, so that becomes (540, 960).
  EXPECT_NEAR(ahead->x, 540, 1e-2f);
  EXPECT_NEAR(ahead->y, 960, 1e-2f);
  // A point behind the camera has no place on the canvas, so the result is empty.
  EXPECT_FALSE(WorldToCanvasPoint(camera, canvas, {0, 0, -10}).has_value());
}

}  // namespace
}  // namespace sk
