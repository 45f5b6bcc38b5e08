/*
 * Steers the hole with a simulated finger and checks its velocity, its position and what the first
 * touch starts. The finger moves the joystick, the controls read its axes in a physics step, and
 * the rigidbody carries the hole. In the boss stage the list of eaten members decides the mode:
 * while it has entries the hole is held in a band, and once it is empty the hole returns to the
 * centre line. Press has to come before Drag, because the deflection is counted from the point of
 * the press.
 */
#include "HoleStageFixture.h"

namespace sk::test {
namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

class HoleControlsTest : public HoleStageFixture {
 protected:
  void SetUp() override {
    HoleStageFixture::SetUp();
    // Snapped axes read ±1 on a diagonal, so a full diagonal push is (1, 1).
    joystick->snapX = true;
    joystick->snapY = true;
    Frames(1, kStep);
  }

  Input& input() { return world().Service<Input>(); }
  void Press() {
    input().PointerDown(kCentre);
    Frames(1, kStep);
  }
  // Joystick axes are read in the step after the frame that moved the finger.
  void Drag(Vector2 deflection) {
    // A deflection of 1 is one handle range: with the fixture's range of 100, {1, 0} moves the
    // finger from x 540 to 640.
    input().PointerMove(kCentre + deflection * joystick->handleRange);
    Frames(2, kStep);
  }
  void Release() {
    input().PointerUp();
    Frames(1, kStep);
  }
  // Both flags stay set in either mode, and only the entry in the eaten list tells a running
  // release from a finished one.
  void ReleasePhase(bool crowdLeftToRelease) {
    game->BOSS = true;
    game->changedScene = true;
    if (crowdLeftToRelease) game->_eatenNPC.emplace_back(world().CreateTemplate("Stroller"));
  }
  // The frame gives the controls a step at the new place, so on return the hole may already have
  // moved on from it.
  void PlaceHole(Vector3 at) {
    hole->transform().SetPosition(at);
    Frames(1, kStep);
  }

  static constexpr Vector2 kCentre{540.0f, 960.0f};
};

TEST_F(HoleControlsTest, DiagonalFullDeflectionGivesFullPaceOnEachAxis) {
  ui->adsSpeed = 1.5f;
  Press();
  Drag({1.0f, 1.0f});
  const float pace = stats->speed * 1.5f;
  // Without this check a speed of zero would let the comparisons below pass with a hole that never
  // moves.
  ASSERT_GT(pace, 0.0f);
  EXPECT_TRUE(controls->isUsing);
  EXPECT_NEAR(body->velocity().x, pace, 1e-4f);
  EXPECT_NEAR(body->velocity().z, pace, 1e-4f) << "the joystick's vertical axis drives world z";
}

TEST_F(HoleControlsTest, ReleasingStopsTheHoleAtOnce) {
  Press();
  Drag({1.0f, 0.0f});
  ASSERT_GT(body->velocity().x, 0.0f);
  Release();
  EXPECT_FALSE(controls->isUsing);
  EXPECT_EQ(body->velocity(), Vector3::Zero());
  const Vector3 stopped = hole->transform().position();
  Frames(5, kStep);
  EXPECT_EQ(hole->transform().position(), stopped);
}

TEST_F(HoleControlsTest, WhileTheCrowdIsReleasedTheHoleStaysInTheBandAndKeepsItsZ) {
  ReleasePhase(true);
  // 0.9 lies outside the band of ±0.5, so the hole has to be brought in before any push.
  PlaceHole({0.9f, 0.0f, 2.0f});
  Press();
  EXPECT_NEAR(hole->transform().position().x, 0.5f, 1e-5f) << "clamped at the first step";
  // The second push has to cross the whole band, from 0.5 to -0.5, within 75 steps or 1.5 s. The
  // vertical axis is pushed fully both times, so an unchanged z shows that it is ignored.
  for (const float push : {1.0f, -1.0f}) {
    Drag({push, 1.0f});
    for (int i = 0; i < 75; ++i) {
      Frames(1, kStep);
      const Vector3 at = hole->transform().position();
      ASSERT_GE(at.x, -0.5f - 1e-5f) << "step " << i;
      ASSERT_LE(at.x, 0.5f + 1e-5f) << "step " << i;
      ASSERT_NEAR(at.z, 2.0f, 1e-5f) << "step " << i;
    }
    EXPECT_NEAR(hole->transform().position().x, 0.5f * push, 1e-3f) << "pushed against the edge";
  }
}

TEST_F(HoleControlsTest, AfterTheReleaseTheHoleGlidesBackToTheCentreLine) {
  ReleasePhase(false);
  PlaceHole({0.4f, 0.0f, 2.0f});
  float last = hole->transform().position().x;
  for (int i = 0; i < 200; ++i) {
    Frames(1, kStep);
    const float x = hole->transform().position().x;
    // Each step may only bring x closer to 0 or leave it, and never past it, so the glide neither
    // swings back nor crosses the line.
    ASSERT_LE(x, last) << "step " << i;
    ASSERT_GE(x, 0.0f) << "no overshoot, step " << i;
    last = x;
  }
  EXPECT_NEAR(last, 0.0f, 1e-3f);
  EXPECT_NEAR(hole->transform().position().z, 2.0f, 1e-5f);
}

// Held on the centre line (where the arena puts it), it is kept there: a move off it is undone
// in the same frame by the back-to-centre tween, which started on the line.
TEST_F(HoleControlsTest, HeldOnTheCentreLineItStaysThere) {
  ReleasePhase(false);
  PlaceHole({0.0f, 0.0f, 2.0f});
  for (int i = 0; i < 120; ++i) {
    // The hole is knocked off the line before frames 10, 40, 70 and 100, and x must be exactly 0
    // again after that same frame.
    if (i % 30 == 10) hole->transform().SetPosition({-0.3f, 0.0f, 2.0f});
    Frames(1, kStep);
    ASSERT_EQ(hole->transform().position().x, 0.0f) << "step " << i;
  }
  EXPECT_NEAR(hole->transform().position().z, 2.0f, 1e-5f);
}

TEST_F(HoleControlsTest, FirstTouchStartsTheClockAndFixesTheMatchTimeOnce) {
  ui->TimeLeft = 90.0f;
  Press();
  EXPECT_TRUE(restartButton->activeSelf());
  EXPECT_FALSE(intro->activeSelf());
  EXPECT_TRUE(ui->timeOn);
  EXPECT_TRUE(ui->joystickTouched);
  EXPECT_TRUE(controls->loaded);
  EXPECT_EQ(ui->originTime, 90.0f);

  Release();
  // A different remaining time shows whether the second touch would overwrite the match time.
  ui->TimeLeft = 70.0f;
  Press();
  EXPECT_EQ(ui->originTime, 90.0f) << "later touches keep the first value";
}

TEST_F(HoleControlsTest, InTheBossStageATouchLeavesTheHudButStillCountsAsTheFirst) {
  game->BOSS = true;
  // A value of its own for the remaining time shows that this touch does fix the match time,
  // although the clock stays off.
  ui->TimeLeft = 12.0f;
  Press();
  EXPECT_FALSE(restartButton->activeSelf());
  EXPECT_TRUE(intro->activeSelf());
  EXPECT_FALSE(ui->timeOn);
  EXPECT_EQ(ui->originTime, 12.0f);
  EXPECT_TRUE(controls->loaded);
}

}  // namespace
}  // namespace sk::test
