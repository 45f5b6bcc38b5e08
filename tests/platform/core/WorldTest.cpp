/*
 * Drives a World frame by frame and compares the order of behaviour callbacks, object lifetime,
 * cloning, lookup and time with what is expected. Probe behaviours append to a shared journal,
 * which a test clears before the stretch it wants to see and then compares entry by entry. The
 * fixture gives each test a fresh World, but the journal and the per-type settings reached through
 * TypeOf outlive it. So SetUp empties the journal, and tests that change a type's settings put
 * them back at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {
namespace {

// Shared by all probes, so entries from different objects interleave in the order their callbacks
// really ran.
std::vector<std::string> journal;

// Records every callback it receives as "<name>.<callback>".
class Probe : public Behaviour {
 public:
  std::string label = "probe";
  void Awake() override { journal.push_back(label + ".Awake"); }
  void OnEnable() override { journal.push_back(label + ".OnEnable"); }
  void Start() override { journal.push_back(label + ".Start"); }
  void FixedUpdate() override { journal.push_back(label + ".FixedUpdate"); }
  void Update() override { journal.push_back(label + ".Update"); }
  void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
  void OnDisable() override { journal.push_back(label + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

// Two separate types are needed because execution order is set per type, not per component.
class Early : public Probe {};
class Late : public Probe {};

// Holds references for the clone-remapping test.
class Linker : public Behaviour {
 public:
  Ref<GameObject> target;
  Ref<Transform> targetTransform;
};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  // Labelled before Awake: the batch holds the lifecycle until the label is set.
  Probe& AddProbe(GameObject& object, std::string label) {
    // The batch ends when this function returns, so on an active object Awake and OnEnable have
    // already run by the time the caller gets the probe.
    World::ActivationBatch batch(world);
    auto& probe = object.AddComponent<Probe>();
    probe.label = std::move(label);
    return probe;
  }
  World world;
};

TEST_F(WorldTest, OneFrameRunsCallbacksInOrder) {
  world.SetFixedDeltaTime(0.02f);
  GameObject& object = world.CreateGameObject("a");
  AddProbe(object, "a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  journal.clear();
  // Start is held back from creation to the first frame, where it comes before the fixed step.
  // This frame uses up exactly one step of 0.02.
  world.Frame(0.02f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  journal.clear();
  world.Frame(0.01f);  // not enough game time for a fixed step
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
  journal.clear();
  world.Frame(0.05f);  // 0.01 left over + 0.05: three steps
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 3);
}

TEST_F(WorldTest, ExecutionOrderDecidesAwakeAcrossObjects) {
  // Lower values run first. The -100 must beat creation order, since the Late object is made
  // first.
  TypeOf<Early>().executionOrder = -100;
  TypeOf<Late>().executionOrder = 0;
  {
    // Without the batch, the late probe would awake as soon as it was added, before the early one
    // existed and while its label was still the default.
    World::ActivationBatch batch(world);
    world.CreateGameObject("first").AddComponent<Late>().label = "late";
    world.CreateGameObject("second").AddComponent<Early>().label = "early";
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"early.Awake", "early.OnEnable", "late.Awake", "late.OnEnable"}));
  journal.clear();
  // This is too short for a fixed step, so no FixedUpdate entries appear between Start and Update.
  world.Frame(0.001f);
  EXPECT_EQ(journal, (std::vector<std::string>{"early.Start", "late.Start", "early.Update", "late.Update",
                                               "early.LateUpdate", "late.LateUpdate"}));
  // The setting belongs to the type and would carry over into later tests.
  TypeOf<Early>().executionOrder = 0;
}

TEST_F(WorldTest, ActivationThroughTheHierarchy) {
  GameObject& parent = world.CreateGameObject("parent");
  GameObject& child = world.CreateGameObject("child", &parent.transform());
  parent.SetActive(false);
  AddProbe(child, "child");
  EXPECT_TRUE(journal.empty()) << "an inactive object is not awoken";
  EXPECT_FALSE(child.activeInHierarchy());

  // Awake was withheld while the parent was off and is made up for now, followed by OnEnable.
  parent.SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  journal.clear();

  // The only entry comes from this call. With its own flag off, the child notices neither of the
  // parent's switches.
  child.SetActive(false);
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"child.OnDisable"})) << "child stays off by its own flag";
  journal.clear();

  // Awake is not repeated on a later activation; only OnEnable runs again. Switching the component
  // itself gives the same pair of callbacks as switching its object.
  child.SetActive(true);
  child.GetComponent<Probe>()->SetEnabled(false);
  child.GetComponent<Probe>()->SetEnabled(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"child.OnEnable", "child.OnDisable", "child.OnEnable"}));
}

TEST_F(WorldTest, StartRunsBeforeTheFirstUpdateOfLateObjects) {
  GameObject& spawner = world.CreateGameObject("spawner");
  AddProbe(spawner, "spawner");
  world.Frame(0.001f);
  journal.clear();
  GameObject& late = world.CreateGameObject("late");
  AddProbe(late, "late");
  // The newcomer's Start runs ahead of every Update in the frame, even that of the older spawner.
  world.Frame(0.001f);
  EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "spawner.Update",
                                               "late.Update", "spawner.LateUpdate", "late.LateUpdate"}));
}

TEST_F(WorldTest, DestructionIsDeferredAndReferencesEmptyAfterwards) {
  GameObject& parent = world.CreateGameObject("parent");
  GameObject& child = world.CreateGameObject("child", &parent.transform());
  AddProbe(parent, "parent");
  AddProbe(child, "child");
  world.Frame(0.001f);
  journal.clear();

  Ref<GameObject> parentRef = parent;
  Ref<Probe> childProbe = child.GetComponent<Probe>();
  // Destroy only marks the tree. Both objects still get Update and LateUpdate in the coming frame,
  // then OnDisable goes parent first and OnDestroy child first.
  world.Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  world.Frame(0.001f);
  EXPECT_FALSE(parentRef);
  // The child was never named in the Destroy call; it goes with its parent, and references to its
  // components empty too.
  EXPECT_FALSE(childProbe);
  EXPECT_TRUE(childProbe == nullptr);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"parent.Update", "child.Update", "parent.LateUpdate", "child.LateUpdate",
                                      "parent.OnDisable", "child.OnDisable", "child.OnDestroy", "parent.OnDestroy"}));
}

TEST_F(WorldTest, StaleHandlesStayEmptyWhenSlotsAreReused) {
  std::vector<Ref<GameObject>> stale;
  // Making and destroying four objects in three rounds lets storage be reused, and leaves 12
  // handles that must not come to point at a newer object.
  for (int round = 0; round < 3; ++round) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 4; ++i) made.push_back(&world.CreateGameObject("o" + std::to_string(i)));
    for (GameObject* object : made) {
      // The handle is taken first, because the object is gone once DestroyImmediate returns.
      stale.emplace_back(*object);
      world.DestroyImmediate(*object);
    }
  }
  GameObject& fresh = world.CreateGameObject("fresh");
  for (const Ref<GameObject>& ref : stale) EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(Ref<GameObject>(fresh).Get(), &fresh);
}

TEST_F(WorldTest, DestroyingAComponentKeepsTheObject) {
  GameObject& object = world.CreateGameObject("o");
  Probe& probe = AddProbe(object, "p");
  world.Frame(0.001f);
  world.Destroy(probe);
  EXPECT_EQ(object.GetComponent<Probe>(), nullptr) << "a component marked for destruction is no longer found";
  world.Frame(0.001f);
  // What remains is the transform, which comes with the object and cannot be destroyed alone: the
  // attempt below only logs an error.
  EXPECT_EQ(object.components().size(), 1u);
  LogCapture log;
  world.Destroy(object.transform());
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(WorldTest, InstantiateClonesTreeAndRemapsInnerReferences) {
  GameObject& outside = world.CreateGameObject("outside");
  GameObject& original = world.CreateTemplate("Runner");
  original.SetTag("Player");
  GameObject& body = world.CreateGameObject("Body", &original.transform());
  body.transform().SetLocalPosition({0, 1, 0});
  auto& linker = original.AddComponent<Linker>();
  // Three references cover both cases: two point inside the tree being cloned and one points
  // outside it.
  linker.target = body;
  linker.targetTransform = &body.transform();
  auto& outward = body.AddComponent<Linker>();
  outward.target = outside;
  // Must be set before Instantiate, which uses it to redirect the references of the copies. Map
  // takes an id and returns that of the matching copy, or the same id when the target is outside
  // the cloned tree.
  TypeOf<Linker>().remapRefs = [](Component& c, const RefRemapper& map) {
    auto& l = static_cast<Linker&>(c);
    l.target = Ref<GameObject>::FromId(map.Map(l.target.Id()));
    l.targetTransform = Ref<Transform>::FromId(map.Map(l.targetTransform.Id()));
  };
  EXPECT_EQ(world.Find("Runner"), nullptr) << "templates are not scene objects";

  GameObject& holder = world.CreateGameObject("holder");
  GameObject& clone = world.Instantiate(original, {5, 0, 2}, Quaternion::Identity(), &holder.transform());
  EXPECT_EQ(clone.name(), "Runner(Clone)");
  EXPECT_EQ(clone.tag(), "Player");
  ASSERT_EQ(clone.transform().childCount(), 1);
  GameObject& clonedBody = clone.transform().GetChild(0)->gameObject();
  EXPECT_EQ(clonedBody.name(), "Body");
  // The holder is at the origin, so the clone's {5, 0, 2} plus the body's local {0, 1, 0} gives
  // {5, 1, 2}.
  EXPECT_EQ(clonedBody.transform().position(), (Vector3{5, 1, 2}));
  auto* clonedLinker = clone.GetComponent<Linker>();
  EXPECT_EQ(clonedLinker->target.Get(), &clonedBody);
  EXPECT_EQ(clonedLinker->targetTransform.Get(), &clonedBody.transform());
  EXPECT_EQ(clonedBody.GetComponent<Linker>()->target.Get(), &outside) << "outside references stay";
  // The copy of an inactive template comes out active, while the template itself stays off.
  EXPECT_TRUE(clone.activeInHierarchy());
  EXPECT_FALSE(original.activeInHierarchy());
  // The hook is held by the type, not by this world, so it is removed for the tests that follow.
  TypeOf<Linker>().remapRefs = nullptr;
}

TEST_F(WorldTest, FindSeesActiveObjectsOnly) {
  GameObject& ground = world.CreateGameObject("Ground");
  GameObject& hole = world.CreateGameObject("Hole");
  GameObject& trigger = world.CreateGameObject("Trigger", &hole.transform());
  trigger.SetTag("GOLD");
  EXPECT_EQ(world.Find("Ground"), &ground);
  EXPECT_EQ(world.Find("Trigger"), &trigger);
  // A plain name also finds nested objects; a path spells out the parents.
  EXPECT_EQ(world.Find("Hole/Trigger"), &trigger);
  EXPECT_EQ(world.FindWithTag("GOLD"), &trigger);
  // The trigger's own flag stays on. It drops out of name and tag searches because its parent is
  // off.
  hole.SetActive(false);
  EXPECT_EQ(world.Find("Hole/Trigger"), nullptr);
  EXPECT_EQ(world.FindWithTag("GOLD"), nullptr);
  EXPECT_TRUE(world.FindGameObjectsWithTag("GOLD").empty());
}

TEST_F(WorldTest, HierarchyChangesDuringCallbacksAreSafe) {
  // A behaviour that destroys and spawns objects from Update and OnDestroy.
  struct Churn : Behaviour {
    // Each object makes one successor and marks itself for destruction, so the number of roots
    // stays at one from frame to frame. If the newcomer were updated in the same frame, the chain
    // would not end.
    void Update() override {
      GameObject& spawned = world().CreateGameObject("spawned");
      spawned.AddComponent<Churn>();
      world().Destroy(gameObject());
    }
  };
  world.CreateGameObject("seed").AddComponent<Churn>();
  for (int i = 0; i < 10; ++i) world.Frame(0.016f);
  EXPECT_EQ(world.Roots().size(), 1u);
  EXPECT_EQ(world.Roots()[0]->name(), "spawned");
}

TEST_F(WorldTest, SceneUnloadKeepsSurvivors) {
  GameObject& music = world.CreateGameObject("Music");
  world.DontDestroyOnLoad(music);
  GameObject& level = world.CreateGameObject("Level");
  AddProbe(level, "level");
  Ref<GameObject> levelRef = level;
  // Unlike Destroy, this takes effect at once: the reference is empty with no frame in between.
  world.UnloadSceneObjects();
  EXPECT_FALSE(levelRef);
  ASSERT_EQ(world.Roots().size(), 1u);
  EXPECT_EQ(world.Roots()[0], &music);
  EXPECT_EQ(journal.back(), "level.OnDestroy");
}

TEST_F(WorldTest, TimeScaleAndFixedSteps) {
  struct StepCounter : Behaviour {
    int steps = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
      ++steps;
      // During a fixed step, deltaTime reads the step length and not the frame's 1/60.
      seenDelta = worldTime().deltaTime;
    }
  };
  auto& counter = world.CreateGameObject("c").AddComponent<StepCounter>();
  // Sixty frames of 1/60 make one second, which holds 50 steps of 0.02.
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_EQ(counter.steps, 50);
  EXPECT_FLOAT_EQ(counter.seenDelta, 0.02f);
  EXPECT_NEAR(world.time().time, 1.0, 1e-5);

  // A scale of zero stops game time and fixed steps. Unscaled time goes on, but the long frame
  // adds only maximumDeltaTime to it.
  world.SetTimeScale(0.0f);
  world.Frame(0.5f);
  EXPECT_EQ(counter.steps, 50);
  EXPECT_NEAR(world.time().time, 1.0, 1e-5);
  EXPECT_NEAR(world.time().unscaledTime, 1.0 + world.time().maximumDeltaTime, 1e-5);
}

}  // namespace
}  // namespace sk
