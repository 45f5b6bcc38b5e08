/*
 * Plays tweens on transforms inside a live World and checks what the frames leave behind. A test
 * starts a tween with one of the Do calls, steps the world by hand through Run or Frame, then
 * reads the transform, so the outcome depends on the frame count and step alone.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/tween/Tweens.h"

namespace sk {
namespace {

class TweensInWorld : public ::testing::Test {
 protected:
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
  World world;
  Transform& hole = world.CreateGameObject("hole").transform();
};

TEST_F(TweensInWorld, ScaleOutBackOvershootsThenSettles) {
  DoScale(hole, {2, 2, 2}, 0.5f, {.ease = Ease::OutBack});
  float highest = 0.0f;
  // Ten steps of 0.05 s span the 0.5 s tween. The peak is sampled after each step, since the
  // overshoot is gone by the end.
  for (int i = 0; i < 10; ++i) {
    world.Frame(0.05f);
    highest = std::max(highest, hole.localScale().x);
  }
  EXPECT_GT(highest, 2.0f);
  EXPECT_EQ(hole.localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweensInWorld, JumpArcsAndLandsOnTheEndPoint) {
  hole.SetPosition({0, 0.2f, -0.25f});
  bool landed = false;
  DoJump(hole, {1, 0, 2}, 1.0f, 1, 0.5f, {.ease = Ease::Linear, .onComplete = [&] { landed = true; }});
  Run(2, 0.125f);  // halfway: top of the arc
  // Halfway, the straight path from y 0.2 to y 0 is at 0.1, and the jump height of 1 comes on top.
  EXPECT_NEAR(hole.position().y, 0.1f + 1.0f, 1e-4f);
  Run(3, 0.125f);
  EXPECT_TRUE(landed);
  EXPECT_EQ(hole.position(), (Vector3{1, 0, 2}));
}

TEST_F(TweensInWorld, MoveXLeavesTheOtherAxes) {
  hole.SetPosition({3, 1, 7});
  DoMoveX(hole, 0.0f, 1.0f);
  // 1.1 s in total, so the 1 s tween ends however the summed float steps round.
  Run(11);
  EXPECT_EQ(hole.position(), (Vector3{0, 1, 7}));
}

TEST_F(TweensInWorld, ATweenDiesWithItsTarget) {
  GameObject& doomed = world.CreateGameObject("doomed");
  bool completed = false;
  DoMove(doomed.transform(), {5, 0, 0}, 1.0f, {.onComplete = [&] { completed = true; }});
  Run(2);
  world.Destroy(doomed);
  Run(20);  // no access to the freed transform (ASan), no callback
  EXPECT_FALSE(completed);
  EXPECT_EQ(world.Service<Tweens>().manager().ActiveCount(), 0u);
}

TEST_F(TweensInWorld, KillTweensOfATargetOnly) {
  Transform& other = world.CreateGameObject("other").transform();
  DoMove(hole, {5, 0, 0}, 1.0f);
  DoScale(hole, {2, 2, 2}, 1.0f);
  DoMove(other, {5, 0, 0}, 1.0f);
  EXPECT_EQ(KillTweens(hole), 2);
  Run(11);
  // No frame ran between the start and the kill, so the position is still the initial one.
  EXPECT_EQ(hole.position(), Vector3::Zero());
  EXPECT_EQ(other.position(), (Vector3{5, 0, 0}));
}

TEST_F(TweensInWorld, RealTimeTweensIgnoreTheTimeScale) {
  Transform& paused = world.CreateGameObject("paused").transform();
  world.SetTimeScale(0.0f);
  DoMoveX(hole, 1.0f, 0.5f, {.realTime = true});
  DoMoveX(paused, 1.0f, 0.5f);
  Run(6);
  EXPECT_EQ(hole.position().x, 1.0f);
  EXPECT_EQ(paused.position().x, 0.0f);
}

}  // namespace
}  // namespace sk
