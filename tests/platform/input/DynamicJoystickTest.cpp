/*
 * Feeds pointer events to the world's Input, runs a frame and reads the joystick's axes, base,
 * handle and visibility. Events wait in Input until Frame handles them, so nothing a test sends
 * shows up before the next frame. A press puts the base under the finger, moves turn the distance
 * from the base into axes, and a release clears the axes and hides the joystick. Later tests cover
 * press listeners, the touch area, cloning, the repair of bad fields, reading from JSON and
 * presses that belong to a button.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace sk {

// Internal linkage: other test files may print vectors their own way.
static void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }

namespace {

// Absolute, and meant for axes and pixel positions alike.
constexpr float kTolerance = 1e-5f;

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << "y";
}

class DynamicJoystickTest : public ::testing::Test {
 protected:
  // With a range of 100, a drag of 50 pixels reads as 0.5, so expected axes can be read straight
  // off the offsets.
  DynamicJoystickTest() { joystick.handleRange = 100.0f; }

  // Each helper runs one frame after its event. Tests that need several events in the same frame
  // call input directly.
  void Press(Vector2 at) {
    input.PointerDown(at);
    world.Frame(0.02f);
  }
  void Move(Vector2 to) {
    input.PointerMove(to);
    world.Frame(0.02f);
  }
  void Release() {
    input.PointerUp();
    world.Frame(0.02f);
  }

  // Must stay the first member: members are initialised in order of declaration, and the ones
  // below are all obtained from the world.
  World world;
  Input& input = world.Service<Input>();
  GameObject& object = world.CreateGameObject("joystick");
  DynamicJoystick& joystick = object.AddComponent<DynamicJoystick>();
};

TEST_F(DynamicJoystickTest, HiddenUntilTouchedThenAppearsUnderTheFinger) {
  world.Frame(0.02f);
  EXPECT_FALSE(joystick.IsVisible());
  Press({300, 400});
  EXPECT_TRUE(joystick.IsVisible());
  EXPECT_EQ(joystick.BasePosition(), (Vector2{300, 400}));
  EXPECT_EQ(joystick.HandlePosition(), (Vector2{300, 400}));
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
}

struct DragCase {
  const char* name;
  Vector2 offset;  // finger travel from the press, pixels, +y up the screen
  // The expected Direction, from -1 to 1 on each axis and no longer than 1 overall.
  Vector2 axes;
};

class JoystickDrag : public DynamicJoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, AxesAreTheDeflectionClampedToTheUnitCircle) {
  // A threshold of 10 ranges is 1000 pixels and the longest drag in the table is 500, so the base
  // is never pulled along.
  joystick.moveThreshold = 10.0f;  // the base stays put
  const Vector2 press{500, 800};
  Press(press);
  Move(press + GetParam().offset);
  ExpectNear(joystick.Direction(), GetParam().axes);
  EXPECT_EQ(joystick.Horizontal(), joystick.Direction().x);
  EXPECT_EQ(joystick.Vertical(), joystick.Direction().y);
  EXPECT_EQ(joystick.BasePosition(), press);
  // The handle follows the clamped axes, not the finger: a drag of 250 to the right shows it only
  // 100 from the base.
  ExpectNear(joystick.HandlePosition(), press + GetParam().axes * 100.0f);
}

// Clamping shortens the whole vector and keeps its angle. {300, 400} is 500 long, or 5 ranges, and
// becomes {0.6, 0.8}, not {1, 1}.
INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDrag,
    ::testing::Values(DragCase{"Right", {50, 0}, {0.5f, 0}}, DragCase{"UpIsPositive", {0, 100}, {0, 1}},
                      DragCase{"Down", {0, -30}, {0, -0.3f}}, DragCase{"Diagonal", {60, 60}, {0.6f, 0.6f}},
                      DragCase{"LeftDown", {-30, -40}, {-0.3f, -0.4f}}, DragCase{"FarRightClamped", {250, 0}, {1, 0}},
                      DragCase{"FarDiagonalClamped", {300, 400}, {0.6f, 0.8f}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DynamicJoystickTest, DeadZoneZeroesShortDeflections) {
  joystick.deadZone = 0.2f;
  Press({500, 500});
  Move({515, 500});
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  // The zone is measured on the length of the deflection, not per axis: 12 and 12 make about 17
  // pixels, below the 20 that 0.2 asks for.
  Move({512, 512});  // 0.17 handle ranges
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  ExpectNear(joystick.HandlePosition(), {512, 512});  // the handle still shows the finger
  Move({525, 500});
  // Past the zone the deflection reads as it is; the axis is not stretched to begin at zero.
  ExpectNear(joystick.Direction(), {0.25f, 0});
}

struct SnapCase {
  const char* name;
  // Each axis snaps on its own; one that does not snap keeps its analog value.
  bool snapX, snapY;
  Vector2 offset;
  Vector2 axes;
};

class JoystickSnap : public DynamicJoystickTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(JoystickSnap, SnappedAxesReadMinusOneZeroOrOne) {
  joystick.snapX = GetParam().snapX;
  joystick.snapY = GetParam().snapY;
  Press({500, 500});
  Move(Vector2{500, 500} + GetParam().offset);
  ExpectNear(joystick.Direction(), GetParam().axes);
}

// Snapping goes by the angle of the drag and not by its length. {80, 10} is about 7 degrees off
// the x axis, so y reads 0, while {52, 30} is about 30 degrees off and both axes read full. A drag
// of only 20 pixels still snaps to 1.
INSTANTIATE_TEST_SUITE_P(Snaps, JoystickSnap,
                         ::testing::Values(SnapCase{"BothNearlyRight", true, true, {80, 10}, {1, 0}},
                                           SnapCase{"BothShortDragStillFull", true, true, {20, 0}, {1, 0}},
                                           SnapCase{"BothThirtyDegrees", true, true, {52, 30}, {1, 1}},
                                           SnapCase{"BothNearlyDown", true, true, {10, -90}, {0, -1}},
                                           SnapCase{"BothDiagonal", true, true, {-50, -50}, {-1, -1}},
                                           SnapCase{"XOnlyKeepsYAnalog", true, false, {80, 30}, {1, 0.3f}},
                                           SnapCase{"XOnlyNearlyUp", true, false, {10, 80}, {0, 0.8f}},
                                           SnapCase{"YOnlyKeepsXAnalog", false, true, {-40, 60}, {-0.4f, 1}},
                                           SnapCase{"NoDeflectionStaysZero", true, true, {0, 0}, {0, 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(DynamicJoystickTest, SnappingRespectsTheDeadZone) {
  joystick.snapX = joystick.snapY = true;
  joystick.deadZone = 0.3f;
  Press({500, 500});
  // The deflection of 0.2 is inside the zone of 0.3, so there is nothing left to snap; without the
  // zone it would read 1.
  Move({520, 500});
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
}

TEST_F(DynamicJoystickTest, BaseFollowsTheFingerPastTheThreshold) {
  Press({500, 500});
  Move({800, 500});  // 3 handle ranges, threshold 1
  // The base is pulled until the finger is one range away: 800 - 100 = 700.
  ExpectNear(joystick.BasePosition(), {700, 500});
  ExpectNear(joystick.Direction(), {1, 0});
  Move({650, 500});  // back inside: the base stays where it was pulled
  ExpectNear(joystick.BasePosition(), {700, 500});
  ExpectNear(joystick.Direction(), {-0.5f, 0});

  Move({700, 900});  // straight up from the base: pulled up behind the finger
  // The finger is 200 above the base, so the base rises by 100.
  ExpectNear(joystick.BasePosition(), {700, 800});
  ExpectNear(joystick.Direction(), {0, 1});
}

TEST_F(DynamicJoystickTest, ALargerThresholdLetsTheFingerRunAheadOfTheHandle) {
  joystick.moveThreshold = 2.0f;
  Press({500, 500});
  Move({650, 500});  // beyond full deflection, inside the threshold
  // The finger is 150 away, within the threshold of 200, so the base stays and the handle stops at
  // its own limit of 100.
  ExpectNear(joystick.BasePosition(), {500, 500});
  ExpectNear(joystick.HandlePosition(), {600, 500});
  Move({800, 500});
  // Now 300 away, the base is pulled until the finger is 200 from it, the threshold and not the
  // handle's range.
  ExpectNear(joystick.BasePosition(), {600, 500});
  ExpectNear(joystick.Direction(), {1, 0});
}

// In a window half the reference width the interface is drawn at half scale: the joystick's
// reach follows it, so a full push wants half the pixels and the handle stays inside the base.
TEST_F(DynamicJoystickTest, ItsReachFollowsTheScaleOfItsInterface) {
  joystick.SetUnitPixels(0.5f);
  // The authored range of 100 times the scale of 0.5.
  EXPECT_EQ(joystick.ReachPixels(), 50.0f);
  Press({500, 500});
  Move({525, 500});
  ExpectNear(joystick.Direction(), {0.5f, 0});
  Move({600, 500});  // past a full push: the base follows at 50 px
  ExpectNear(joystick.BasePosition(), {550, 500});
  ExpectNear(joystick.HandlePosition(), {600, 500});
  ExpectNear(joystick.Direction(), {1, 0});

  LogCapture log;
  // Zero, negative, NaN and infinite scales are each refused with one error.
  for (const float bad : {0.0f, -1.0f, NAN, INFINITY}) joystick.SetUnitPixels(bad);
  EXPECT_EQ(log.Errors().size(), 4u);
  EXPECT_EQ(joystick.ReachPixels(), 50.0f) << "a bad scale keeps the last good one";
}

TEST_F(DynamicJoystickTest, ReleaseZeroesAndHides) {
  Press({500, 500});
  Move({560, 580});
  // Makes sure there was a deflection for the release to clear.
  ASSERT_NE(joystick.Direction(), Vector2::Zero());
  Release();
  EXPECT_FALSE(joystick.IsVisible());
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  Move({900, 900});  // hovering after release moves nothing
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  EXPECT_FALSE(joystick.IsVisible());
}

TEST_F(DynamicJoystickTest, PressDragAndReleaseWithinOneFrame) {
  input.PointerDown({500, 500});
  input.PointerMove({550, 500});
  // Both events are handled in order within this frame: the press fixes the base at 500 and the
  // move then deflects by half.
  world.Frame(0.02f);
  ExpectNear(joystick.Direction(), {0.5f, 0});
  input.PointerMove({500, 600});
  // The release comes after the move in the same frame, so the drag leaves no trace in the axes.
  input.PointerUp();
  world.Frame(0.02f);
  EXPECT_FALSE(joystick.IsVisible());
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
}

// Reads the joystick in Update, as game code does: the axes must be this frame's.
class AxesReader : public Behaviour {
 public:
  // Keeps one entry per frame, so the test can tell this frame's axes from a late value.
  void Update() override { seen.push_back(joystick->Direction()); }
  Ref<DynamicJoystick> joystick;
  std::vector<Vector2> seen;
};

TEST_F(DynamicJoystickTest, UpdatesReadThisFramesAxes) {
  // Created before the joystick's object would be: Update order must not matter.
  auto& reader = world.CreateGameObject("reader").AddComponent<AxesReader>();
  reader.joystick = joystick;
  input.PointerDown({500, 500});
  input.PointerMove({500, 560});
  world.Frame(0.02f);
  ASSERT_EQ(reader.seen.size(), 1u);
  // A value from before the frame would read zero here; 60 pixels up give 0.6.
  ExpectNear(reader.seen[0], {0, 0.6f});
}

TEST_F(DynamicJoystickTest, PressListenerRunsOncePerPressBeforeTheJoystickMoves) {
  struct Call {
    bool visible;
    Vector2 base;
  };
  std::vector<Call> calls;
  // The listener notes what the joystick looks like at the moment of the call, which shows whether
  // it has already been moved.
  joystick.onPointerDown = [&] { calls.push_back({joystick.IsVisible(), joystick.BasePosition()}); };

  Press({300, 400});
  Move({350, 400});
  input.PointerDown({360, 400});  // still held: a move, not a press
  world.Frame(0.02f);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].visible);
  EXPECT_NE(calls[0].base, (Vector2{300, 400}));

  Release();
  // The base has a known position from the first press, so the second call can show that the
  // listener still sees the old one.
  Press({100, 100});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[1].visible);
  EXPECT_EQ(calls[1].base, (Vector2{300, 400})) << "the base of the last press, not yet moved";
  EXPECT_EQ(joystick.BasePosition(), (Vector2{100, 100}));
}

TEST_F(DynamicJoystickTest, ListenerMayReplaceItselfOrDisableTheJoystick) {
  int first = 0;
  int second = 0;
  joystick.onPointerDown = [&] {
    ++first;
    // This overwrites the field the running listener was called from, so the joystick has to keep
    // that listener alive until it returns. The new one takes over from the next press.
    joystick.onPointerDown = [&] {
      ++second;
      // Runs before the press has been taken up, so the joystick must look at its enabled state
      // again after the listener returns.
      joystick.SetEnabled(false);
    };
  };
  Press({300, 400});
  Release();
  Press({300, 400});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(joystick.IsVisible()) << "a joystick disabled by its listener ignores the press";
  Move({400, 400});
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
}

TEST_F(DynamicJoystickTest, PressesOutsideTheTouchAreaAreIgnored) {
  joystick.touchArea = {0, 0, 540, 960};  // bottom-left quarter
  int presses = 0;
  joystick.onPointerDown = [&] { ++presses; };

  Press({800, 1500});
  // The finger went down outside the area, so its later moves do not count either.
  Move({800, 1600});
  EXPECT_FALSE(joystick.IsVisible());
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());
  EXPECT_EQ(presses, 0);
  Release();

  Press({100, 100});
  // Only the press is tested against the area. This move ends above its top edge at 960 and still
  // steers.
  Move({100, 1100});  // a drag may leave the area
  EXPECT_TRUE(joystick.IsVisible());
  ExpectNear(joystick.Direction(), {0, 1});
  EXPECT_EQ(presses, 1);
}

TEST_F(DynamicJoystickTest, DefaultTouchAreaTakesPressesOnTheScreenEdges) {
  // Opposite corners of a 1080 by 1920 screen, so the area's upper edges count as inside too.
  for (Vector2 corner : {Vector2{0, 0}, Vector2{1080, 1920}}) {
    Press(corner);
    EXPECT_TRUE(joystick.IsVisible()) << corner.x << ", " << corner.y;
    Release();
  }
}

TEST_F(DynamicJoystickTest, DisablingWhileHeldHidesAndANewPressIsNeeded) {
  Press({500, 500});
  Move({560, 500});
  joystick.SetEnabled(false);
  EXPECT_FALSE(joystick.IsVisible());
  EXPECT_EQ(joystick.Direction(), Vector2::Zero());

  // The finger is still down here. Coming back must not pick up a drag that began earlier, which
  // is why the next move shows nothing.
  joystick.SetEnabled(true);
  Move({600, 500});
  EXPECT_FALSE(joystick.IsVisible()) << "the finger went down before the joystick was back";
  Release();
  Press({200, 200});
  EXPECT_TRUE(joystick.IsVisible());
}

TEST_F(DynamicJoystickTest, CloneCopiesFieldsNotStateOrListenerAndOneFingerDrivesOneJoystick) {
  joystick.deadZone = 0.1f;
  joystick.snapX = true;
  int originalPresses = 0;
  joystick.onPointerDown = [&] { ++originalPresses; };
  // The original is held while it is cloned, so there is visible state that the copy must not
  // inherit.
  Press({500, 500});

  auto* clone = world.Instantiate(object).GetComponent<DynamicJoystick>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->handleRange, 100.0f);
  EXPECT_EQ(clone->deadZone, 0.1f);
  EXPECT_TRUE(clone->snapX);
  EXPECT_FALSE(clone->IsVisible());
  EXPECT_FALSE(clone->onPointerDown);

  Release();
  Press({300, 300});  // both areas hold it: the first enabled joystick takes it
  // One press came before the cloning and one after; the copy did not take the second.
  EXPECT_EQ(originalPresses, 2);
  EXPECT_TRUE(joystick.IsVisible());
  EXPECT_FALSE(clone->IsVisible());

  Release();
  // With the first joystick out of the way, the same press goes to the copy.
  joystick.SetEnabled(false);
  Press({300, 300});
  EXPECT_TRUE(clone->IsVisible());
}

TEST_F(DynamicJoystickTest, BadFieldsAreLoggedAndReplacedAtThePress) {
  LogCapture log;
  // Four fields are wrong in different ways: too small, out of range, not a number and infinite.
  // Nothing is reported on assignment; the press finds them.
  joystick.handleRange = 1e-30f;
  joystick.deadZone = 1.5f;
  joystick.moveThreshold = NAN;
  joystick.touchArea.width = INFINITY;
  Press({500, 500});
  Move({575, 500});
  // One error per field. The move adds none, because the repaired values have been written back to
  // the fields.
  EXPECT_EQ(log.Errors().size(), 4u);
  EXPECT_EQ(joystick.handleRange, 150.0f);
  EXPECT_EQ(joystick.deadZone, 1.0f);
  EXPECT_EQ(joystick.moveThreshold, 1.0f);
  EXPECT_TRUE(joystick.IsVisible()) << "the whole screen instead of an infinite area";
  // The drag of 75 over the replaced range of 150 is a deflection of 0.5, which a zone of 1
  // swallows.
  EXPECT_EQ(joystick.Direction(), Vector2::Zero()) << "a dead zone of one hides every deflection";
  EXPECT_TRUE(std::isfinite(joystick.HandlePosition().x));
}

class DynamicJoystickContentTest : public DynamicJoystickTest {
 protected:
  // Read uses the result of FieldsOf without a null check, so the type is registered before any
  // test body runs.
  void SetUp() override { registry.Register<DynamicJoystick>("DynamicJoystick"); }
  // Fills the fixture's joystick from JSON text and returns an empty string on success or the
  // error message on failure.
  std::string Read(const std::string& json) {
    // No file is opened here: the text comes from the argument, and the name serves to mark where
    // an error came from.
    ReadContext ctx(world, ".", "Joystick.json");
    if (!TypeRegistry::FieldsOf(TypeOf<DynamicJoystick>())->ReadObject(joystick, Json::parse(json), ctx))
      return ctx.Error()->Message();
    return "";
  }
  TypeRegistry registry;
};

TEST_F(DynamicJoystickContentTest, ReadsAuthoredFields) {
  ASSERT_EQ(Read(R"({"handleRange": 120, "deadZone": 0.1, "moveThreshold": 1.5, "snapX": true, "snapY": false,
                     "touchArea": {"x": 0, "y": 0, "width": 1080, "height": 960}})"),
            "");
  EXPECT_EQ(joystick.handleRange, 120.0f);
  // The decimal 0.1 has no exact binary form, so this comparison allows for rounding; 120 and 1.5
  // are exact.
  EXPECT_FLOAT_EQ(joystick.deadZone, 0.1f);
  EXPECT_EQ(joystick.moveThreshold, 1.5f);
  EXPECT_TRUE(joystick.snapX);
  EXPECT_FALSE(joystick.snapY);
  EXPECT_EQ(joystick.touchArea.height, 960.0f);
}

TEST_F(DynamicJoystickContentTest, RejectsAnUnknownAreaField) {
  // The message should name both the source and the offending key, so an author can find the
  // mistake.
  const std::string error = Read(R"({"touchArea": {"left": 0}})");
  EXPECT_NE(error.find("Joystick.json"), std::string::npos) << error;
  EXPECT_NE(error.find("left"), std::string::npos) << error;
}

// A press on a button is the button's: the upgrade cards of the start screen sit over the
// joystick's area, and a purchase must not steer the hole or start the match.
TEST_F(DynamicJoystickTest, APressOnAButtonIsNotTaken) {
  GameObject& canvas = world.CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>();
  GameObject& card = world.CreateGameObject("Card", &canvas.transform());
  auto& rect = card.AddComponent<RectTransform>();
  // Anchored to the bottom-left corner, so the position below counts from the same origin as the
  // press.
  rect.anchorMin = rect.anchorMax = {0, 0};
  rect.anchoredPosition = {500, 500};
  rect.sizeDelta = {200, 200};
  card.AddComponent<Image>();
  card.AddComponent<Button>();
  // The result is not needed; the call is made so that the world has the service before the press
  // arrives.
  world.Service<PointerEvents>();
  // One frame passes with the new interface in place before anything is pressed.
  world.Frame(0.02f);

  Press({500, 500});
  EXPECT_FALSE(joystick.IsVisible());
  // The finger has to lift first, since a second PointerDown while held would count as a move.
  Release();
  Press({100, 100});
  EXPECT_TRUE(joystick.IsVisible()) << "beside the button the press steers";
}

}  // namespace
}  // namespace sk
