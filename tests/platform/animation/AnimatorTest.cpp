/*
 * Runs Animator clips inside a real World and checks the clock, the current state and the clip
 * events they produce. The fixture puts a Receiver and an Animator on one object, steps frames of
 * a chosen length, then compares the normalized time and the recorded calls with values worked out
 * by hand. Events reach Receiver by method name, and its methods append to a call list owned by
 * the fixture, so the order of calls across several objects can be checked as well. Some receiver
 * methods destroy, disable or redirect an animator from inside its own event, which tests how
 * playback copes with being changed halfway through a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "platform/animation/Animator.h"
#include "platform/animation/internal/Animation.h"
#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {
namespace {

// One received event. The tests compare who with the object name given to Make, which tells
// several animators apart in the shared list.
struct Call {
  std::string who;
  std::string what;
  int argument = -1;  // -1: the method takes none
  float normalizedTime = 0.0f;
};

// Records every clip event it receives, with the animator's time at the call.
class Receiver : public Behaviour {
 public:
  // Borrowed from the fixture and used without a null check, so it must be set before the first
  // event arrives.
  std::vector<Call>* calls = nullptr;
  // Needed only by StopOther, which dereferences it unchecked; a test that authors that event must
  // assign it first.
  Ref<Animator> other;

  void Hit() { Record("Hit", -1); }
  void Strike(int n) { Record("Strike", n); }
  // Recording comes first because Record reads the object's name and its Animator, which Destroy
  // is about to take away.
  void Vanish() {
    Record("Vanish", -1);
    world().Destroy(gameObject());
  }
  void Freeze() {
    Record("Freeze", -1);
    gameObject().GetComponent<Animator>()->SetEnabled(false);
  }
  // Changes state while the animator is still in the middle of delivering this event.
  void Switch() {
    Record("Switch", -1);
    gameObject().GetComponent<Animator>()->Play("Idle");
  }
  void StopOther() {
    Record("StopOther", -1);
    other->SetEnabled(false);
  }

  // Events find their target through these strings, so a method left out here behaves like a
  // misspelled event name. Methods with and without an int are listed in the same way.
  static void Reflect(Reflector<Receiver>& r) {
    r.Method("Hit", &Receiver::Hit)
        .Method("Strike", &Receiver::Strike)
        .Method("Vanish", &Receiver::Vanish)
        .Method("Freeze", &Receiver::Freeze)
        .Method("Switch", &Receiver::Switch)
        .Method("StopOther", &Receiver::StopOther);
  }

 private:
  // Reads the clock from the Animator on the same object at the moment of the call, so a Receiver
  // needs an Animator beside it. That reading shows whether the event saw its own time or the time
  // at the end of the frame.
  void Record(const char* what, int argument) {
    calls->push_back({name(), what, argument, gameObject().GetComponent<Animator>()->NormalizedTime()});
  }
};

// An event authored without an int carries 0, which stays distinct from the -1 recorded for
// methods that take none.
AnimationEvent Event(float time, std::string function, int argument = 0) {
  return {.time = time, .function = std::move(function), .intParameter = argument};
}

// Sets no default state; the tests rely on playback beginning in the only state there is.
AnimatorController OneState(AnimatorState state) {
  AnimatorController controller;
  controller.states.push_back(std::move(state));
  return controller;
}

// GoogleTest builds a new fixture for each test, so calls, registry and world start out fresh.
// Within one test they are shared, and tests that loop over cases have to clean up between them.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    registry.Register<Receiver>("AnimationReceiver");
    registry.Register<Animator>("Animator");
  }

  // Adds the Receiver and wires its call list before the Animator exists. The world owns the
  // object, so the returned reference is good only until that object is destroyed.
  Animator& Make(AnimatorController controller, std::string name = "member") {
    GameObject& object = world.CreateGameObject(std::move(name));
    object.AddComponent<Receiver>().calls = &calls;
    return object.AddComponent<Animator>(std::move(controller));
  }

  // Passes dt before time scaling; a world time scale of 0.5 makes a 0.25 s frame advance clips by
  // 0.125 s.
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }

  // Reduces the calls to their ints, with -1 standing in for methods without one, so a whole
  // sequence can be compared at once.
  std::vector<int> Arguments() const {
    std::vector<int> out;
    for (const Call& call : calls) out.push_back(call.argument);
    return out;
  }

  // Declared before world and therefore destroyed after it, so the receivers' pointers stay valid
  // while the world is torn down.
  std::vector<Call> calls;
  TypeRegistry registry;
  World world;
};

// The expected value is frames * 0.25 * timeScale * speed / length, wrapped for loops and capped
// at 1 otherwise. The looping case gives 3 * 0.25 * 2 / 1 = 1.5, which wraps to 0.5.
TEST_F(AnimatorTest, TimeAdvancesByScaledFrameTimeTimesStateSpeed) {
  struct Case {
    float length, speed;
    bool loop;
    float timeScale;
    int frames;
    float expected;
  };
  const Case cases[] = {
      {2.0f, 1.0f, false, 1.0f, 4, 0.5f},   // 1 s of 2
      {2.0f, 0.5f, false, 1.0f, 4, 0.25f},  // slowed clip
      {2.0f, 1.0f, false, 0.5f, 4, 0.25f},  // slowed world
      {1.0f, 2.0f, true, 1.0f, 3, 0.5f},    // 1.5 cycles
      {1.0f, 1.0f, false, 1.0f, 6, 1.0f},   // ended: holds the last frame
      {1.0f, 0.0f, true, 1.0f, 4, 0.0f},    // speed 0 stands still
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length << " speed " << c.speed << " scale " << c.timeScale);
    // The scale belongs to the shared world and would carry over from the previous case, so each
    // case sets its own.
    world.SetTimeScale(c.timeScale);
    Animator& animator = Make(OneState({.name = "Clip", .length = c.length, .loop = c.loop, .speed = c.speed}));
    Run(c.frames, 0.25f);
    EXPECT_FLOAT_EQ(animator.NormalizedTime(), c.expected);
    EXPECT_TRUE(animator.IsCurrentState("Clip"));
    // Removes the animator at once, so the next case does not run beside it.
    world.DestroyImmediate(animator.gameObject());
  }
}

TEST_F(AnimatorTest, NonLoopingStateHandsTheRestOfTheFrameToItsNext) {
  AnimatorController controller;
  controller.states = {{.name = "Landing", .length = 1.0f, .next = "Idle"}, {.name = "Idle", .length = 2.0f}};
  Animator& animator = Make(controller);
  EXPECT_EQ(animator.CurrentStateName(), "Landing");
  // Five frames make 1.25 s. Landing uses 1 s and the remaining 0.25 s goes into Idle, giving 0.25
  // / 2 = 0.125.
  Run(5, 0.25f);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.125f);
  // Three more seconds run past the end of Idle, which neither loops nor names a next state, so it
  // holds at 1.
  Run(12, 0.25f);
  EXPECT_EQ(animator.CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, PlayKeepsThePlayingStateAndRestartsOnlyWhenForced) {
  AnimatorController controller;
  controller.states = {{.name = "Floating", .length = 1.0f, .loop = true}, {.name = "Landing", .length = 1.0f}};
  Animator& animator = Make(controller);
  Run(2, 0.25f);
  // Code that asks for the same state every frame must not pin the clip to its start.
  for (int i = 0; i < 3; ++i) animator.Play("Floating");
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.75f);

  // Giving a start time is what forces the restart, even though Floating is already playing.
  animator.Play("Floating", 0.25f);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.25f);
  animator.Play("Landing");
  EXPECT_TRUE(animator.IsCurrentState("Landing"));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);

  Run(8, 0.25f);  // Landing has ended and holds; asking for it again does not replay it
  animator.Play("Landing");
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);

  // Capturing starts just before the bad calls, so the count covers only them. Two requests for
  // the same unknown state leave one error and do not disturb the current state.
  LogCapture log;
  animator.Play("Dead1");
  animator.Play("Dead1");
  EXPECT_TRUE(animator.IsCurrentState("Landing"));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("Dead1"), std::string::npos);
}

TEST_F(AnimatorTest, EventsFireOnceEachInTimeOrderForAnyFrameLength) {
  // Authored out of order; the two at 0.5 keep their authored order.
  const AnimatorState clip{.name = "Attack1",
                           .length = 1.0f,
                           .events = {Event(1.0f, "Strike", 4), Event(0.5f, "Strike", 2), Event(0.0f, "Strike", 1),
                                      Event(0.5f, "Strike", 3)}};
  for (const float dt : {0.1f, 0.25f, 0.5f, 1.0f / 3.0f}) {
    SCOPED_TRACE(dt);
    // The list is shared by all four frame lengths and would otherwise still hold the previous
    // round.
    calls.clear();
    Animator& animator = Make(OneState(clip));
    // The cast drops a partial frame: at 1/3 s, 4.5 becomes 4 frames, or about 1.33 s. That still
    // runs past the 1 s clip, so the event at its very end is reached and any repeat while it
    // holds would show up.
    Run(static_cast<int>(1.5f / dt), dt);
    EXPECT_EQ(Arguments(), (std::vector<int>{1, 2, 3, 4}));
    // Receivers see the time of their own event, not the end of the frame.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_FLOAT_EQ(calls[0].normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(calls[1].normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(calls[3].normalizedTime, 1.0f);
    world.DestroyImmediate(animator.gameObject());
  }
}

TEST_F(AnimatorTest, LoopingEventsFireInEveryCycleAFrameSkips) {
  Animator& animator = Make(OneState(
      {.name = "Run", .length = 0.1f, .loop = true, .events = {Event(0.02f, "Strike", 1), Event(0.08f, "Strike", 2)}}));
  // The frame crosses 0.02, 0.08, 0.12, 0.18 and 0.22 s, hence 1, 2, 1, 2, 1. It stops 0.05 s into
  // the third cycle, which is half of the clip.
  Run(1, 0.25f);  // two and a half cycles
  EXPECT_EQ(Arguments(), (std::vector<int>{1, 2, 1, 2, 1}));
  // Compared with a tolerance because 0.1 has no exact float form and wrapping leaves a rounding
  // remainder.
  EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-4f);
  // Continues to 0.3 s in total and crosses only the event at 0.28 s; the three events before the
  // stopping point must not repeat.
  Run(1, 0.05f);
  EXPECT_EQ(Arguments(), (std::vector<int>{1, 2, 1, 2, 1, 2}));
}

TEST_F(AnimatorTest, EventsOfAStateEnteredWithinTheFrameFireToo) {
  AnimatorController controller;
  controller.states = {
      {.name = "Attack1", .length = 0.1f, .next = "Idle", .events = {Event(0.1f, "Strike", 1)}},
      {.name = "Idle", .length = 0.1f, .loop = true, .events = {Event(0.0f, "Strike", 2)}},
  };
  Animator& animator = Make(controller);
  // Attack1 takes 0.1 s and fires at its very end, then Idle gets the remaining 0.05 s. Idle's
  // event at time 0 has to count as crossed on entry, and 0.05 / 0.1 leaves the clock at 0.5.
  Run(1, 0.15f);
  EXPECT_EQ(Arguments(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(animator.IsCurrentState("Idle"));
  EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, EventsCallMethodsWithOrWithoutTheirInt) {
  Make(OneState({.name = "Attack2",
                 .length = 1.0f,
                 .events = {Event(0.1f, "Hit", 7), Event(0.2f, "Strike", 5), Event(0.3f, "Strike")}}));
  // Half a second passes all three events. The 7 authored for Hit is dropped because Hit takes no
  // argument, while the last Strike receives the default 0.
  Run(2, 0.25f);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "Hit");
  EXPECT_EQ(calls[0].argument, -1);
  EXPECT_EQ(Arguments(), (std::vector<int>{-1, 5, 0}));
}

TEST_F(AnimatorTest, EventWithNoMethodLogsOncePerAnimatorAndIsSkipped) {
  const AnimatorState clip{
      .name = "Attack3", .length = 0.5f, .loop = true, .events = {Event(0.1f, "DealDmg"), Event(0.2f, "Hit")}};
  LogCapture log;
  Make(OneState(clip), "first");
  Make(OneState(clip), "second");
  // Two seconds over a 0.5 s clip misses DealDmg four times per animator, yet each logs it once.
  // Hit comes later in the same cycle and still lands 4 + 4 = 8 times, so an unknown method must
  // not end the event walk.
  Run(8, 0.25f);  // four cycles each
  EXPECT_EQ(calls.size(), 8u);
  const std::vector<std::string> errors = log.Errors();
  ASSERT_EQ(errors.size(), 2u);
  for (const std::string& line : errors) EXPECT_NE(line.find("DealDmg"), std::string::npos);
}

TEST_F(AnimatorTest, EventThatDestroysItsObjectEndsTheClipSafely) {
  Animator& animator =
      Make(OneState({.name = "Dead1", .length = 0.3f, .events = {Event(0.1f, "Vanish"), Event(0.2f, "Hit")}}));
  // Taken before the frame because the animator reference dangles once Vanish has run; from then
  // on the test asks only this Ref and the world.
  const Ref<GameObject> object = animator.gameObject();
  // The frame also spans Hit at 0.2 s, which must not reach the destroyed object.
  Run(1, 0.25f);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].what, "Vanish");
  EXPECT_FALSE(object);
  EXPECT_EQ(world.Service<Animation>().ActiveCount(), 0u);
  Run(3, 0.25f);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AnimatorTest, EventThatDisablesItsAnimatorStopsItWhereItWas) {
  Animator& animator =
      Make(OneState({.name = "FaceDown", .length = 1.0f, .events = {Event(0.25f, "Freeze"), Event(0.5f, "Hit")}}));
  // The frame would reach 0.333, but disabling at the event leaves the clock at the event's own
  // 0.25.
  Run(1, 1.0f / 3.0f);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.25f);
  Run(4, 0.25f);
  EXPECT_EQ(calls.size(), 1u);
  animator.SetEnabled(true);
  // Resumes from 0.25 and lands exactly on 0.5, where Hit is due. Freeze, already delivered at
  // 0.25, must not fire again.
  Run(1, 0.25f);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].what, "Hit");
}

TEST_F(AnimatorTest, EventThatPlaysAnotherStateEndsTheOldClip) {
  AnimatorController controller;
  controller.states = {
      {.name = "Attack1", .length = 1.0f, .events = {Event(0.1f, "Switch"), Event(0.2f, "Hit")}},
      {.name = "Idle", .length = 1.0f, .loop = true},
  };
  Animator& animator = Make(controller);
  // The switch happens at 0.1 s, and the other 0.15 s of the frame is given to neither state: Hit
  // at 0.2 s is lost and Idle waits at 0. A natural handover through next differs, since it does
  // pass the rest of the frame on.
  Run(1, 0.25f);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(animator.IsCurrentState("Idle"));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.0f);  // starts with the next frame
  Run(1, 0.25f);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.25f);
}

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorIsFrozen) {
  Animator& animator = Make(OneState({.name = "Run", .length = 1.0f, .loop = true, .events = {Event(0.75f, "Hit")}}));
  Run(2, 0.25f);
  // Disabling the component and deactivating its object are tried in turn, one second each. A
  // running clip would have crossed 0.75 twice in that time.
  animator.SetEnabled(false);
  Run(4, 0.25f);
  animator.SetEnabled(true);
  animator.gameObject().SetActive(false);
  Run(4, 0.25f);
  EXPECT_TRUE(calls.empty());
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
  animator.gameObject().SetActive(true);
  // The clock moves on from 0.5 to 0.75 with no catching up, so Hit fires once.
  Run(1, 0.25f);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.75f);
}

TEST_F(AnimatorTest, AnimatorStoppedByAnotherOnesEventLeavesTheRestAdvancing) {
  const AnimatorState clip{.name = "Run", .length = 1.0f, .loop = true, .events = {Event(0.1f, "Hit")}};
  Animator& first = Make(OneState(clip), "first");
  // Only this copy gets StopOther, because the other two receivers have no target assigned.
  AnimatorState stopper = clip;
  // At 0.05 s it comes before the second's own Hit at 0.1 s, so the second has to carry on with
  // its clip after stopping the first.
  stopper.events.insert(stopper.events.begin(), Event(0.05f, "StopOther"));
  Animator& second = Make(OneState(stopper), "second");
  second.gameObject().GetComponent<Receiver>()->other = first;
  Animator& third = Make(OneState(clip), "third");
  // The first has already advanced when the second stops it; the third must still advance.
  Run(1, 0.25f);
  std::vector<std::string> hits;
  for (const Call& call : calls)
    if (call.what == "Hit") hits.push_back(call.who);
  EXPECT_EQ(hits, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_FLOAT_EQ(third.NormalizedTime(), 0.25f);
  // The disabled first animator is no longer counted, and its clock stays at 0.25 in the next
  // frame.
  EXPECT_EQ(world.Service<Animation>().ActiveCount(), 2u);
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(first.NormalizedTime(), 0.25f);
  EXPECT_FLOAT_EQ(third.NormalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, SpeedParameterDrivesTransitionsBothWays) {
  AnimatorController controller;
  controller.states = {{.name = "Idle", .length = 1.0f, .loop = true}, {.name = "Walk", .length = 1.0f, .loop = true}};
  controller.parameters = {{.name = "Speed"}};
  controller.transitions = {
      {.from = "Idle", .to = "Walk", .parameter = "Speed", .condition = AnimatorCondition::Greater, .threshold = 0.1f},
      {.from = "Walk", .to = "Idle", .parameter = "Speed", .condition = AnimatorCondition::Less, .threshold = 0.1f},
  };
  Animator& animator = Make(controller);
  // Parameters can be addressed by hash or by name; the test mixes both on one parameter to show
  // they reach the same value.
  static const int movementId = Animator::StringToHash("Speed");
  Run(1, 0.25f);
  EXPECT_TRUE(animator.IsCurrentState("Idle"));
  animator.SetFloat(movementId, 1.0f);
  Run(1, 0.25f);
  EXPECT_TRUE(animator.IsCurrentState("Walk"));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.25f);  // entered at the start of the frame
  animator.SetFloat("Speed", 0.1f);                   // neither above nor below: stays
  Run(1, 0.25f);
  EXPECT_TRUE(animator.IsCurrentState("Walk"));
  EXPECT_FLOAT_EQ(animator.GetFloat(movementId), 0.1f);
  animator.SetFloat(movementId, 0.0f);
  Run(1, 0.25f);
  EXPECT_TRUE(animator.IsCurrentState("Idle"));

  // Parameter names are case sensitive, so "speed" is unknown here. Two writes and one read share
  // a single error, and the read gives 0.
  LogCapture log;
  animator.SetFloat("speed", 1.0f);
  animator.SetFloat("speed", 1.0f);
  EXPECT_EQ(animator.GetFloat("speed"), 0.0f);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("'speed'"), std::string::npos);
}

TEST(AnimatorHash, IsStableAndUsableAtCompileTime) {
  // Checked by the compiler, so the build breaks if hashing stops being a constant expression or
  // if the two argument forms disagree.
  static_assert(Animator::StringToHash("Speed") == Animator::StringToHash(std::string_view("Speed")));
  // Kept unsigned because these values exceed the largest positive int; the cast below brings them
  // to the signed form that StringToHash returns.
  const std::pair<std::string_view, std::uint32_t> known[] = {
      {"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
  for (const auto& [text, hash] : known) EXPECT_EQ(Animator::StringToHash(text), static_cast<int>(hash)) << text;
  EXPECT_NE(Animator::StringToHash("Attack1"), Animator::StringToHash("Attack2"));
  EXPECT_NE(Animator::StringToHash("Attack2"), Animator::StringToHash("Attack3"));
}

TEST_F(AnimatorTest, AuthoringMistakesAreLoggedAndPlayable) {
  // Collects several mistakes in one controller to show that each is reported and that playback
  // still has a usable state.
  AnimatorController controller;
  controller.defaultState = "Nowhere";
  controller.states = {
      {.name = "Landing", .length = 1.0f, .next = "Missing", .events = {Event(5.0f, "Hit")}},
      {.name = "Spin", .length = 0.0f, .loop = true},
      {.name = "Landing", .length = 9.0f},
  };
  // Refers to a parameter the controller never declares, which accounts for the transition error.
  controller.transitions = {{.from = "Landing", .to = "Spin", .parameter = "Speed"}};
  LogCapture log;
  Animator& animator = Make(controller);
  EXPECT_EQ(animator.CurrentStateName(), "Landing");
  EXPECT_EQ(log.Errors().size(), 6u);  // default, next, event time, length, duplicate, transition
  // After 1.25 s the clock reads 1, so the first Landing with its 1 s length is in use; the 9 s
  // duplicate would be at about 0.14. The unknown next leaves it holding at the end.
  Run(5, 0.25f);
  EXPECT_EQ(calls.size(), 1u);  // the late event moved to the end of the clip
  EXPECT_TRUE(animator.IsCurrentState("Landing"));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 1.0f);
  animator.Play("Spin");
  Run(1, 0.25f);  // a zero-length loop must not hang the frame
  EXPECT_TRUE(animator.IsCurrentState("Spin"));
}

TEST_F(AnimatorTest, ClonesShareTheTemplatesControllerAndPlayOnTheirOwn) {
  GameObject& prefab = world.CreateTemplate("NPC");
  prefab.AddComponent<Receiver>().calls = &calls;
  AnimatorController controller = OneState({.name = "Run", .length = 1.0f, .loop = true});
  // A deliberate mistake used as a counter: each time the controller is compiled, one more error
  // is logged.
  controller.defaultState = "Nowhere";
  prefab.AddComponent<Animator>(controller);
  // Starts after the template has its Animator, so the single error expected below has to appear
  // while the clones are made or run.
  LogCapture log;
  GameObject& a = world.Instantiate(prefab);
  GameObject& b = world.Instantiate(prefab);
  Run(1, 0.25f);
  // Moves only one clone: a continues from 0.5 to 0.75, while b goes from 0.25 to 0.5.
  a.GetComponent<Animator>()->Play("Run", 0.5f);
  Run(1, 0.25f);
  EXPECT_EQ(log.Errors().size(), 1u);  // one compile for the template and its clones
  EXPECT_FLOAT_EQ(a.GetComponent<Animator>()->NormalizedTime(), 0.75f);
  EXPECT_FLOAT_EQ(b.GetComponent<Animator>()->NormalizedTime(), 0.5f);
}

TEST_F(AnimatorTest, ControllerIsAuthoredAsContent) {
  const Json authored = Json::parse(R"({
    "type": "Animator",
    "applyRootMotion": true,
    "controller": {
      "defaultState": "Attack1",
      "parameters": [{"name": "Speed", "defaultValue": 0.5}],
      "states": [
        {"name": "Attack1", "length": 0.5, "next": "Idle",
         "events": [{"time": 0.25, "function": "Strike", "intParameter": 3}, {"time": 0.4, "function": "Hit"}]},
        {"name": "Idle", "length": 1, "loop": true, "speed": 2}
      ],
      "transitions": [{"from": "Idle", "to": "Attack1", "parameter": "Speed", "condition": "Greater", "threshold": 0.9}]
    }
  })");
  GameObject& object = world.CreateGameObject("boss");
  object.AddComponent<Receiver>().calls = &calls;
  // Starts with no controller; reading the JSON below fills it in before the first frame.
  Animator& animator = object.AddComponent<Animator>();
  ReadContext ctx(world, ".", "test.json");
  ASSERT_TRUE(TypeRegistry::FieldsOf(animator.Type())->ReadObject(animator, authored, ctx, {"type"}))
      << ctx.Error()->Message();
  EXPECT_TRUE(animator.applyRootMotion);
  EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
  // Attack1 uses 0.5 s of the 0.75 s and fires Strike(3), then Hit. Idle runs the other 0.25 s at
  // speed 2, which gives 0.5. The parameter's default of 0.5 is below the 0.9 threshold, so Idle
  // stays until the value is raised.
  Run(3, 0.25f);
  EXPECT_EQ(Arguments(), (std::vector<int>{3, -1}));
  EXPECT_TRUE(animator.IsCurrentState("Idle"));
  EXPECT_FLOAT_EQ(animator.NormalizedTime(), 0.5f);
  animator.SetFloat("Speed", 1.0f);
  Run(1, 0.25f);
  EXPECT_TRUE(animator.IsCurrentState("Attack1"));
}

}  // namespace
}  // namespace sk
