/*
 * Feeds StickFocus made-up stick positions and durations, with no window or pad, and checks which
 * focus moves come out. Update carries its state from one call to the next, so the order of the
 * frames matters and each sequence starts with a new StickFocus. The first test reads the returned
 * moves as letters; the second ignores them and follows the latch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/StickFocus.h"

namespace sk::desktop {
namespace {

// One frame of a stick: where it is pushed, for how long, and whether it walks the focus then.
struct Frame {
  Vector2 stick;
  float seconds;
  bool walking = true;
};

// The moves a sequence of frames makes, one letter each: U D L R.
std::string Moves(const std::vector<Frame>& frames) {
  StickFocus focus;
  std::string moves;
  // A frame without a move adds no letter. Sideways is tested first, so U and D need x to be
  // exactly 0: a move has to lie on one axis, as {0.3, 0.8} giving just U shows.
  for (const Frame& f : frames)
    if (const std::optional<Vector2> d = focus.Update(f.stick, f.seconds, f.walking))
      moves += d->x > 0 ? 'R' : d->x < 0 ? 'L' : d->y > 0 ? 'U' : 'D';
  return moves;
}

TEST(StickFocus, APushMovesOnceInItsMainDirectionAndAHeldOneRepeats) {
  const Vector2 right{0.9f, 0.2f}, up{0.3f, 0.8f}, half{0.4f, 0.0f}, rest{};
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    std::string moves;
  };
  // A push at 0.4 is too weak to start a move, while easing back to 0.2 ends one. In the repeat
  // case five frames give four moves, so one of the short frames passes without any.
  const Case cases[] = {
      {"a push and back", {{right, 0.016f}, {rest, 0.016f}}, "R"},
      {"the main axis wins", {{up, 0.016f}}, "U"},
      {"down and left", {{{0.1f, -0.7f}, 0.016f}, {rest, 0.016f}, {{-0.6f, 0.5f}, 0.016f}}, "DL"},
      {"under the push threshold nothing moves", {{half, 0.016f}, {half, 1.0f}}, ""},
      {"held: nothing more before the first repeat", {{right, 0.016f}, {right, 0.4f}}, "R"},
      {"held: the first repeat, then the quicker ones",
       {{right, 0.016f}, {right, 0.45f}, {right, 0.1f}, {right, 0.1f}, {right, 0.2f}},
       "RRRR"},
      {"easing off to between rest and push keeps the same push held", {{right, 0.016f}, {half, 0.016f}}, "R"},
      {"back to rest, then pushed again: a new push", {{right, 0.016f}, {{0.2f, 0.0f}, 0.016f}, {right, 0.016f}}, "RR"},
      {"not walking: no moves", {{right, 0.016f, false}, {right, 1.0f, false}}, ""},
      {"walking starts while pushed: that counts as a push", {{right, 0.016f, false}, {right, 0.016f}}, "R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Moves(c.frames), c.moves);
  }
}

TEST(StickFocus, APushThatWalkedStaysLatchedUntilTheStickRests) {
  StickFocus focus;
  EXPECT_FALSE(focus.Latched());
  focus.Update({0.0f, -1.0f}, 0.016f, true);
  EXPECT_TRUE(focus.Latched());
  focus.Update({0.0f, -1.0f}, 0.016f, false);
  EXPECT_TRUE(focus.Latched()) << "the focus went, the push is still the same one";
  // 0.1 counts as rest, and clears the latch even though the focus is not being walked.
  focus.Update({0.0f, -0.1f}, 0.016f, false);
  EXPECT_FALSE(focus.Latched());
  focus.Update({0.0f, -1.0f}, 0.016f, false);
  EXPECT_FALSE(focus.Latched()) << "a push while not walking steers";
}

}  // namespace
}  // namespace sk::desktop
