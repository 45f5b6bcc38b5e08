/*
 * Checks how Input turns fed pointer and key events into per-frame state. The tests feed events
 * between frames, advance the world with world.Frame, then read the getters. Fed events are
 * queued, and the state changes once the next frame takes them in. Down and up results last for
 * that one frame, while the held result stays until a release is taken in. Two small behaviours
 * read or feed input from inside a running frame, to pin down what callbacks see.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace sk {
namespace {

// Records what its Update and FixedUpdate see of the primary pointer, frame by frame.
class PointerProbe : public Behaviour {
 public:
  struct Seen {
    // Read fills these by position, so the order here must match held, down, up in its braces.
    bool held, down, up;
  };
  void Update() override { updates.push_back(Read()); }
  void FixedUpdate() override { fixedSteps.push_back(Read()); }
  Seen Read() const {
    const Input& input = world().Service<Input>();
    return {input.GetMouseButton(0), input.GetMouseButtonDown(0), input.GetMouseButtonUp(0)};
  }
  std::vector<Seen> updates;
  std::vector<Seen> fixedSteps;
};

class InputTest : public ::testing::Test {
 protected:
  World world;
  // Declared after world because it is bound from it, and members initialise in declaration order.
  Input& input = world.Service<Input>();
};

TEST_F(InputTest, PressedThisFrameThenHeldThenReleased) {
  input.PointerDown({10, 20});
  world.Frame(0.02f);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButtonUp(0));

  world.Frame(0.02f);
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButton(0));

  // The release is only queued here, so the button still reads as held until the following frame
  // swaps held for up.
  input.PointerUp();
  EXPECT_TRUE(input.GetMouseButton(0)) << "events wait for the next frame";
  world.Frame(0.02f);
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));

  world.Frame(0.02f);
  EXPECT_FALSE(input.GetMouseButtonUp(0));
}

TEST_F(InputTest, OnlyButtonZeroIsThePointer) {
  input.PointerDown({10, 20});
  world.Frame(0.02f);
  // The press is in effect at this point, so a getter that ignored its argument would fail for all
  // three numbers.
  for (int button : {-1, 1, 2}) {
    EXPECT_FALSE(input.GetMouseButton(button)) << button;
    EXPECT_FALSE(input.GetMouseButtonDown(button)) << button;
  }
}

TEST_F(InputTest, FixedStepsAndUpdatesOfOneFrameSeeTheSamePress) {
  auto& probe = world.CreateGameObject("probe").AddComponent<PointerProbe>();
  input.PointerDown({1, 1});
  world.Frame(0.04f);  // two fixed steps
  ASSERT_EQ(probe.fixedSteps.size(), 2u);
  ASSERT_EQ(probe.updates.size(), 1u);
  // Both fixed steps must report down, not just the first, so the down state may not be used up by
  // whoever reads it first.
  for (const auto& seen : {probe.fixedSteps[0], probe.fixedSteps[1], probe.updates[0]}) {
    EXPECT_TRUE(seen.held);
    EXPECT_TRUE(seen.down);
  }
}

// An event fed while a frame runs (from a callback) belongs to the next frame.
class PressDuringUpdate : public Behaviour {
 public:
  void Update() override {
    Input& input = world().Service<Input>();
    // Feeds a single press, in the first frame; without the flag a new press would be queued on
    // every update.
    if (!fed) input.PointerDown({5, 5});
    fed = true;
    // Sticky once true. The second frame sees the press and sets it, so the test has to check it
    // right after the first frame.
    heldDuringFeedingFrame = heldDuringFeedingFrame || input.GetMouseButton(0);
  }
  bool fed = false;
  bool heldDuringFeedingFrame = false;
};

TEST_F(InputTest, EventsFedDuringAFrameCountForTheNextOne) {
  auto& feeder = world.CreateGameObject("feeder").AddComponent<PressDuringUpdate>();
  world.Frame(0.02f);
  EXPECT_FALSE(feeder.heldDuringFeedingFrame);
  EXPECT_FALSE(input.GetMouseButton(0));
  world.Frame(0.02f);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
}

TEST_F(InputTest, TapWithinOneFrameIsBothDownAndUp) {
  // Press and release land in the same frame, so both edges are reported although the button ends
  // up not held.
  input.PointerDown({3, 4});
  input.PointerUp();
  world.Frame(0.02f);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(InputTest, SecondPressWhileHeldIsAMoveAndStrayReleaseIsIgnored) {
  input.PointerDown({1, 1});
  world.Frame(0.02f);
  // The button is already down, so this raises no second down edge and just moves the position to
  // 7, 8.
  input.PointerDown({7, 8});
  world.Frame(0.02f);
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  EXPECT_EQ(input.mousePosition(), (Vector2{7, 8}));

  input.PointerUp();
  world.Frame(0.02f);
  // The earlier release was consumed by the previous frame. With nothing held, this one must not
  // raise the up state again.
  input.PointerUp();
  world.Frame(0.02f);
  EXPECT_FALSE(input.GetMouseButtonUp(0));
}

TEST_F(InputTest, PositionFollowsMovesHeldOrNot) {
  input.PointerMove({40, 50});
  world.Frame(0.02f);
  EXPECT_EQ(input.mousePosition(), (Vector2{40, 50}));
  input.PointerDown({60, 70});
  input.PointerMove({61, 71});
  // Three pointer events share this frame; the last one wins, so the position ends at 62, 72 and
  // not at the press point.
  input.PointerMove({62, 72});
  world.Frame(0.02f);
  EXPECT_EQ(input.mousePosition(), (Vector2{62, 72}));
}

TEST_F(InputTest, NonFiniteAndFarOffScreenPositionsAreDropped) {
  LogCapture log;
  input.PointerMove({5, 6});
  input.PointerDown({NAN, 1});
  input.PointerMove({1, INFINITY});
  // Finite, so a check for NaN and infinity alone would let it through; it is refused for its
  // distance. A refused press is dropped whole, leaving neither a held button nor a new position,
  // and each of the three bad events logs one error.
  input.PointerDown({-1e30f, 0});
  world.Frame(0.02f);
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), (Vector2{5, 6}));
  EXPECT_EQ(log.Errors().size(), 3u);
}

TEST_F(InputTest, KeyPressedThisFrameVersusHeld) {
  input.KeyDown("M");
  world.Frame(0.02f);
  EXPECT_TRUE(input.GetKeyDown("M"));
  EXPECT_TRUE(input.GetKey("m")) << "names ignore case";
  EXPECT_FALSE(input.GetKeyDown("S"));

  // A repeat for a key already held gives no new down edge, yet the key stays held.
  input.KeyDown("M");  // auto-repeat
  world.Frame(0.02f);
  EXPECT_FALSE(input.GetKeyDown("M"));
  EXPECT_TRUE(input.GetKey("M"));

  // Releasing in lower case ends the press made as "M", so events ignore case just as queries do.
  input.KeyUp("m");
  world.Frame(0.02f);
  EXPECT_TRUE(input.GetKeyUp("M"));
  EXPECT_FALSE(input.GetKey("M"));
  world.Frame(0.02f);
  EXPECT_FALSE(input.GetKeyUp("M"));
}

TEST_F(InputTest, KeyTappedWithinOneFrame) {
  input.KeyDown("Space");
  input.KeyUp("Space");
  world.Frame(0.02f);
  EXPECT_TRUE(input.GetKeyDown("space"));
  EXPECT_TRUE(input.GetKeyUp("SPACE"));
  EXPECT_FALSE(input.GetKey("Space"));
}

TEST_F(InputTest, EmptyKeyNameIsRefused) {
  LogCapture log;
  input.KeyDown("");
  world.Frame(0.02f);
  EXPECT_FALSE(input.GetKey(""));
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(InputTest, ScreenSizeDefaultsToPortraitAndRefusesNonsense) {
  EXPECT_EQ(input.ScreenSize(), (Vector2{1080, 1920}));
  input.SetScreenSize(720, 1280);
  EXPECT_EQ(input.ScreenSize(), (Vector2{720, 1280}));
  // Starts after the valid resize, so the two errors counted belong to the two refused calls. One
  // bad dimension, zero or negative, is enough to refuse a call, and the previous size stays.
  LogCapture log;
  input.SetScreenSize(0, 1280);
  input.SetScreenSize(720, -1);
  EXPECT_EQ(input.ScreenSize(), (Vector2{720, 1280}));
  EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace
}  // namespace sk
