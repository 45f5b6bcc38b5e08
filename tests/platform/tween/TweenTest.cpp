/*
 * Drives a TweenManager by hand with chosen time steps and checks what it writes, when it calls
 * back and which tweens stay active. Start only registers a tween; Tick then takes it through its
 * delay, the reading of its start value, the applies and finally onComplete, while Kill and
 * Restart step in from outside or from a running callback. The usual setup is a local float moved
 * by the tween and a counter for completions. Steps such as 0.125 and 0.25 are exact in binary,
 * which allows exact comparison in many places.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/tween/TweenManager.h"

namespace sk {
namespace {

// Errors land in `errors`; a test that expects some clears them, so TearDown catches any
// report nobody asked for.
class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    tweens.SetErrorSink([this](std::string_view message) { errors.emplace_back(message); });
  }
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  void TearDown() override { EXPECT_TRUE(errors.empty()) << errors.front(); }

  // Both closures hold a reference to value, so the float has to outlive every Tick, Kill or
  // Restart that can still reach the tween.
  static TweenSpec<float> Property(float& value, float to) {
    return {.get = [&value] { return value; }, .set = [&value](const float& v) { value = v; }, .to = to};
  }
  // With a linear ease, expected values can be read off as start + distance * elapsed / duration.
  static TweenParams Linear(float duration) { return TweenParams{.duration = duration, .ease = Ease::Linear}; }
  TweenId Animate(float& value, float to, TweenParams params) {
    return tweens.Start(Property(value, to), std::move(params));
  }
  // Feeds the same step to both clocks, scaled time first and real time second. Tests that need
  // them to differ call the manager directly.
  void Tick(float dt) { tweens.Tick(dt, dt); }

  TweenManager tweens;
  std::vector<std::string> errors;
};

TEST_F(TweenTest, DelayThenStartValueReadWhenPlayBegins) {
  float value = 2.0f;
  int completed = 0;
  TweenParams params = Linear(1.0f);
  params.delay = 0.5f;
  params.onComplete = [&] { ++completed; };
  const TweenId id = Animate(value, 10.0f, std::move(params));
  EXPECT_TRUE(tweens.IsActive(id));
  EXPECT_EQ(tweens.ActiveCount(), 1u);

  // The delay is 0.5, so 0.25 is still waiting and nothing may be written.
  Tick(0.25f);
  EXPECT_EQ(value, 2.0f);
  value = 4.0f;  // moved by someone else during the delay: the tween starts from here
  Tick(0.375f);  // 0.125 of it plays
  EXPECT_FLOAT_EQ(value, 4.0f + 6.0f * 0.125f);
  Tick(0.5f);
  EXPECT_FLOAT_EQ(value, 4.0f + 6.0f * 0.625f);
  EXPECT_EQ(completed, 0);
  Tick(10.0f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tweens.IsActive(id));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  // A finished tween must let go of the value: after this reset, another Tick may neither write 10
  // again nor complete again.
  value = 0.0f;
  Tick(1.0f);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, StartedOutsideTickAdvancesByTheNextTicksTime) {
  float value = 0.0f;
  Animate(value, 8.0f, Linear(1.0f));
  EXPECT_EQ(value, 0.0f);  // nothing is applied by Start
  Tick(0.25f);
  EXPECT_EQ(value, 2.0f);
}

TEST_F(TweenTest, OvershootingTimeLandsExactlyOnTheEndValue) {
  // 0.1 + (0.3 - 0.1) * t does not round to 0.3f for t = 1.
  float value = 0.1f;
  // OutBack also passes the end value on its way, so the final write has to be the stored end
  // value and not the last interpolated one.
  Animate(value, 0.3f, TweenParams{.duration = 0.7f, .ease = Ease::OutBack});
  Tick(0.33f);
  Tick(5.0f);
  EXPECT_EQ(value, 0.3f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnFirstUpdate) {
  float a = 0.0f;
  float b = 0.0f;
  int completed = 0;
  Animate(a, 5.0f, TweenParams{.duration = 0.0f, .onComplete = [&] { ++completed; }});
  Animate(b, 7.0f, TweenParams{.duration = 0.0f, .delay = 0.5f});
  // Even a step of zero time finishes a tween without duration, but a delay still has to run out
  // first: b waits until the 0.5 has passed.
  Tick(0.0f);
  EXPECT_EQ(a, 5.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(b, 0.0f);
  Tick(0.5f);
  EXPECT_EQ(b, 7.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// One row of the loop table. The samples must be in rising time order, because the test ticks by
// the difference between neighbours.
struct LoopCase {
  const char* name;
  LoopType type;
  int loops;
  Ease ease;
  std::vector<std::pair<float, float>> samples;  // (time since start, value)
  // Value after the last loop: an even number of Yoyo legs ends back at the start, an odd number
  // at the target.
  float final;
};

// One tween of 0 -> 10 over 1 s, sampled with uneven steps; time that passes a loop
// boundary carries into the next loop.
TEST_F(TweenTest, LoopsAtKnownTimes) {
  const LoopCase cases[] = {
      {"restart",
       LoopType::Restart,
       3,
       Ease::Linear,
       {{0.5f, 5.0f}, {1.5f, 5.0f}, {1.75f, 7.5f}, {2.25f, 2.5f}},
       10.0f},
      {"yoyo even", LoopType::Yoyo, 4, Ease::Linear, {{0.25f, 2.5f}, {1.25f, 7.5f}, {2.25f, 2.5f}, {3.5f, 5.0f}}, 0.0f},
      {"yoyo odd", LoopType::Yoyo, 3, Ease::Linear, {{1.75f, 2.5f}, {2.5f, 5.0f}}, 10.0f},
      // The way back runs the same ease backwards: OutQuad(0.75) = 0.9375.
      {"yoyo eased", LoopType::Yoyo, 2, Ease::OutQuad, {{0.5f, 7.5f}, {1.25f, 9.375f}}, 0.0f},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 0.0f;
    int completed = 0;
    const TweenId id =
        Animate(value, 10.0f,
                TweenParams{.duration = 1.0f, .ease = c.ease, .loops = c.loops, .loopType = c.type, .onComplete = [&] {
                              ++completed;
                            }});
    float now = 0.0f;
    for (const auto& [time, expected] : c.samples) {
      Tick(time - now);
      now = time;
      EXPECT_FLOAT_EQ(value, expected) << "at " << time;
    }
    EXPECT_EQ(completed, 0);
    // Stops 0.125 short of the end, then steps 0.125 past it. For the restart row, now is 2.25, so
    // the step is 3 - 2.25 - 0.125 = 0.625, which reaches 2.875; the next Tick reaches 3.125 and
    // completes.
    Tick(static_cast<float>(c.loops) - now - 0.125f);
    EXPECT_TRUE(tweens.IsActive(id));
    Tick(0.25f);
    EXPECT_EQ(value, c.final);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tweens.IsActive(id));
  }
}

TEST_F(TweenTest, OneHugeStepThroughAllLoopsCompletesOnce) {
  float value = 0.0f;
  int completed = 0;
  Animate(value, 10.0f,
          TweenParams{.duration = 0.3f, .loops = 5, .loopType = LoopType::Yoyo, .onComplete = [&] { ++completed; }});
  // All five legs take 1.5 s together, so this single step crosses every boundary. Five is odd, so
  // the value rests at 10, and onComplete belongs to the whole tween and not to each loop.
  Tick(100.0f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EndlessYoyoNeverCompletes) {
  float value = 0.0f;
  int completed = 0;
  const TweenId id = Animate(
      value, 10.0f,
      TweenParams{.duration = 0.5f, .ease = Ease::Linear, .loops = -1, .loopType = LoopType::Yoyo, .onComplete = [&] {
                    ++completed;
                  }});
  // Eight steps of 0.125 make 1 s, which is two legs of 0.5 s: up to 10 and back to 0.
  for (int i = 0; i < 8; ++i) Tick(0.125f);
  EXPECT_EQ(value, 0.0f);  // there and back
  Tick(0.125f);
  EXPECT_EQ(value, 2.5f);
  Tick(1000.0f);  // 2000 legs: same side of the swing
  EXPECT_FLOAT_EQ(value, 2.5f);
  // At this size neighbouring floats are a whole second apart, so the check is on the range alone
  // and not on an exact position.
  Tick(1e7f);
  EXPECT_GE(value, 0.0f);
  EXPECT_LE(value, 10.0f);
  EXPECT_TRUE(tweens.IsActive(id));
  EXPECT_EQ(completed, 0);

  // An endless tween has no last leg to work out an end from; completing it goes to the target
  // value, whichever way it was moving.
  EXPECT_TRUE(tweens.Kill(id, true));
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RealTimeIgnoresTimeScale) {
  float scaled = 0.0f;
  float real = 0.0f;
  Animate(scaled, 1.0f, Linear(1.0f));
  TweenParams params = Linear(1.0f);
  params.realTime = true;
  Animate(real, 1.0f, std::move(params));
  // The first argument drives ordinary tweens and the second those with realTime, so a scaled step
  // of zero freezes only the former.
  tweens.Tick(0.0f, 0.25f);  // paused game
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(real, 0.25f);
  tweens.Tick(0.125f, 0.5f);
  EXPECT_EQ(scaled, 0.125f);
  EXPECT_EQ(real, 0.75f);
}

TEST_F(TweenTest, KillWithAndWithoutComplete) {
  struct Case {
    const char* name;
    TweenParams params;
    float ticked;
    bool complete;
    float expected;
    int completions;
  };
  // Not const, because each row's params are moved into its tween. Completing a tween still in its
  // delay reads the start and jumps to the end in one go, and completing an even Yoyo lands where
  // a full run would, at 0.
  Case cases[] = {
      {"plain kill keeps the value", Linear(1.0f), 0.5f, false, 5.0f, 0},
      {"complete jumps to the end", Linear(1.0f), 0.5f, true, 10.0f, 1},
      {"complete during the delay", TweenParams{.duration = 1.0f, .delay = 1.0f}, 0.5f, true, 10.0f, 1},
      {"complete an even yoyo ends at the start",
       TweenParams{.duration = 1.0f, .ease = Ease::Linear, .loops = 2, .loopType = LoopType::Yoyo}, 0.5f, true, 0.0f,
       1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 0.0f;
    int completed = 0;
    c.params.onComplete = [&] { ++completed; };
    const TweenId id = Animate(value, 10.0f, std::move(c.params));
    Tick(c.ticked);
    EXPECT_TRUE(tweens.Kill(id, c.complete));
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(completed, c.completions);
    EXPECT_FALSE(tweens.IsActive(id));
    // The id is dead after the first Kill, so asking again, even with complete, returns false and
    // must not call onComplete a second time.
    EXPECT_FALSE(tweens.Kill(id, true));
    Tick(1.0f);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(completed, c.completions);
  }
}

TEST_F(TweenTest, RestartGoesBackToStartAndWaitsTheDelayAgain) {
  float value = 0.0f;
  int completed = 0;
  const TweenId id = Animate(
      value, 10.0f, TweenParams{.duration = 1.0f, .ease = Ease::Linear, .delay = 0.5f, .loops = 2, .onComplete = [&] {
                                  ++completed;
                                }});
  Tick(1.75f);  // second loop, at 0.25
  EXPECT_EQ(value, 2.5f);
  EXPECT_TRUE(tweens.Restart(id));
  // Restart writes the start value at once instead of leaving the old 2.5 in place until the delay
  // is over.
  EXPECT_EQ(value, 0.0f);
  // Time since the restart adds up as follows: 0.25 is inside the delay, 0.75 is 0.25 into the
  // first loop, 1.75 is 0.25 into the second, and 2.75 passes the end at 0.5 + 2 * 1 = 2.5.
  Tick(0.25f);
  EXPECT_EQ(value, 0.0f);
  Tick(0.5f);
  EXPECT_EQ(value, 2.5f);
  Tick(1.0f);  // still in its first loop again: two full loops follow the restart
  EXPECT_EQ(value, 2.5f);
  Tick(1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tweens.Restart(id));
}

TEST_F(TweenTest, RestartBeforeFirstApplyWritesNothing) {
  float value = 1.0f;
  const TweenId id = Animate(value, 10.0f, TweenParams{.duration = 1.0f, .delay = 0.5f});
  Tick(0.25f);
  value = 3.0f;
  // No start value has been read during the delay, so there is nothing to put back, and the 3 set
  // from outside has to survive.
  EXPECT_TRUE(tweens.Restart(id));
  EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, KillAllForTarget) {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  int completed = 0;
  // Captures completed by reference, so the four tweens share one counter.
  auto params = [&](TargetKey target) {
    return TweenParams{.duration = 1.0f, .ease = Ease::Linear, .target = target, .onComplete = [&] { ++completed; }};
  };
  Animate(a, 10.0f, params(7));
  Animate(b, 10.0f, params(8));
  Animate(c, 10.0f, params(7));
  Animate(c, 10.0f, params(0));
  Tick(0.5f);
  // Key 0 means no target: the call kills nothing, although one tween was started with that key.
  EXPECT_EQ(tweens.KillAllForTarget(0), 0);
  EXPECT_EQ(tweens.KillAllForTarget(7, true), 2);
  EXPECT_EQ(a, 10.0f);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(tweens.KillAllForTarget(7), 0);
  EXPECT_EQ(tweens.ActiveCount(), 2u);
  // Killing without complete leaves b at the 5 it reached halfway and adds no completion. The
  // tween with key 0 is the one left.
  EXPECT_EQ(tweens.KillAllForTarget(8), 1);
  EXPECT_EQ(b, 5.0f);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, DeadTargetEndsQuietly) {
  // Both rounds reach the middle of the play before the target dies, once without and once with a
  // delay before it.
  for (const float delay : {0.0f, 1.0f}) {
    SCOPED_TRACE(delay);
    float value = 0.0f;
    bool alive = true;
    int completed = 0;
    const TweenId id = Animate(value, 10.0f,
                               TweenParams{.duration = 1.0f,
                                           .ease = Ease::Linear,
                                           .delay = delay,
                                           .alive = [&] { return alive; },
                                           .onComplete = [&] { ++completed; }});
    Tick(delay + 0.5f);
    alive = false;
    const float before = value;
    // The alive check comes before the apply, so this Tick drops the tween without another write
    // and without onComplete.
    Tick(0.25f);
    EXPECT_EQ(value, before);
    EXPECT_FALSE(tweens.IsActive(id));
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, DeadTargetIsNotCompletedByKill) {
  float value = 0.0f;
  int completed = 0;
  const TweenId id =
      Animate(value, 10.0f, TweenParams{.alive = [] { return false; }, .onComplete = [&] { ++completed; }});
  // Kill returns true because the id was still active, but alive outranks complete: no end value
  // is written to a dead target.
  EXPECT_TRUE(tweens.Kill(id, true));
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, LastStartedWinsEvenInAReusedSlot) {
  float value = 0.0f;
  // Started first so that its slot lies before that of the next tween. Once freed, that slot goes
  // to the newest tween, which makes slot order and start order differ.
  const TweenId early = Animate(value, 100.0f, Linear(1.0f));
  Animate(value, 10.0f, Linear(1.0f));
  tweens.Kill(early);
  Tick(0.5f);  // compacts the killed record away
  EXPECT_EQ(value, 5.0f);
  Animate(value, 20.0f, Linear(1.0f));  // takes the freed slot, but runs after the older tween
  Tick(0.5f);
  // The older one writes its end value 10; the newer reads that as its start and writes
  // 10 + (20 - 10) * 0.5. Run in slot order it would start from 5 and be overwritten by 10.
  EXPECT_EQ(value, 15.0f);
}

TEST_F(TweenTest, StaleIdDoesNotReachTheTweenInItsSlot) {
  float value = 0.0f;
  const TweenId first = Animate(value, 1.0f, Linear(0.0f));
  Tick(0.0f);
  const TweenId second = Animate(value, 5.0f, Linear(1.0f));
  // The second tween may sit where the first one was, so the id has to carry more than the slot.
  // Otherwise Kill(first) below would end the second tween.
  EXPECT_NE(first, second);
  EXPECT_FALSE(tweens.IsActive(first));
  EXPECT_FALSE(tweens.Kill(first));
  EXPECT_FALSE(tweens.Restart(first));
  EXPECT_TRUE(tweens.IsActive(second));
  EXPECT_FALSE(tweens.IsActive(TweenId{}));
}

TEST_F(TweenTest, TypedSpecAndCurve) {
  struct Vec2 {
    float x, y;
  };
  Vec2 position{1.0f, 1.0f};
  // Vec2 has no arithmetic operators, so the spec brings its own lerp.
  tweens.Start(TweenSpec<Vec2>{.get = [&] { return position; },
                               .set = [&](const Vec2& v) { position = v; },
                               .to = {3.0f, -1.0f},
                               .lerp =
                                   [](const Vec2& a, const Vec2& b, float k) {
                                     return Vec2{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k};
                                   }},
               Linear(2.0f));

  // A jump: the height follows an authored arc, 0 -> 1 -> 0.
  float height = -1.0f;
  auto arc = AnimationCurve::FromKeys({{0.0f, 0.0f, 0.0f, 4.0f}, {0.5f, 1.0f}, {1.0f, 0.0f, -4.0f, 0.0f}}, nullptr);
  ASSERT_TRUE(arc);
  // This overload hands the closure the curve's output directly. The curve is read over progress
  // from 0 to 1 and not over seconds: with a duration of 2, one second is progress 0.5, the key
  // with value 1.
  tweens.Start([&](float k) { height = k; }, TweenParams{.duration = 2.0f, .curve = std::move(arc)});

  Tick(1.0f);
  EXPECT_FLOAT_EQ(position.x, 2.0f);
  EXPECT_FLOAT_EQ(position.y, 0.0f);
  EXPECT_FLOAT_EQ(height, 1.0f);
  Tick(1.0f);
  EXPECT_EQ(position.x, 3.0f);
  // The end comes from the curve's last key, so completion gives 0 here and not 1.
  EXPECT_EQ(height, 0.0f);
}

TEST_F(TweenTest, StartedFromCallbackAdvancesFromTheNextTick) {
  float first = 0.0f;
  float second = 0.0f;
  Animate(first, 1.0f, TweenParams{.duration = 0.5f, .onComplete = [&] { Animate(second, 8.0f, Linear(1.0f)); }});
  // The chained tween must neither run in the Tick that started it nor be skipped after.
  Tick(0.5f);
  EXPECT_EQ(first, 1.0f);
  EXPECT_EQ(second, 0.0f);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  // Only this step counts for the chained tween: 8 * 0.25 = 2. Had it also received the earlier
  // 0.5, it would be at 6.
  Tick(0.25f);
  EXPECT_EQ(second, 2.0f);
}

TEST_F(TweenTest, CallbacksMayKillRestartAndStartDuringTick) {
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  // These ids are filled in after the closures that use them are built. That works because the
  // closures capture by reference and Start runs none of them, so the ids are set by the time of
  // the Tick.
  TweenId idB;
  TweenId idC;
  TweenId idSelf;
  std::vector<TweenId> spawned;
  // a's apply kills b (later in order), restarts c (later in order) and spawns many tweens,
  // so the incoming storage grows while closures run.
  tweens.Start(
      [&](float k) {
        a = k;
        tweens.Kill(idB);
        tweens.Restart(idC);
        for (int i = 0; i < 100; ++i) spawned.push_back(tweens.Start([](float) {}, Linear(1.0f)));
      },
      TweenParams{.duration = 10.0f, .ease = Ease::Linear, .loops = 1});
  idB = Animate(b, 10.0f, Linear(1.0f));
  idC = Animate(c, 10.0f, Linear(1.0f));
  // One that kills itself inside its own apply, then tries to complete itself.
  int selfApplies = 0;
  idSelf = tweens.Start(
      [&](float) {
        ++selfApplies;
        tweens.Kill(idSelf);
        // The second Kill finds the id already dead. If it went through, it would call this
        // closure again from within itself, and selfApplies would exceed 1.
        tweens.Kill(idSelf, true);
      },
      Linear(1.0f));

  Tick(0.5f);
  EXPECT_EQ(b, 0.0f);
  EXPECT_FALSE(tweens.IsActive(idB));
  EXPECT_EQ(c, 0.0f);  // restarted before its turn: it waits for the next Tick
  EXPECT_TRUE(tweens.IsActive(idC));
  EXPECT_EQ(selfApplies, 1);
  EXPECT_FALSE(tweens.IsActive(idSelf));
  ASSERT_EQ(spawned.size(), 100u);
  for (const TweenId id : spawned) EXPECT_TRUE(tweens.IsActive(id));
  // The 100 spawned tweens plus a's and c's; b and the one that killed itself no longer count,
  // even before the manager clears their records.
  EXPECT_EQ(tweens.ActiveCount(), 102u);
  // Kill inside a callback is immediate for the killed id, even one started in this Tick.
  EXPECT_TRUE(tweens.Kill(spawned.back()));
  EXPECT_EQ(tweens.ActiveCount(), 101u);
}

// A closure that starts many tweens must not be moved while it runs. The spawner captures
// one pointer, so std::function keeps it inline and a move would free the captures it is
// still reading (ASan). Completed during Tick while still incoming, then from outside Tick.
TEST_F(TweenTest, ClosureThatStartsTweensWhileCompletingStaysPut) {
  struct Spawner {
    TweenManager* tweens;
    int hits = 0;
    int started = 0;
  };
  auto spawnFrom = [](Spawner* spawner) {
    return [spawner](float) {
      for (int i = 0; i < 200; ++i) spawner->tweens->Start([](float) {}, Linear(1.0f));
      // These lines read the captured pointer again after 200 calls to Start, which is where a
      // closure moved in the meantime would show.
      spawner->started += 200;
      ++spawner->hits;
    };
  };
  // Inside first: storage keeps its capacity, and each part needs fresh growth.
  Spawner inside{&tweens};
  tweens.Start(
      [&](float) {
        // The new tween is started and completed within the same Tick, so its closure runs
        // straight from the incoming storage. The hits check keeps later applies from spawning
        // again.
        if (inside.hits == 0) tweens.Kill(tweens.Start(spawnFrom(&inside), Linear(1.0f)), true);
      },
      Linear(1.0f));
  Tick(0.25f);
  EXPECT_EQ(inside.hits, 1);

  Spawner outside{&tweens};
  EXPECT_TRUE(tweens.Kill(tweens.Start(spawnFrom(&outside), Linear(1.0f)), true));
  EXPECT_EQ(outside.hits, 1);
  // The extra one is the outer tween that triggered the inside case, still at 0.25 of its 1 s.
  // Both spawners were completed and do not count.
  EXPECT_EQ(tweens.ActiveCount(), static_cast<std::size_t>(outside.started + inside.started) + 1);
}

TEST_F(TweenTest, CompletionCallbacksMayKillAndStartOnTheSameTarget) {
  float a = 0.0f;
  float b = 0.0f;
  float chained = 0.0f;
  TweenId chainedId;
  // a finishes first and clears everything else on the target, then chains a new tween on it.
  Animate(a, 1.0f, TweenParams{.duration = 0.5f, .target = 3, .onComplete = [&] {
                                 // Finds only b: a is no longer active by the time its own
                                 // onComplete runs, so it neither counts nor gets killed again.
                                 EXPECT_EQ(tweens.KillAllForTarget(3), 1);
                                 chainedId = Animate(chained, 4.0f,
                                                     TweenParams{.duration = 1.0f, .ease = Ease::Linear, .target = 3});
                               }});
  Animate(b, 1.0f, TweenParams{.duration = 1.0f, .target = 3});
  Tick(0.5f);
  EXPECT_EQ(a, 1.0f);
  // b was killed before its turn in this Tick, so it never wrote.
  EXPECT_EQ(b, 0.0f);
  EXPECT_TRUE(tweens.IsActive(chainedId));

  // Killing with complete from outside: the completion starts a tween on the same target,
  // which the ongoing kill-all leaves alone.
  int restarts = 0;
  float d = 0.0f;
  Animate(d, 1.0f, TweenParams{.target = 3, .onComplete = [&] {
                                 EXPECT_FALSE(tweens.Restart(chainedId));  // already completed
                                 Animate(d, 2.0f, TweenParams{.target = 3});
                                 ++restarts;
                               }});
  // Counts the chained tween and d's first one. The tween that d's completion starts is left out,
  // which also keeps this call from going on forever, and it is the one still active afterwards.
  EXPECT_EQ(tweens.KillAllForTarget(3, true), 2);
  EXPECT_EQ(chained, 4.0f);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, TickFromInsideACallbackIsRefused) {
  int applies = 0;
  tweens.Start(
      [&](float) {
        ++applies;
        tweens.Tick(1.0f, 1.0f);
      },
      Linear(1.0f));
  Tick(0.25f);
  // The nested Tick returns without running anything. Otherwise this closure would be entered
  // again and the count would grow.
  EXPECT_EQ(applies, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("inside"), std::string::npos);
  errors.clear();
}

TEST_F(TweenTest, ThrowingCallbackDropsOnlyItsTween) {
  enum class Where { Apply, Alive, Complete, ApplyNonStd };
  for (const Where where : {Where::Apply, Where::Alive, Where::Complete, Where::ApplyNonStd}) {
    SCOPED_TRACE(static_cast<int>(where));
    float before = 0.0f;
    float after = 0.0f;
    int completed = 0;
    // One healthy tween runs before the throwing one and one after it, to show that the error
    // neither undoes earlier work nor cuts the Tick short.
    Animate(before, 1.0f, Linear(1.0f));
    TweenParams params = Linear(0.5f);
    params.alive = [&] {
      if (where == Where::Alive) throw std::runtime_error("alive broke");
      return true;
    };
    params.onComplete = [&] {
      ++completed;
      if (where == Where::Complete) throw std::runtime_error("complete broke");
    };
    const TweenId bad = tweens.Start(
        [&](float) {
          if (where == Where::Apply) throw std::runtime_error("apply broke");
          if (where == Where::ApplyNonStd) throw 42;
        },
        std::move(params));
    Animate(after, 1.0f, Linear(1.0f));

    EXPECT_NO_THROW(Tick(0.5f));
    EXPECT_FALSE(tweens.IsActive(bad));
    // A throw from alive or from the apply ends the tween before onComplete is reached. In the
    // Complete case the counter goes up first and the throw follows.
    EXPECT_EQ(completed, where == Where::Complete ? 1 : 0);
    EXPECT_EQ(before, 0.5f);
    EXPECT_EQ(after, 0.5f);
    ASSERT_EQ(errors.size(), 1u);
    // The thrown int carries no text, so for that case only the number of reports is checked.
    if (where != Where::ApplyNonStd) {
      EXPECT_NE(errors[0].find("broke"), std::string::npos) << errors[0];
    }
    errors.clear();
    // Finishes the two healthy tweens, so the next round starts with an empty manager.
    Tick(1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, ThrowingCallbackInKillDoesNotEscape) {
  const TweenId id = tweens.Start([](float) {}, TweenParams{.onComplete = [] { throw std::runtime_error("x"); }});
  // The tween is gone and Kill still returns true; the exception turns into a report to the error
  // sink.
  EXPECT_NO_THROW(EXPECT_TRUE(tweens.Kill(id, true)));
  EXPECT_EQ(errors.size(), 1u);
  errors.clear();
}

TEST_F(TweenTest, MisuseIsReportedAndMadeSafe) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(tweens.Start(std::function<void(float)>{}, TweenParams{}));
  // An int spec without lerp is refused, while the float specs above do without one. Refusal means
  // an id that tests false and no stored tween.
  EXPECT_FALSE(tweens.Start(TweenSpec<int>{.get = [] { return 0; }, .set = [](const int&) {}, .to = 1}, TweenParams{}));
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  errors.clear();

  struct Case {
    const char* name;
    TweenParams params;
    float expectedAfterFirstTick;  // with Tick(0.5)
    bool activeAfter;
  };
  // Unlike the refusals above, these params are corrected: each row gives one report and a valid
  // id. Loops of -5 become a single play of 0.25 s, so Tick(0.5) finishes it, and a NaN delay
  // counts as 0, so half of the 1 s has played and the value is 5.
  Case cases[] = {
      {"negative duration finishes at once", TweenParams{.duration = -1.0f}, 10.0f, false},
      {"NaN delay reads as none", TweenParams{.duration = 1.0f, .ease = Ease::Linear, .delay = nan}, 5.0f, true},
      {"loops below -1 play once", TweenParams{.duration = 0.25f, .loops = -5}, 10.0f, false},
      {"endless with zero duration plays once", TweenParams{.duration = 0.0f, .loops = -1}, 10.0f, false},
      {"bad overshoot uses the default", TweenParams{.duration = 1.0f, .ease = Ease::OutBack, .overshoot = nan},
       10.0f * EvaluateEase(Ease::OutBack, 0.5f), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    float value = 0.0f;
    const TweenId id = Animate(value, 10.0f, std::move(c.params));
    EXPECT_TRUE(id);
    EXPECT_EQ(errors.size(), 1u);
    errors.clear();
    Tick(0.5f);
    EXPECT_FLOAT_EQ(value, c.expectedAfterFirstTick);
    EXPECT_EQ(tweens.IsActive(id), c.activeAfter);
    // Two rows leave their tween active. Its closures refer to value, which ends with this round,
    // so the next Tick must not find it.
    tweens.Kill(id);
  }

  float value = 0.0f;
  Animate(value, 10.0f, Linear(1.0f));
  // One report for each bad argument, and both steps count as zero. The Tick after it shows that
  // the NaN left nothing behind in the elapsed time: 0.5 s gives exactly 5.
  tweens.Tick(nan, -1.0f);
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_EQ(value, 0.0f);
  Tick(0.5f);
  EXPECT_EQ(value, 5.0f);
  errors.clear();
}

}  // namespace
}  // namespace sk
