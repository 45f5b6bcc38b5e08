/*
 * Runs a coroutine of a Behaviour inside a real World and checks when it resumes and what ends it.
 * Waiter::Begin starts Run, which records a step and the frame number before and after its waits;
 * the tests advance the world with Frame and read `steps`. Progress shows as the number of steps:
 * one after starting, three once both waits are over.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/sequence/Sequences.h"

namespace sk {
namespace {

class Waiter : public Behaviour {
 public:
  std::vector<std::pair<std::string, std::uint64_t>> steps;  // what happened, in which frame
  void Begin() { StartSequence(*this, Run(*this)); }

 private:
  static Sequence Run(Waiter& self) {
    Ref<Waiter> me = self;
    me->steps.emplace_back("begin", me->worldTime().frameCount);
    co_await WaitSeconds(1.0f);
    me->steps.emplace_back("after 1 s", me->worldTime().frameCount);
    co_await NextFrame();
    me->steps.emplace_back("next frame", me->worldTime().frameCount);
  }
};

class SequencesInWorld : public ::testing::Test {
 protected:
  // Must stay first: `world` makes `object` and `object` makes `waiter`, and members are
  // initialised in declaration order.
  World world;
  GameObject& object = world.CreateGameObject("owner");
  Waiter& waiter = object.AddComponent<Waiter>();
};

TEST_F(SequencesInWorld, WaitsCountGameTimeAndResumeInTheFirstFrameAfter) {
  world.Frame(0.1f);  // frame 1
  waiter.Begin();
  for (int i = 0; i < 12; ++i) world.Frame(0.1f);  // frames 2..13
  ASSERT_EQ(waiter.steps.size(), 3u);
  EXPECT_EQ(waiter.steps[0].second, 1u);
  // Started at t = 0.1, due at t = 1.1: frame 11 (t = 1.1, within float slack of the clock).
  EXPECT_GE(waiter.steps[1].second, 11u);
  EXPECT_LE(waiter.steps[1].second, 12u);
  EXPECT_EQ(waiter.steps[2].second, waiter.steps[1].second + 1);
}

TEST_F(SequencesInWorld, TimeScaleStretchesGameWaits) {
  world.Frame(0.1f);
  world.SetTimeScale(0.5f);
  waiter.Begin();
  // At scale 0.5, 15 frames of 0.1 s fall short of the 1 s wait; ten more make 1.25 s, enough for
  // both waits.
  for (int i = 0; i < 15; ++i) world.Frame(0.1f);  // 0.75 s of game time
  EXPECT_EQ(waiter.steps.size(), 1u);
  for (int i = 0; i < 10; ++i) world.Frame(0.1f);
  EXPECT_EQ(waiter.steps.size(), 3u);
}

TEST_F(SequencesInWorld, DeactivatingTheOwnerStopsItsSequences) {
  waiter.Begin();
  object.SetActive(false);
  object.SetActive(true);
  for (int i = 0; i < 100; ++i) world.Frame(0.1f);
  // Run records "begin" inside Begin itself, before SetActive(false); activating the owner again
  // does not resume it.
  EXPECT_EQ(waiter.steps.size(), 1u);
  EXPECT_EQ(world.Service<Sequences>().ActiveCount(), 0u);
}

TEST_F(SequencesInWorld, DestroyingTheOwnerStopsItsSequences) {
  waiter.Begin();
  world.Destroy(object);
  world.Frame(0.1f);
  EXPECT_EQ(world.Service<Sequences>().ActiveCount(), 0u);
  for (int i = 0; i < 20; ++i) world.Frame(0.1f);  // nothing touches the freed owner (ASan)
}

TEST_F(SequencesInWorld, InactiveOwnerCannotStartOne) {
  object.SetActive(false);
  LogCapture log;
  waiter.Begin();
  EXPECT_TRUE(waiter.steps.empty());
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
}  // namespace sk
