/*
 * Exercises a coroutine scheduler by driving its clock by hand and comparing a log of what ran, in
 * which order and in which frame. Small coroutines note their progress in the fixture's log, and
 * guard objects inside them note when their frames are destroyed. A sequence runs inside Start up
 * to its first wait; later stretches run from Tick, after the clock has been moved on. The tests
 * cover wait timing, awaited children, exceptions, stopping from outside and from within, and
 * calls back into the scheduler from destructors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sequence/Sequence.h"
#include "platform/sequence/SequenceScheduler.h"
#include "platform/sequence/SequenceWait.h"

namespace sk {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives a scheduler as the frame loop does: a new clock at the start of each frame, then Tick.
// Frame 0 is the frame the test body starts sequences in.
struct SequenceTest : ::testing::Test {
  // Both logs are declared before the scheduler and so outlive it: sequences still alive at the
  // end of a test are destroyed with the scheduler, and their probes write here then.
  std::vector<std::string> log;
  std::vector<std::string> errors;
  // The real clock has another origin than the game clock, as it has in the game.
  SequenceClock clock{0.0, 100.0, 0};
  // Scales game time only. At 0 the game clock stands still while the real clock and the frame
  // number go on.
  double timeScale = 1.0;
  SequenceScheduler scheduler{[this](std::string_view line) { errors.emplace_back(line); }};

  SequenceTest() { scheduler.SetClock(clock); }

  // The clock must be set before Tick, because waits are judged against the clock the scheduler
  // was last given. The frame number rises by one even when no game time passes.
  void Frame(double seconds = 1.0 / 60.0) {
    ++clock.frame;
    clock.gameTime += seconds * timeScale;
    clock.realTime += seconds;
    scheduler.SetClock(clock);
    scheduler.Tick();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Appends the frame number, so "a@3" means that a ran in frame 3. Probes leave it out, and only
  // their place in the log tells when they died.
  void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(clock.frame)); }
};

// Logs its name when destroyed, to see which frames died and when.
struct Probe {
  // Must be built in place, as a brace-initialised local of a coroutine: a copy would log a second
  // destruction.
  SequenceTest* test;
  std::string name;
  ~Probe() { test->log.push_back(name + " destroyed"); }
};

// The name is taken by value so that it lives in the coroutine frame; a reference to a temporary
// would dangle after the first wait. The fixture is taken by reference and has to outlive the
// sequence.
Sequence Waiter(SequenceTest& t, std::string name, SequenceWait wait) {
  co_await wait;
  t.Note(name);
}

Sequence EveryFrame(SequenceTest& t, std::string name) {
  for (;;) {
    t.Note(name);
    co_await NextFrame();
  }
}

// The probe logs on either way out: after the note when the wait ends normally, or without the
// note when the sequence is stopped during it.
Sequence Guarded(SequenceTest& t, std::string name, SequenceWait wait) {
  Probe probe{&t, name};
  co_await wait;
  t.Note(name);
}

// --- timing ---------------------------------------------------------------------------------

struct TimingCase {
  const char* name;
  SequenceWait wait;
  double timeScale;
  std::vector<double> frameSeconds;  // repeated until the wait resumes
  uint64_t resumeFrame;              // 0: must not resume within 1000 frames
};

// GoogleTest finds this through the argument's namespace and prints the case's name instead of its
// raw bytes.
void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

struct SequenceTimingTest : SequenceTest, ::testing::WithParamInterface<TimingCase> {};

Sequence RecordResume(SequenceTest& t, SequenceWait wait, uint64_t* frame) {
  co_await wait;
  *frame = t.clock.frame;
}

// Frame 0 can double as "not resumed yet" because no wait may end in the frame it began in. The
// loop stops at the first resume or at frame 1000, so a case that expects 0 passes only if the
// wait outlasts all of them.
TEST_P(SequenceTimingTest, ResumesInTheFirstFrameInWhichTheWaitIsOver) {
  const TimingCase& c = GetParam();
  timeScale = c.timeScale;
  uint64_t resumedIn = 0;
  scheduler.Start(1, RecordResume(*this, c.wait, &resumedIn));
  scheduler.Tick();  // frame 0's own Tick: nothing begun in frame 0 resumes here
  for (size_t i = 0; resumedIn == 0 && clock.frame < 1000; ++i) Frame(c.frameSeconds[i % c.frameSeconds.size()]);
  EXPECT_EQ(resumedIn, c.resumeFrame);
}

constexpr double k60 = 1.0 / 60.0;

// The uneven frames add up to 0.1, 0.35, 0.36 and 0.66 seconds: a wait of 0.36 ends exactly in
// frame 3, while 0.37 has to go on to frame 4. At half speed one game second takes 120 frames of
// 1/60, but one real second still takes 60.
INSTANTIATE_TEST_SUITE_P(
    Waits, SequenceTimingTest,
    ::testing::Values(TimingCase{"HalfSecondAt60", WaitSeconds(0.5f), 1.0, {k60}, 30},
                      // 0.1f is slightly more than 0.1 and the summed clock slightly less than 6/60.
                      TimingCase{"FloatTenthAt60", WaitSeconds(0.1f), 1.0, {k60}, 6},
                      TimingCase{"UnevenFramesExactBoundary", WaitSeconds(0.36f), 1.0, {0.1, 0.25, 0.01, 0.3}, 3},
                      TimingCase{"UnevenFramesBetween", WaitSeconds(0.37f), 1.0, {0.1, 0.25, 0.01, 0.3}, 4},
                      TimingCase{"LongFrameOvershoots", WaitSeconds(0.1f), 1.0, {1.0}, 1},
                      TimingCase{"ZeroWaitsOneFrame", WaitSeconds(0.0f), 1.0, {k60}, 1},
                      TimingCase{"NegativeWaitsOneFrame", WaitSeconds(-3.0f), 1.0, {k60}, 1},
                      TimingCase{"ZeroWaitsOneFrameWhilePaused", WaitSeconds(0.0f), 0.0, {k60}, 1},
                      TimingCase{"NextFrameWhilePaused", NextFrame(), 0.0, {k60}, 1},
                      TimingCase{"GameTimeIsScaled", WaitSeconds(1.0f), 0.5, {k60}, 120},
                      TimingCase{"GameTimeStopsWhilePaused", WaitSeconds(0.5f), 0.0, {k60}, 0},
                      TimingCase{"RealtimeIgnoresScale", WaitSecondsRealtime(1.0f), 0.5, {k60}, 60},
                      TimingCase{"RealtimeRunsWhilePaused", WaitSecondsRealtime(0.5f), 0.0, {0.2, 0.05}, 4}),
    [](const ::testing::TestParamInfo<TimingCase>& param) { return std::string(param.param.name); });

TEST_F(SequenceTest, NextFrameLoopResumesOncePerFrame) {
  scheduler.Start(1, EveryFrame(*this, "a"));
  scheduler.Tick();
  Frame();
  scheduler.Tick();  // a second Tick in the same frame finds nothing due
  Frames(2);
  EXPECT_THAT(log, ElementsAre("a@0", "a@1", "a@2", "a@3"));
}

TEST_F(SequenceTest, DueWaitsResumeByWakeTimeThenStartOrder) {
  scheduler.Start(1, Waiter(*this, "a", WaitSeconds(0.3f)));
  scheduler.Start(1, Waiter(*this, "b", WaitSeconds(0.1f)));
  scheduler.Start(2, Waiter(*this, "c", WaitSeconds(0.2f)));
  scheduler.Start(2, Waiter(*this, "d", WaitSeconds(0.1f)));
  scheduler.Start(3, Waiter(*this, "real", WaitSecondsRealtime(0.15f)));
  scheduler.Start(3, Waiter(*this, "next", NextFrame()));
  Frame(1.0);
  EXPECT_THAT(log, ElementsAre("next@1", "b@1", "d@1", "real@1", "c@1", "a@1"));
}

// --- children -------------------------------------------------------------------------------

Sequence Inner(SequenceTest& t) {
  co_await NextFrame();
  t.Note("inner");
}

Sequence Middle(SequenceTest& t) {
  t.Note("middle in");
  co_await WaitSeconds(0.5f);
  co_await Inner(t);
  t.Note("middle out");
}

Sequence Outer(SequenceTest& t) {
  t.Note("outer in");
  co_await Middle(t);
  t.Note("outer out");
  co_await NextFrame();
  t.Note("outer end");
}

// Half a second at 60 frames ends in frame 30, where the inner child begins its own one-frame
// wait. When that ends in frame 31, the inner child, the middle one and the outer one all go on in
// the same frame, since a finished child costs its parent no extra frame.
TEST_F(SequenceTest, AwaitedChildrenRunToCompletionInsideTheirParent) {
  scheduler.Start(1, Outer(*this));
  Frames(40);
  EXPECT_THAT(log,
              ElementsAre("outer in@0", "middle in@0", "inner@31", "middle out@31", "outer out@31", "outer end@32"));
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

Sequence CountOnce(int* count) {
  ++*count;
  co_return;
}

Sequence ManyInstantChildren(int* count, int children) {
  for (int i = 0; i < children; ++i) co_await CountOnce(count);
  co_await NextFrame();
  ++*count;
}

// Each child finishes without suspending, so all 300000 run inside Start before the parent's first
// real wait. If every return to the parent nested another native call, a loop this long could
// exhaust the stack.
TEST_F(SequenceTest, ChildrenThatNeverWaitDoNotGrowTheStack) {
  constexpr int kChildren = 300000;
  int count = 0;
  const SequenceId id = scheduler.Start(1, ManyInstantChildren(&count, kChildren));
  EXPECT_EQ(count, kChildren);
  EXPECT_TRUE(scheduler.IsRunning(id));
  Frame();
  EXPECT_EQ(count, kChildren + 1);
}

Sequence ThrowAfter(SequenceWait wait) {
  co_await wait;
  throw std::runtime_error("boom");
}

Sequence CatchChild(SequenceTest& t) {
  try {
    co_await ThrowAfter(WaitSeconds(0.1f));
  } catch (const std::runtime_error& e) {
    t.Note(std::string("caught ") + e.what());
  }
  co_await NextFrame();
  t.Note("after");
}

// The child's exception comes out of the parent's co_await in frame 6, when the 0.1 second wait
// ends. As the parent handles it, nothing reaches the error callback and the parent can wait
// again.
TEST_F(SequenceTest, ParentCatchesWhatItsChildThrew) {
  scheduler.Start(1, CatchChild(*this));
  Frames(10);
  EXPECT_THAT(log, ElementsAre("caught boom@6", "after@7"));
  EXPECT_TRUE(errors.empty());
}

// --- exceptions and misuse ------------------------------------------------------------------

Sequence ThrowAtOnce() {
  throw std::runtime_error("at once");
  // Never reached, but it makes the function a coroutine. Without it the throw would leave the
  // plain call, before Start could receive a sequence.
  co_return;
}

Sequence ThrowNonStandard(SequenceWait wait) {
  co_await wait;
  throw 42;
}

// Takes the child by value, so the parent's frame keeps it alive until it is awaited.
Sequence Nested(Sequence child) { co_await std::move(child); }

// An exception during the first stretch makes Start return 0, since nothing is left to run. Later
// ones surface in Tick, which reports them and still resumes the remaining sequences: "other" runs
// in frame 1 after both failures.
TEST_F(SequenceTest, UncaughtExceptionsEndOnlyTheirSequence) {
  EXPECT_EQ(scheduler.Start(1, ThrowAtOnce()), 0u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("at once"));

  const SequenceId nested = scheduler.Start(1, Nested(ThrowAfter(NextFrame())));
  const SequenceId odd = scheduler.Start(1, ThrowNonStandard(NextFrame()));
  const SequenceId other = scheduler.Start(1, EveryFrame(*this, "other"));
  Frame();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_THAT(errors[1], HasSubstr("boom"));
  EXPECT_THAT(errors[2], HasSubstr("not derived from std::exception"));
  EXPECT_FALSE(scheduler.IsRunning(nested));
  EXPECT_FALSE(scheduler.IsRunning(odd));
  EXPECT_TRUE(scheduler.IsRunning(other));
  EXPECT_THAT(log, ElementsAre("other@0", "other@1"));
  EXPECT_EQ(scheduler.ActiveCount(), 1u);
}

Sequence TickInside(SequenceTest& t) {
  co_await NextFrame();
  t.scheduler.Tick();
  t.Note("after inner tick");
}

// Each misuse costs one error line and nothing else. A NaN wait resumes in the next frame, and the
// nested Tick returns without resuming anything, so "nan" and "every" still run once each, after
// it.
TEST_F(SequenceTest, MisuseIsReportedAndHarmless) {
  EXPECT_EQ(scheduler.Start(1, Sequence{}), 0u);
  scheduler.Start(1, TickInside(*this));
  scheduler.Start(1, Waiter(*this, "nan", WaitSeconds(std::nanf(""))));
  scheduler.Start(1, EveryFrame(*this, "every"));
  Frame();
  EXPECT_THAT(log, ElementsAre("every@0", "after inner tick@1", "nan@1", "every@1"));
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_THAT(errors[0], HasSubstr("empty"));
  EXPECT_THAT(errors[1], HasSubstr("NaN"));
  EXPECT_THAT(errors[2], HasSubstr("Tick"));
}

// --- stopping -------------------------------------------------------------------------------

Sequence GuardedOuter(SequenceTest& t) {
  Probe probe{&t, "outer"};
  co_await Guarded(t, "child", WaitSeconds(1.0f));
  t.Note("outer resumed");
}

// The child's frame goes before its parent's, innermost first, and both are gone before Stop
// returns. The 120 further frames run past the one-second wait to show that no leftover queue
// entry resumes it.
TEST_F(SequenceTest, StopDestroysTheWholeChainAtOnce) {
  const SequenceId id = scheduler.Start(1, GuardedOuter(*this));
  Frame();
  scheduler.Stop(id);
  EXPECT_THAT(log, ElementsAre("child destroyed", "outer destroyed"));
  EXPECT_FALSE(scheduler.IsRunning(id));
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
  Frames(120);
  EXPECT_EQ(log.size(), 2u);
}

// Stopping owner 99, which has no sequences, does nothing. Owner 1 can be used again after
// StopAll, and b, under owner 2, still finishes in frame 1.
TEST_F(SequenceTest, StopAllStopsOnlyThatOwner) {
  scheduler.Start(1, Guarded(*this, "a", NextFrame()));
  scheduler.Start(2, Guarded(*this, "b", NextFrame()));
  scheduler.Start(1, Guarded(*this, "c", NextFrame()));
  scheduler.StopAll(1);
  scheduler.StopAll(99);
  EXPECT_THAT(log, ElementsAre("a destroyed", "c destroyed"));
  EXPECT_EQ(scheduler.ActiveCount(), 1u);

  const SequenceId again = scheduler.Start(1, Guarded(*this, "d", NextFrame()));
  scheduler.StopAll(1);
  EXPECT_FALSE(scheduler.IsRunning(again));
  Frame();
  EXPECT_THAT(log, ElementsAre("a destroyed", "c destroyed", "d destroyed", "b@1", "b destroyed"));
}

// An id must not be reused for the next sequence, or the second Stop of the old id would end the
// new one. Id 0, which Start returns when nothing is left running, is ignored as well.
TEST_F(SequenceTest, StaleIdsReachNothing) {
  const SequenceId first = scheduler.Start(1, Guarded(*this, "first", NextFrame()));
  scheduler.Stop(first);
  const SequenceId second = scheduler.Start(1, Guarded(*this, "second", NextFrame()));
  ASSERT_NE(first, second);
  scheduler.Stop(first);
  scheduler.Stop(0);
  EXPECT_FALSE(scheduler.IsRunning(first));
  EXPECT_TRUE(scheduler.IsRunning(second));
  EXPECT_EQ(scheduler.ActiveCount(), 1u);
}

Sequence StopSelf(SequenceTest& t, const SequenceId* self) {
  Probe probe{&t, "self"};
  co_await NextFrame();
  t.scheduler.Stop(*self);
  t.Note(t.scheduler.IsRunning(*self) ? "still running" : "stopped, going on");
  co_await NextFrame();
  t.Note("resumed after stop");
}

Sequence StopOwnOwnerAtOnce(SequenceTest& t, OwnerKey owner) {
  Probe probe{&t, "at once"};
  t.scheduler.StopAll(owner);
  t.Note("went on to its wait");
  co_await NextFrame();
  t.Note("resumed after stop");
}

// A running coroutine cannot be destroyed under its own feet, so Stop only marks it: IsRunning
// turns false at once, the body goes on to its next co_await, and the frame dies there. The id is
// passed by pointer because it is known only after Start returns. The second sequence stops itself
// during its first stretch, so its Start returns 0.
TEST_F(SequenceTest, SequenceStoppingItselfEndsAtItsNextWait) {
  SequenceId self = 0;
  self = scheduler.Start(1, StopSelf(*this, &self));
  EXPECT_EQ(scheduler.Start(2, StopOwnOwnerAtOnce(*this, 2)), 0u);
  Frames(3);
  EXPECT_THAT(log, ElementsAre("went on to its wait@0", "at once destroyed", "stopped, going on@1", "self destroyed"));
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

Sequence StopOthers(SequenceTest& t, SequenceWait wait, const std::vector<SequenceId>* victims) {
  co_await wait;
  t.Note("stopper");
  for (const SequenceId victim : *victims) t.scheduler.Stop(victim);
}

// The stopper was started first and so resumes first. Its victims are due in the same frame, one
// by frame and one by time, and must be destroyed without being resumed. The list is filled after
// the stopper starts, which works because it is read only after the wait.
TEST_F(SequenceTest, SequenceStopsOthersDueInTheSameTick) {
  std::vector<SequenceId> victims;
  scheduler.Start(1, StopOthers(*this, NextFrame(), &victims));
  victims.push_back(scheduler.Start(2, Guarded(*this, "next frame victim", NextFrame())));
  victims.push_back(scheduler.Start(2, Guarded(*this, "timed victim", WaitSeconds(0.2f))));
  Frame(1.0);
  EXPECT_THAT(log, ElementsAre("stopper@1", "next frame victim destroyed", "timed victim destroyed"));
  EXPECT_EQ(scheduler.ActiveCount(), 0u);
}

Sequence StopsItsStarter(SequenceTest& t, const SequenceId* parent) {
  t.scheduler.Stop(*parent);
  t.Note("child stopped parent");
  co_await NextFrame();
  t.Note("child");
}

Sequence StartsChildThatStopsIt(SequenceTest& t, const SequenceId* self) {
  Probe probe{&t, "parent"};
  co_await NextFrame();
  t.scheduler.Start(2, StopsItsStarter(t, self));
  t.Note("parent goes on");
  co_await NextFrame();
  t.Note("parent resumed after stop");
}

// The parent is not the innermost running sequence when it is stopped: it sits below the new one
// on the native stack, inside its own call to Start. It may be destroyed only once control is back
// in it and it reaches its next wait. The sequence it started has another owner and lives on to
// frame 2.
TEST_F(SequenceTest, SequenceStoppedFromBelowItOnTheStackEndsAtItsNextWait) {
  SequenceId parent = 0;
  parent = scheduler.Start(1, StartsChildThatStopsIt(*this, &parent));
  Frames(3);
  EXPECT_THAT(log, ElementsAre("child stopped parent@1", "parent goes on@1", "parent destroyed", "child@2"));
}

// --- starting from inside -------------------------------------------------------------------

Sequence Spawner(SequenceTest& t) {
  co_await NextFrame();
  t.Note("spawner");
  const SequenceId spawned = t.scheduler.Start(7, EveryFrame(t, "spawned"));
  t.Note(t.scheduler.IsRunning(spawned) ? "spawned is running" : "spawned is gone");
  co_await NextFrame();
  t.Note("spawner again");
}

// The spawned sequence logs before Start returns to the spawner. In frame 2 it also comes first,
// because it began its wait before the spawner began its second one.
TEST_F(SequenceTest, SequenceStartedDuringTickRunsAtOnceThenWaits) {
  scheduler.Start(1, Spawner(*this));
  Frames(3);
  EXPECT_THAT(
      log, ElementsAre("spawner@1", "spawned@1", "spawned is running@1", "spawned@2", "spawner again@2", "spawned@3"));
}

// --- destruction ----------------------------------------------------------------------------

// Calls back into the scheduler from a frame's destructor, as an owner's cleanup code may.
struct CallsBackOnDestroy {
  // Held as a pointer because the victim is started after this sequence; the id is read when the
  // destructor runs.
  SequenceTest* test;
  SequenceScheduler* scheduler;
  const SequenceId* victim;
  ~CallsBackOnDestroy() {
    scheduler->Stop(*victim);
    scheduler->Start(5, Waiter(*test, "started by a destructor", NextFrame()));
  }
};

Sequence CallsBack(SequenceTest& t, SequenceScheduler& scheduler, const SequenceId* victim) {
  CallsBackOnDestroy callback{&t, &scheduler, victim};
  co_await WaitSeconds(100.0f);
}

Sequence GuardedChain(SequenceTest& t, std::string name, SequenceWait wait) { co_await Guarded(t, name, wait); }

// Stopping the caller runs a destructor that stops another sequence and starts a new one, so the
// scheduler's own records must be consistent before it destroys a frame. One sequence remains: the
// victim is gone and the new one waits for frame 1.
TEST_F(SequenceTest, FrameDestructorsMayCallBack) {
  SequenceId victim = 0;
  const SequenceId caller = scheduler.Start(1, CallsBack(*this, scheduler, &victim));
  victim = scheduler.Start(2, Guarded(*this, "victim", NextFrame()));
  scheduler.Stop(caller);
  EXPECT_THAT(log, ElementsAre("victim destroyed"));
  EXPECT_EQ(scheduler.ActiveCount(), 1u);
  Frame();
  EXPECT_THAT(log, ElementsAre("victim destroyed", "started by a destructor@1"));
}

// The first frame destroyed stops the victim, whose probe therefore logs first. Its attempt to
// start a sequence is refused with an error, as otherwise a new frame could appear while the old
// ones are being cleared. The victim id is declared before the scheduler because that destructor
// still reads it.
TEST_F(SequenceTest, DestructorDestroysEveryLiveFrame) {
  {
    SequenceId victim = 0;
    SequenceScheduler local([this](std::string_view line) { errors.emplace_back(line); });
    local.SetClock(clock);
    local.Start(1, CallsBack(*this, local, &victim));
    local.Start(1, GuardedChain(*this, "queued", WaitSeconds(10.0f)));
    ++clock.frame;
    local.SetClock(clock);
    local.Tick();  // the first two waits move to the queue, the next two stay pending
    victim = local.Start(2, Guarded(*this, "victim", WaitSeconds(10.0f)));
    local.Start(3, GuardedChain(*this, "pending", NextFrame()));
  }
  EXPECT_THAT(log, ElementsAre("victim destroyed", "queued destroyed", "pending destroyed"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("being destroyed"));
}

// Waits run from 10 seconds down to 7.01, so the wake order is the reverse of the start order.
// With the even ones stopped, the long third frame must resume 299, 297 and so on down to 1.
TEST_F(SequenceTest, StoppedLongWaitsLeaveTheQueueInOrder) {
  constexpr int kCount = 300;
  std::vector<SequenceId> ids;
  for (int i = 0; i < kCount; ++i) {
    ids.push_back(scheduler.Start(1, Waiter(*this, std::to_string(i), WaitSeconds(10.0f - 0.01f * i))));
  }
  Frame();
  for (int i = 0; i < kCount; i += 2) scheduler.Stop(ids[i]);
  Frame();  // enough stale entries to rebuild the queue
  Frame(20.0);
  std::vector<std::string> expected;
  for (int i = kCount - 1; i > 0; i -= 2) expected.push_back(std::to_string(i) + "@3");
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace sk
