/*
 * Checks how EventDispatcher registers, removes and calls listeners, and how the one instance of a
 * World comes and goes. Ear components have their callbacks registered on the dispatcher; Post
 * empties the shared log, sends OnChangeSkin and returns what the ears wrote, so a test compares
 * plain lists of labels. The later tests turn to lifetime: a dispatcher destroyed in mid-delivery,
 * built twice in one scene, lost with a scene unload, or waiting for a deferred destruction.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "cosmetics/EventDispatcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sk {
namespace {

// A listener that writes what it heard into a shared log; `during` runs inside the call.
class Ear : public Behaviour {
 public:
  // Must be set before the first Hear, which dereferences it unchecked.
  std::vector<std::string>* log = nullptr;
  // Optional. Keeps the address of each argument, so a test can tell the posted object itself from
  // an equal copy.
  std::vector<const std::any*>* params = nullptr;
  std::string label;
  std::function<void(Ear&)> during;

  // The label is logged before `during` runs, so whatever that does to listeners or dispatcher
  // comes after this ear's own record.
  void Hear(const std::any& param) {
    log->push_back(label);
    if (params) params->push_back(&param);
    if (during) during(*this);
  }
  void HearOther(const std::any&) { log->push_back(label + "/other"); }

  // Builds a new value on each call, so removing with a.hear() relies on callbacks comparing
  // equal, not on keeping the registered one.
  EventCallback hear() { return EventCallback::Of<&Ear::Hear>(*this); }
};

class EventDispatcherTest : public ::testing::Test {
 protected:
  Ear& MakeEar(std::string label) {
    Ear& ear = world_.CreateGameObject(label).AddComponent<Ear>();
    ear.log = &log_;
    ear.label = std::move(label);
    return ear;
  }
  // Looked up afresh on each use, because several tests destroy the dispatcher and a stored
  // reference would outlive it.
  EventDispatcher& bus() { return EventDispatcher::Instance(world_); }
  // Clearing first makes the result the record of this one post; the default argument is an empty
  // std::any.
  std::vector<std::string> Post(const std::any& param = {}) {
    log_.clear();
    bus().PostEvent(EventId::OnChangeSkin, param);
    return log_;
  }

  World world_;
  std::vector<std::string> log_;
};

using Heard = std::vector<std::string>;

TEST_F(EventDispatcherTest, APostNobodyListensToCreatesNoEntry) {
  EXPECT_EQ(Post(), Heard{});
  EXPECT_FALSE(bus().HasEntry(EventId::OnChangeSkin));
}

TEST_F(EventDispatcherTest, CallbacksRunInOrderOfRegistrationWithTheSameArgument) {
  std::vector<const std::any*> params;
  Ear& a = MakeEar("A");
  Ear& b = MakeEar("B");
  a.params = b.params = &params;
  bus().RegisterListener(EventId::OnChangeSkin, a.hear());
  bus().RegisterListener(EventId::OnChangeSkin, b.hear());
  const std::any message = std::string("skin");
  EXPECT_EQ(Post(message), (Heard{"A", "B"}));
  EXPECT_EQ(params, (std::vector<const std::any*>{&message, &message}));
}

TEST_F(EventDispatcherTest, ADuplicateRunsTwiceAndOneRemovalTakesOutTheLaterOne) {
  Ear& a = MakeEar("A");
  Ear& b = MakeEar("B");
  bus().RegisterListener(EventId::OnChangeSkin, a.hear());
  bus().RegisterListener(EventId::OnChangeSkin, b.hear());
  bus().RegisterListener(EventId::OnChangeSkin, a.hear());
  EXPECT_EQ(Post(), (Heard{"A", "B", "A"}));
  // [A, B, A] loses its last entry equal to A's callback and becomes [A, B]; taking the first
  // would have left [B, A].
  bus().RemoveListener(EventId::OnChangeSkin, a.hear());
  EXPECT_EQ(Post(), (Heard{"A", "B"}));
}

TEST_F(EventDispatcherTest, OnlyTheSameObjectAndMethodMakeAnEqualCallback) {
  Ear& a = MakeEar("A");
  Ear& b = MakeEar("B");
  bus().RegisterListener(EventId::OnChangeSkin, a.hear());
  // Neither another object's same method nor the same object's other method is A's callback.
  bus().RemoveListener(EventId::OnChangeSkin, b.hear());
  bus().RemoveListener(EventId::OnChangeSkin, EventCallback::Of<&Ear::HearOther>(a));
  EXPECT_EQ(Post(), Heard{"A"});
  EXPECT_EQ(EventCallback::Of<&Ear::Hear>(a), a.hear());
}

TEST_F(EventDispatcherTest, RemovingTheLastCallbackLeavesAnEntryThatTheNextPostDrops) {
  Ear& a = MakeEar("A");
  bus().RegisterListener(EventId::OnChangeSkin, a.hear());
  bus().RemoveListener(EventId::OnChangeSkin, a.hear());
  EXPECT_TRUE(bus().HasEntry(EventId::OnChangeSkin));
  EXPECT_EQ(Post(), Heard{});
  EXPECT_FALSE(bus().HasEntry(EventId::OnChangeSkin));
  EXPECT_EQ(Post(), Heard{});
  // Removing what is not there, or from an event with no entry, is quiet.
  bus().RemoveListener(EventId::OnChangeSkin, a.hear());
  EXPECT_FALSE(bus().HasEntry(EventId::OnChangeSkin));
}

TEST_F(EventDispatcherTest, ADeliveryCallsTheListAsItWasWhenPosted) {
  Ear& a = MakeEar("A");
  Ear& b = MakeEar("B");
  Ear& late = MakeEar("late");
  // A takes itself out and adds `late` while being called: B still hears this post, `late`
  // only the next one, and A no more.
  a.during = [&](Ear& self) {
    bus().RemoveListener(EventId::OnChangeSkin, self.hear());
    bus().RegisterListener(EventId::OnChangeSkin, late.hear());
    self.during = nullptr;
  };
  // The list goes from [A, B] to [B] to [B, late] during A's call, while the running post keeps to
  // the [A, B] it started with.
  bus().RegisterListener(EventId::OnChangeSkin, a.hear());
  bus().RegisterListener(EventId::OnChangeSkin, b.hear());
  EXPECT_EQ(Post(), (Heard{"A", "B"}));
  EXPECT_EQ(Post(), (Heard{"B", "late"}));
}

TEST_F(EventDispatcherTest, ACallbackThatEndsTheDispatcherStillLetsThePostFinish) {
  Ear& a = MakeEar("A");
  Ear& b = MakeEar("B");
  // Destroys the dispatcher at once, with its own PostEvent still on the stack and B not yet
  // called, so the delivery cannot depend on the dispatcher's members from here on.
  a.during = [&](Ear&) { world_.DestroyImmediate(bus().gameObject()); };
  bus().RegisterListener(EventId::OnChangeSkin, a.hear());
  bus().RegisterListener(EventId::OnChangeSkin, b.hear());
  EXPECT_EQ(Post(), (Heard{"A", "B"}));
  a.during = nullptr;
  EXPECT_EQ(Post(), Heard{});  // a fresh dispatcher: the registrations went with the old one
}

TEST_F(EventDispatcherTest, ACallbackWhoseTargetIsGoneDoesNothing) {
  Ear& a = MakeEar("A");
  Ear& b = MakeEar("B");
  bus().RegisterListener(EventId::OnChangeSkin, a.hear());
  bus().RegisterListener(EventId::OnChangeSkin, b.hear());
  // A never removed its callback, so the list still names a target that no longer exists; `a` must
  // not be used after this.
  world_.DestroyImmediate(a.gameObject());
  EXPECT_EQ(Post(), Heard{"B"});
}

TEST_F(EventDispatcherTest, InstanceMakesOneNamedDispatcherAndKeepsReturningIt) {
  EventDispatcher& made = bus();
  EXPECT_EQ(made.gameObject().name(), "Singleton - EventDispatcher");
  EXPECT_EQ(&bus(), &made);
  EXPECT_EQ(world_.FindObjectsOfType<EventDispatcher>().size(), 1u);
}

TEST_F(EventDispatcherTest, TheFirstDispatcherOfASceneWinsAndASecondRemovesItsObject) {
  // A Ref can be asked after the frame whether the object still exists, which a plain reference
  // cannot.
  Ref<GameObject> second;
  {
    // Holds activation back until the block ends, so both dispatchers exist before either wakes.
    World::ActivationBatch batch(world_);
    world_.CreateGameObject("first").AddComponent<EventDispatcher>();
    GameObject& other = world_.CreateGameObject("second");
    other.AddComponent<EventDispatcher>();
    second = other;
  }
  EventDispatcher& live = bus();
  EXPECT_EQ(live.gameObject().name(), "first");
  world_.Frame(0.02f);
  EXPECT_FALSE(second);
  EXPECT_EQ(&bus(), &live);
}

TEST_F(EventDispatcherTest, InstanceDuringASceneBuildRecordsTheDispatcherBeforeItsAwake) {
  World::ActivationBatch batch(world_);
  EventDispatcher& made = bus();
  // The batch is still open, so no Awake has run; without an early record this second call would
  // make another dispatcher.
  EXPECT_EQ(&bus(), &made);
}

// A listener as the skin applier is one: registered while enabled, removed when disabled.
class EnabledEar : public Ear {
 public:
  void OnEnable() override { EventDispatcherExtension::RegisterListener(*this, EventId::OnChangeSkin, hear()); }
  void OnDisable() override { EventDispatcher::Instance(world()).RemoveListener(EventId::OnChangeSkin, hear()); }
};

TEST_F(EventDispatcherTest, AfterASceneUnloadTheNextUseMakesAFreshEmptyDispatcher) {
  EnabledEar& kept = world_.CreateGameObject("kept").AddComponent<EnabledEar>();
  kept.log = &log_;
  kept.label = "kept";
  // Survives the unload still enabled, so OnEnable does not run again and its registration, lost
  // with the old dispatcher, has to be renewed by hand below.
  world_.DontDestroyOnLoad(kept.gameObject());
  EnabledEar& ear = world_.CreateGameObject("ear").AddComponent<EnabledEar>();
  ear.log = &log_;
  ear.label = "ear";
  Ref<EventDispatcher> before = bus();
  EXPECT_EQ(Post(), (Heard{"kept", "ear"}));

  // The unload ends the dispatcher and the ear; the ear's removal meets a new, empty one.
  world_.UnloadSceneObjects();
  EXPECT_FALSE(before);
  EXPECT_EQ(Post(), Heard{});

  // Posting through a forwarder reaches the same new dispatcher.
  EventDispatcherExtension::RegisterListener(kept, EventId::OnChangeSkin, kept.hear());
  log_.clear();
  EventDispatcherExtension::PostEvent(kept, EventId::OnChangeSkin);
  EXPECT_EQ(log_, Heard{"kept"});
}

TEST_F(EventDispatcherTest, ADispatcherWhoseDestructionIsPendingIsNotHandedOut) {
  Ear& a = MakeEar("A");
  EventDispatcher& old = bus();
  old.RegisterListener(EventId::OnChangeSkin, a.hear());
  // Destroy waits for the frame, so `old` is still a live object when it is compared with `fresh`.
  world_.Destroy(old.gameObject());
  EventDispatcher& fresh = bus();
  EXPECT_NE(&fresh, &old);
  EXPECT_EQ(Post(), Heard{});
  world_.Frame(0.02f);  // the old one's end must leave the new record alone
  EXPECT_EQ(&bus(), &fresh);
}

}  // namespace
}  // namespace sk
