/*
 * Checks how focus moves between buttons without a pointer, and what pressing does once it is
 * there. FocusScene builds a five-button screen whose click actions all report to one probe, so a
 * test can tell which button was really pressed. The tests call Move, Cycle, Hold, Press and Back
 * on the ButtonFocus service directly and read the focus back as a button id. Table-driven tests
 * build a new scene for each case, so no focus or changed button carries over to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace sk {
namespace {

// Which buttons were clicked, by the argument their action passes.
class ClickProbe : public Behaviour {
 public:
  void Hit(int which) { hits.push_back(which); }
  static void Reflect(Reflector<ClickProbe>& r) { r.Method("Hit", &ClickProbe::Hit); }
  std::vector<int> hits;
};

// A start screen on the reference canvas: three buttons in a row along the top, a wide one in the
// middle, a small one low on the left.
//
//     [1]   [2]   [3]        y 1500
//        [  4  ]             y 800
//     [5]                    y 400
struct FocusScene {
  FocusScene() {
    registry.Register<ClickProbe>("ClickProbe");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<RectTransform>();
    GameObject& probeObject = world.CreateGameObject("Probe");
    probe = &probeObject.AddComponent<ClickProbe>();
    Add(1, {200, 1500}, {200, 150});
    Add(2, {540, 1500}, {200, 150});
    Add(3, {880, 1500}, {200, 150});
    Add(4, {540, 800}, {600, 200});
    Add(5, {200, 400}, {200, 150});
    world.Frame(0.02f);
  }

  // Ids must be added as 1, 2, 3 and so on without gaps: button() and Focused() work out an id
  // from the position in the list, not from the object's name. Without a parent the button goes
  // straight under the canvas.
  Button& Add(int id, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
    GameObject& object =
        world.CreateGameObject("Btn" + std::to_string(id), parent ? parent : &canvasObject.transform());
    auto& rect = object.AddComponent<RectTransform>();
    // With both anchors on the lower-left corner, anchoredPosition counts in canvas pixels from
    // that corner and sizeDelta is the whole size.
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.anchoredPosition = centre;
    rect.sizeDelta = size;
    object.AddComponent<Image>();
    Button& button = object.AddComponent<Button>();
    // The id travels as the action's argument, so Hit records which button fired.
    button.onClick = {{"Probe", "Hit", id}};
    buttons.push_back(&button);
    return button;
  }
  // Ids start at 1 and are not range-checked, so the button must have been added first.
  Button& button(int id) { return *buttons[static_cast<std::size_t>(id - 1)]; }

  // The id of the focused button, 0 for none.
  int Focused() const {
    // With no focus this is null, which matches no entry in the list and so falls through to 0.
    const Button* focused = focus.Focused();
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] == focused) return static_cast<int>(i) + 1;
    return 0;
  }

  TypeRegistry registry;
  World world;
  // The initialisers here and on the next line use world, so world has to stay declared above
  // them: members are built in declaration order.
  GameObject& canvasObject = world.CreateGameObject("Canvas");
  ButtonFocus& focus = world.Service<ButtonFocus>();
  ClickProbe* probe = nullptr;
  std::vector<Button*> buttons;
};

// Canvas y grows upwards, so up is positive.
constexpr Vector2 kUp{0, 1}, kDown{0, -1}, kLeft{-1, 0}, kRight{1, 0};

// The nearest centre does not simply win. From button 1, button 4 is 340 aside and 700 down, about
// 778 away, yet down goes to button 5, 1100 straight below. From button 5, button 4 is 340 aside
// and 400 up, and there it does beat button 1 at 1100 straight above.
TEST(ButtonFocus, ArrowsWalkToTheNearestButtonInTheirDirectionAndStopAtTheEdge) {
  struct Case {
    const char* what;
    std::vector<Vector2> moves;
    int focused;
  };
  const Case cases[] = {
      {"the first move takes the top-left button, whatever its direction", {kDown}, 1},
      {"along the row", {kDown, kRight, kRight}, 3},
      {"the row's end holds the focus", {kDown, kRight, kRight, kRight}, 3},
      {"down from the right end: the wide button below, not the far one", {kDown, kRight, kRight, kDown}, 4},
      {"further down", {kDown, kRight, kRight, kDown, kDown}, 5},
      {"down from the top-left: straight down, past the wide one off to the side", {kDown, kDown}, 5},
      {"nothing left of the low button", {kDown, kDown, kLeft}, 5},
      {"up from the low button: the wide one, nearer than the top row", {kDown, kDown, kUp}, 4},
      {"up from the wide button: the one straight above", {kDown, kRight, kRight, kDown, kUp}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FocusScene scene;
    // Move reports true even when the focus stays put, as at the end of a row.
    for (const Vector2 move : c.moves) EXPECT_TRUE(scene.focus.Move(move));
    EXPECT_EQ(scene.Focused(), c.focused);
  }
}

// Tab and the shoulders: reading order, round the ends, without looking at the layout.
TEST(ButtonFocus, CyclingWalksTheButtonsInReadingOrderAndWrapsRound) {
  struct Case {
    const char* what;
    // One Cycle call per entry, and the number is how many places to go. From no focus, 1 lands on
    // the first button and -1 on the last; {1, 2} goes to button 1, then to 3.
    std::vector<int> steps;
    int focused;
  };
  const Case cases[] = {
      {"forward from nothing: the first button", {1}, 1}, {"back from nothing: the last button", {-1}, 5},
      {"on along the top row and down", {1, 1, 1, 1}, 4}, {"past the last: the first again", {1, 1, 1, 1, 1, 1}, 1},
      {"back before the first: the last", {1, -1}, 5},    {"two at a time", {1, 2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FocusScene scene;
    for (const int step : c.steps) EXPECT_TRUE(scene.focus.Cycle(step));
    EXPECT_EQ(scene.Focused(), c.focused);
  }
  FocusScene empty;
  // No frame runs between this and the Cycle call, so the flags have to be read at the time of the
  // call.
  for (Button* button : empty.buttons) button->interactable = false;
  EXPECT_FALSE(empty.focus.Cycle(1)) << "no button to go to";
}

// A press by key shows as held until its key comes up, and only on a button that still has the
// focus.
TEST(ButtonFocus, TheHeldPressFollowsTheFocusedButton) {
  FocusScene scene;
  EXPECT_EQ(scene.focus.Held(), nullptr);
  scene.focus.Cycle(1);
  scene.focus.Hold(true);
  EXPECT_EQ(scene.focus.Held(), &scene.button(1));
  scene.focus.Hold(false);
  EXPECT_EQ(scene.focus.Held(), nullptr);
  scene.focus.Hold(true);
  // The key is still down here: the press ends because its button is hidden, not because of a
  // Hold(false).
  scene.button(1).gameObject().SetActive(false);
  EXPECT_EQ(scene.focus.Held(), nullptr) << "the button went: nothing is held";
  scene.focus.Clear();
  // Button 1 is hidden, so the focus lands on another button. Had Clear kept the old press, that
  // button would now show as held.
  scene.focus.Cycle(1);
  EXPECT_EQ(scene.focus.Held(), nullptr) << "the pointer's takeover let go of the key's press";
}

TEST(ButtonFocus, OnlyButtonsThePointerCouldPressNowTakeTheFocus) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because none of the lambdas below captures anything.
    void (*change)(FocusScene& scene);
    std::vector<int> candidates;
  };
  const Case cases[] = {
      {"the whole screen", [](FocusScene&) {}, {1, 2, 3, 4, 5}},
      {"a closed button", [](FocusScene& s) { s.button(2).gameObject().SetActive(false); }, {1, 3, 4, 5}},
      {"not interactable", [](FocusScene& s) { s.button(1).interactable = false; }, {2, 3, 4, 5}},
      {"faded out",
       [](FocusScene& s) { s.button(3).gameObject().AddComponent<CanvasGroup>().alpha = 0.0f; },
       {1, 2, 4, 5}},
      {"off the screen",
       [](FocusScene& s) {
         // 200 wide around x -400 spans -500 to -300, wholly left of the canvas.
         s.button(5).gameObject().GetComponent<RectTransform>()->anchoredPosition = {-400, 400};
       },
       {1, 2, 3, 4}},
      {"a pop-up's backdrop over the lower half, with its own button",
       [](FocusScene& s) {
         // The backdrop spans y 0 to 1000 and is created after the first five buttons, so it lies
         // over buttons 4 and 5, while the row at y 1500 stays clear.
         GameObject& popup = s.world.CreateGameObject("Popup", &s.canvasObject.transform());
         auto& rect = popup.AddComponent<RectTransform>();
         rect.anchorMin = rect.anchorMax = {0, 0};
         rect.anchoredPosition = {540, 500};
         rect.sizeDelta = {1080, 1000};
         popup.AddComponent<Image>();
         // A child of the pop-up is above its backdrop, so this button can still be reached.
         s.Add(6, {540, 300}, {300, 150}, &popup.transform());
       },
       {1, 2, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FocusScene scene;
    c.change(scene);
    scene.world.Frame(0.02f);
    std::vector<int> ids;
    // Turns the candidates back into ids in the order they were returned, so the comparison below
    // checks the order as well as the set.
    for (const ButtonFocus::Candidate& candidate : scene.focus.Candidates())
      for (std::size_t i = 0; i < scene.buttons.size(); ++i)
        if (scene.buttons[i] == candidate.button) ids.push_back(static_cast<int>(i) + 1);
    EXPECT_EQ(ids, c.candidates);
  }
}

TEST(ButtonFocus, EnterPressesTheFocusedButtonOnlyWhileItIsOnTheScreen) {
  FocusScene scene;
  EXPECT_FALSE(scene.focus.Press()) << "nothing focused yet";
  scene.focus.Move(kDown);
  scene.focus.Move(kRight);
  EXPECT_TRUE(scene.focus.Press());
  EXPECT_EQ(scene.probe->hits, std::vector<int>{2});
  const std::optional<Rect> mark = scene.focus.FocusedScreenRect();
  ASSERT_TRUE(mark);
  // The screen still has the canvas's reference size here, so the mark sits at button 2's own
  // canvas position.
  EXPECT_FLOAT_EQ(mark->Center().x, 540.0f);
  EXPECT_FLOAT_EQ(mark->Center().y, 1500.0f);

  // Its panel closes: the focus and its mark go, a press does nothing, the next move starts over.
  scene.button(2).gameObject().SetActive(false);
  // Holds straight away, with no frame since the button was hidden.
  EXPECT_EQ(scene.Focused(), 0);
  EXPECT_FALSE(scene.focus.FocusedScreenRect());
  EXPECT_FALSE(scene.focus.Press());
  EXPECT_EQ(scene.probe->hits, std::vector<int>{2});
  // Starting over means button 1, not button 3, which is to the right of where the focus was.
  scene.focus.Move(kRight);
  EXPECT_EQ(scene.Focused(), 1);

  // On a half-size screen the mark follows the canvas's scale.
  scene.canvasObject.GetComponent<Canvas>()->SetScreenSize({540, 960});
  ASSERT_TRUE(scene.focus.FocusedScreenRect());
  // At scale 0.5, button 1's centre x of 200 becomes 100, and so does its width of 200.
  EXPECT_FLOAT_EQ(scene.focus.FocusedScreenRect()->Center().x, 100.0f);
  EXPECT_FLOAT_EQ(scene.focus.FocusedScreenRect()->width, 100.0f);
}

TEST(ButtonFocus, BackPressesTheShownCancelButtonAndOtherwiseLeavesItToTheCaller) {
  FocusScene scene;
  EXPECT_FALSE(scene.focus.Back()) << "no cancel button on this screen";
  scene.button(5).cancel = true;
  // Nothing has been focused in this test: Back finds the cancel button by its flag.
  EXPECT_TRUE(scene.focus.Back());
  EXPECT_EQ(scene.probe->hits, std::vector<int>{5});
  scene.button(5).gameObject().SetActive(false);
  EXPECT_FALSE(scene.focus.Back()) << "a hidden cancel button is not this screen's";
  EXPECT_EQ(scene.probe->hits, std::vector<int>{5});
}

}  // namespace
}  // namespace sk
