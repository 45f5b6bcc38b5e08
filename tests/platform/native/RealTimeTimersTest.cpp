/*
 * Tests repeating timers that follow unscaled time and belong to a behaviour. The fixture's Every
 * subscribes a timer that records the time of each tick, and Run advances the world in equal
 * frames. The cases cover the first tick, time scale, long frames, cancelling and refused periods.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/native/RealTimeTimers.h"

namespace sk {
namespace {

// Empty on purpose: timers just need something whose lifetime they can follow.
class Owner : public Behaviour {};

class RealTimeTimersTest : public testing::Test {
 protected:
  RealTimeTimers::TimerId Every(double period) {
    return timers().Every(period, owner, [this] { ticks.push_back(world.time().unscaledTime); });
  }
  RealTimeTimers& timers() { return world.Service<RealTimeTimers>(); }
  void Run(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) world.Frame(seconds);
  }

  World world;
  Owner* owner = &world.CreateGameObject("Owner").AddComponent<Owner>();
  std::vector<double> ticks;
};

TEST_F(RealTimeTimersTest, TicksOncePerPeriodTheFirstTimeOnePeriodAfterSubscribing) {
  Run(3, 0.25f);  // subscribing late: the period counts from here
  Every(1.0);
  Run(3, 0.25f);
  EXPECT_TRUE(ticks.empty());
  // Subscribed at 0.75 s, so ticks fall at 1.75 and 2.75. These frames end at 3.5, short of the
  // next at 3.75.
  Run(8, 0.25f);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_DOUBLE_EQ(ticks[0], 1.75);
  EXPECT_DOUBLE_EQ(ticks[1], 2.75);
}

TEST_F(RealTimeTimersTest, AStoppedOrSlowedGameClockDoesNotHoldTicksBack) {
  for (float scale : {0.0f, 0.25f}) {
    SCOPED_TRACE(scale);
    ticks.clear();
    world.SetTimeScale(scale);
    const RealTimeTimers::TimerId id = Every(0.5);
    Run(60, 1.0f / 60.0f);
    EXPECT_EQ(ticks.size(), 2u);
    // Otherwise this timer would also tick during the second pass and spoil its count.
    timers().Cancel(id);
  }
}

TEST_F(RealTimeTimersTest, AHitchSpanningPeriodsTicksForEach) {
  Every(0.1);
  world.Frame(0.3f);
  EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(RealTimeTimersTest, EndsWithItsOwnerOrWhenCancelledEvenFromItsOwnTick) {
  Every(0.5);
  world.Destroy(owner->gameObject());
  Run(120, 1.0f / 60.0f);
  EXPECT_TRUE(ticks.empty());
  EXPECT_EQ(timers().Count(), 0u);

  Owner* other = &world.CreateGameObject("Other").AddComponent<Owner>();
  RealTimeTimers::TimerId id = 0;
  int selfCancelling = 0;
  // Captures id by reference, because its value is assigned after Every returns and the tick needs
  // it later.
  id = timers().Every(0.1, other, [&] {
    ++selfCancelling;
    timers().Cancel(id);
  });
  // Spans three periods, but cancelling in the first tick drops the other two.
  world.Frame(0.3f);
  EXPECT_EQ(selfCancelling, 1);
  EXPECT_EQ(timers().Count(), 0u);
}

TEST_F(RealTimeTimersTest, APeriodThatIsNotPositiveIsRefused) {
  LogCapture log;
  // A refused timer gets id 0.
  for (double period : {0.0, -1.0}) EXPECT_EQ(Every(period), 0u);
  EXPECT_EQ(log.Errors().size(), 2u);
  world.Frame(0.1f);
  EXPECT_TRUE(ticks.empty());
}

}  // namespace
}  // namespace sk
