/*
 * Checks how the rig service picks a live virtual camera, blends between views and places the main
 * camera. Tests create views in a World, change their fields, step time with World::Frame and then
 * read the transform of the tagged camera object, so a frame has to pass before a change can show.
 * The fixture supplies that world and camera, while the damping and noise checks build worlds of
 * their own because they compare separate runs from a fresh start. Poses that should land on a
 * view are compared with ==, and those that depend on easing or noise get bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace sk {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Frames of 1/8 s: a binary fraction, so that elapsed time adds up exactly.
constexpr float kFrame = 0.125f;

// GoogleTest builds a new fixture for each test, so views, priorities and the blend time set in
// one test cannot leak into the next.
class CameraRigTest : public ::testing::Test {
 protected:
  CameraRigTest() { cameraObject.SetTag("MainCamera"); }

  // Position, priority and lens are all set before the caller runs a frame, so the rig first sees
  // the view fully set up. The returned reference belongs to the world and dangles once the view's
  // object has been destroyed.
  VirtualCamera& AddView(const std::string& name, int priority, Vector3 position, float fieldOfView = 60.0f) {
    GameObject& object = world.CreateGameObject(name);
    object.transform().SetPosition(position);
    VirtualCamera& view = object.AddComponent<VirtualCamera>();
    view.priority = priority;
    view.fieldOfView = fieldOfView;
    return view;
  }
  Transform& AddTarget(Vector3 position) {
    Transform& target = world.CreateGameObject("Target").transform();
    target.SetPosition(position);
    return target;
  }
  // Reads the main camera's own transform, not that of a view, so it shows what the rig wrote in
  // the last frame.
  Vector3 Shown() const { return cameraObject.transform().position(); }
  CameraRig& rig() { return world.Service<CameraRig>(); }

  // These three initialise in declaration order and each uses the one before it, so the order must
  // stay. The constructor body runs after them, which is why it can already tag the camera object.
  World world;
  GameObject& cameraObject = world.CreateGameObject("Main Camera");
  Camera& camera = cameraObject.AddComponent<Camera>();
};

// A zero blend time makes each switch a cut, so the position can be compared straight after a
// single frame.
TEST_F(CameraRigTest, LiveIsTheEnabledViewOfHighestPriority) {
  rig().SetBlendTime(0.0f);
  VirtualCamera& low = AddView("low", 5, {1, 0, 0});
  VirtualCamera& high = AddView("high", 20, {2, 0, 0});
  VirtualCamera& middle = AddView("middle", 10, {3, 0, 0});
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &high);
  EXPECT_EQ(Shown(), (Vector3{2, 0, 0}));

  // With 20 out of the running, the choice is between 10 and 5. Deactivating the middle view's
  // whole object next must rule it out just as disabling the component does.
  high.SetEnabled(false);
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &middle);
  EXPECT_EQ(Shown(), (Vector3{3, 0, 0}));

  middle.gameObject().SetActive(false);
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &low);

  high.SetEnabled(true);
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &high);

  // Priority is read every frame, not only when a view is enabled.
  low.priority = 30;
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &low);

  // Destruction takes effect at the end of a frame, so the first frame may still count the view
  // with priority 30. The second has to choose among the rest, where 20 wins because the middle
  // view's object is still inactive.
  world.Destroy(low.gameObject());
  world.Frame(kFrame);
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &high);
}

TEST_F(CameraRigTest, TiesGoToTheMostRecentlyEnabled) {
  VirtualCamera& first = AddView("first", 10, {1, 0, 0});
  VirtualCamera& second = AddView("second", 10, {2, 0, 0});
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &second);
  // Off and on again without a frame in between must still count as a fresh enable, which moves
  // this view ahead of the other one of equal priority.
  first.SetEnabled(false);
  first.SetEnabled(true);
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &first);
}

TEST_F(CameraRigTest, WithoutViewsTheCameraStaysWhereItIs) {
  cameraObject.transform().SetPosition({7, 8, 9});
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), nullptr);
  EXPECT_FALSE(rig().IsBlending());
  EXPECT_EQ(Shown(), (Vector3{7, 8, 9}));
}

// Picking a view and moving the camera are separate steps: with no camera tagged, the pick still
// happens, but the untagged camera stays at the origin and not at {1, 2, 3}.
TEST_F(CameraRigTest, WithoutMainCameraTheRigStillPicks) {
  cameraObject.SetTag("Untagged");
  VirtualCamera& view = AddView("view", 10, {1, 2, 3});
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &view);
  EXPECT_EQ(Shown(), Vector3::Zero());
}

TEST_F(CameraRigTest, BlendGoesSmoothlyAndEndsExactlyOnTheNewView) {
  rig().SetBlendTime(1.0f);
  VirtualCamera& from = AddView("from", 10, {0, 0, 0}, 40.0f);
  from.transform().SetRotation(Quaternion::Euler(0, 0, 0));
  world.Frame(kFrame);
  EXPECT_FALSE(rig().IsBlending()) << "the first view is a cut";

  VirtualCamera& to = AddView("to", 20, {8, 0, 0}, 80.0f);
  to.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  std::vector<Vector3> path;
  // Eight frames of 1/8 s make up the whole 1 s blend. The frame that notices the new view already
  // advances it, so the blend is still running after frames 0 to 6 and is over after frame 7.
  for (int i = 0; i < 8; ++i) {
    world.Frame(kFrame);
    path.push_back(Shown());
    if (i < 7) {
      EXPECT_TRUE(rig().IsBlending()) << "frame " << i;
    }
  }
  EXPECT_FALSE(rig().IsBlending());
  EXPECT_EQ(rig().LiveCamera(), &to);
  EXPECT_EQ(path.back(), (Vector3{8, 0, 0}));
  EXPECT_EQ(cameraObject.transform().rotation(), Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(camera.fieldOfView, 80.0f);

  // Ease in-out: halfway in time is halfway in space; steps grow, then shrink, never jump.
  EXPECT_NEAR(path[3].x, 4.0f, 1e-4f);
  // The old view stands at x = 0, so the first step is measured from there. Each step must be
  // positive, which rules out both a pause and a move backwards.
  float previous = 0.0f, largest = 0.0f;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const float step = path[i].x - previous;
    EXPECT_GT(step, 0.0f) << "frame " << i;
    largest = std::max(largest, step);
    previous = path[i].x;
  }
  // The mean step is 8 units over 8 frames, so 1. A cosine ease peaks at pi/2, about 1.571 times
  // the mean, and 1.6 leaves a little room above that.
  EXPECT_LT(largest, 8.0f / 8.0f * 1.6f) << "at most pi/2 times the mean step";
  // A linear blend would give exactly 1 after the first frame and 7 after the seventh, so these
  // two bounds fail unless the motion really eases at both ends.
  EXPECT_LT(path[0].x, 1.0f);
  EXPECT_GT(path[6].x, 7.0f);
}

TEST_F(CameraRigTest, ZeroBlendTimeCuts) {
  rig().SetBlendTime(0.0f);
  // The very first view is a cut whatever the blend time, so a second view is needed for the zero
  // to make a difference.
  AddView("from", 10, {0, 0, 0});
  world.Frame(kFrame);
  AddView("to", 20, {8, 0, 0});
  world.Frame(kFrame);
  EXPECT_FALSE(rig().IsBlending());
  EXPECT_EQ(Shown(), (Vector3{8, 0, 0}));
}

TEST_F(CameraRigTest, NegativeBlendTimeLogsAndCuts) {
  // The capture has to exist before the call whose error it counts.
  LogCapture log;
  rig().SetBlendTime(-1.0f);
  EXPECT_EQ(rig().BlendTime(), 0.0f);
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(CameraRigTest, SwitchingBackMidBlendDoesNotJump) {
  rig().SetBlendTime(1.0f);
  VirtualCamera& from = AddView("from", 10, {0, 0, 0});
  world.Frame(kFrame);
  VirtualCamera& to = AddView("to", 20, {8, 0, 0});
  for (int i = 0; i < 4; ++i) world.Frame(kFrame);
  const Vector3 midway = Shown();
  ASSERT_NEAR(midway.x, 4.0f, 1e-4f);

  // The live view goes away halfway, at x = 4, so the rig has to return to the older one. The new
  // blend runs from 4 back to 0, where a linear first step would be 4 / 8 = 0.5; easing in keeps
  // it below that.
  to.SetEnabled(false);
  world.Frame(kFrame);
  EXPECT_EQ(rig().LiveCamera(), &from);
  EXPECT_TRUE(rig().IsBlending());
  EXPECT_LT(std::fabs(Shown().x - midway.x), 0.5f) << "starts where the view was, not at the old view";
  // One frame of the return blend has already run, so seven more complete its 1 s.
  for (int i = 0; i < 7; ++i) world.Frame(kFrame);
  EXPECT_EQ(Shown(), Vector3::Zero());
}

TEST_F(CameraRigTest, BlendFromADestroyedViewStartsWhereItWas) {
  rig().SetBlendTime(1.0f);
  VirtualCamera& from = AddView("from", 10, {0, 0, 0});
  // The lower priority keeps this view waiting until the other is gone, so it is the destruction
  // itself that starts the blend.
  AddView("to", 5, {8, 0, 0});
  world.Frame(kFrame);
  world.Destroy(from.gameObject());
  world.Frame(kFrame);  // the destruction happens at the end of this frame
  world.Frame(kFrame);
  EXPECT_TRUE(rig().IsBlending());
  // After one eighth of the blend, x lies between the destroyed view's 0 and the linear step of 1.
  // A cut to the new view would show 8.
  EXPECT_GT(Shown().x, 0.0f);
  EXPECT_LT(Shown().x, 1.0f);
}

TEST_F(CameraRigTest, FollowPlacesTheViewAtTargetPlusWorldOffset) {
  Transform& target = AddTarget({3, 0, 4});
  target.SetRotation(Quaternion::Euler(0, 90, 0));  // the offset does not turn with the target
  // The view's own position is far off on purpose: following must replace it, in the view's
  // transform as well as in the camera's.
  VirtualCamera& view = AddView("follow", 10, {100, 100, 100});
  view.follow = &target;
  view.followOffset = {0, 2, -5};
  world.Frame(kFrame);
  // {3, 0, 4} + {0, 2, -5} = {3, 2, -1}. If the offset turned with the target's 90 degree yaw, the
  // result would be {-2, 2, 4}.
  EXPECT_EQ(Shown(), (Vector3{3, 2, -1}));
  EXPECT_EQ(view.transform().position(), (Vector3{3, 2, -1}));

  // Written every frame by game code, picked up in the same frame.
  target.SetPosition({0, 0, 10});
  view.followOffset.y = 6;
  world.Frame(kFrame);
  EXPECT_EQ(Shown(), (Vector3{0, 6, 5}));

  // The scene's scale of the offset's units.
  view.offsetScale = 3;
  world.Frame(kFrame);
  // The scale multiplies the offset only, not the target's position: {0, 0, 10} + 3 * {0, 6, -5} =
  // {0, 18, -5}.
  EXPECT_EQ(Shown(), (Vector3{0, 18, -5}));
}

TEST_F(CameraRigTest, DampingCatchesUpIndependentlyOfTheFrameRate) {
  // Runs one second of following at the given frame length and returns the camera's x after each
  // frame. The locals hide the fixture's world and camera, so the two runs share nothing. Only
  // EXPECT checks fit here, since ASSERT needs a function that returns void.
  auto run = [](float frame) {
    World world;
    GameObject& cameraObject = world.CreateGameObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>();
    Transform& target = world.CreateGameObject("Target").transform();
    VirtualCamera& view = world.CreateGameObject("view").AddComponent<VirtualCamera>();
    view.follow = &target;
    view.followOffset = {0, 0, 0};
    view.damping = 1.0f;
    world.Frame(frame);
    EXPECT_EQ(cameraObject.transform().position(), Vector3::Zero()) << "the first placement is not damped";
    target.SetPosition({10, 0, 0});
    std::vector<float> xs;
    // Gives 8 frames at 1/8 s and 64 at 1/64 s. Both lengths are binary fractions, so each run
    // covers exactly one second.
    for (int i = 0; i < static_cast<int>(std::lround(1.0f / frame)); ++i) {
      world.Frame(frame);
      xs.push_back(cameraObject.transform().position().x);
    }
    return xs;
  };
  const std::vector<float> coarse = run(0.125f);
  const std::vector<float> fine = run(1.0f / 64.0f);
  EXPECT_GT(coarse.front(), 0.0f);
  EXPECT_LT(coarse.front(), 10.0f);
  for (std::size_t i = 1; i < coarse.size(); ++i) EXPECT_GT(coarse[i], coarse[i - 1]);
  // The gap is 10, so 1% of it is 0.1 and x ends near 9.9. A decay that leaves 0.01^(1/8), about
  // 0.562, of the gap per coarse frame reaches the same value as one that leaves 0.01^(1/64) per
  // fine frame.
  EXPECT_NEAR(coarse.back(), 9.9f, 1e-3f) << "1% of the jump left after `damping` seconds";
  EXPECT_NEAR(fine.back(), coarse.back(), 1e-3f);
}

TEST_F(CameraRigTest, LookAtAimsAtTheTargetElseKeepsOwnRotation) {
  Transform& target = AddTarget({0, 0, 0});
  VirtualCamera& view = AddView("view", 10, {0, 10, -10});
  view.transform().SetRotation(Quaternion::Euler(0, 45, 0));
  world.Frame(kFrame);
  EXPECT_EQ(cameraObject.transform().rotation(), Quaternion::Euler(0, 45, 0));

  // From {0, 10, -10} to the origin the direction is {0, -10, 10}, which normalises to the same
  // vector as {0, -1, 1}. The authored 45 degree yaw no longer counts.
  view.lookAt = &target;
  world.Frame(kFrame);
  ExpectNear(cameraObject.transform().forward(), Vector3{0, -1, 1}.Normalized());

  // Aims from the followed position, not from where the view stood before.
  Transform& hole = AddTarget({5, 0, 0});
  view.follow = &hole;
  view.followOffset = {0, 3, 0};
  world.Frame(kFrame);
  // Following puts the view at {5, 3, 0}, so the origin lies along {-5, -3, 0}. Aiming before
  // moving would still give {0, -1, 1}.
  ExpectNear(cameraObject.transform().forward(), Vector3{-5, -3, 0}.Normalized());

  // Aiming ahead of the target, in world units whatever the offset's scale.
  view.lookAt = &hole;
  view.lookAtOffset = {0, 0, 4};
  view.offsetScale = 2;
  world.Frame(kFrame);
  // The follow offset doubles to {0, 6, 0}, but the aim offset stays at 4: from {5, 6, 0} to {5,
  // 0, 4} is {0, -6, 4}. Scaling both would give {0, -6, 8}.
  ExpectNear(cameraObject.transform().position(), Vector3{5, 6, 0});
  ExpectNear(cameraObject.transform().forward(), Vector3{0, -6, 4}.Normalized());
}

// The two lists run in parallel, with one entry per frame at the same index.
struct NoiseRun {
  std::vector<Vector3> positions;
  std::vector<Quaternion> rotations;
};

// Makes a new world on each call, so two runs with equal arguments start from the same state and
// can be compared frame by frame.
NoiseRun RunNoise(float amplitudeGain, int frames) {
  World world;
  GameObject& cameraObject = world.CreateGameObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<Camera>();
  GameObject& viewObject = world.CreateGameObject("view");
  viewObject.transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(30, 0, 0));
  VirtualCamera& view = viewObject.AddComponent<VirtualCamera>();
  view.noise.amplitudeGain = amplitudeGain;
  NoiseRun run;
  for (int i = 0; i < frames; ++i) {
    world.Frame(1.0f / 60.0f);
    run.positions.push_back(cameraObject.transform().position());
    run.rotations.push_back(cameraObject.transform().rotation());
  }
  return run;
}

TEST(CameraRigNoiseTest, ZeroAmplitudeIsExactlyStill) {
  const NoiseRun run = RunNoise(0.0f, 120);
  const Quaternion authored = Quaternion::Euler(30, 0, 0);
  for (std::size_t i = 0; i < run.positions.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(run.positions[i], (Vector3{1, 2, 3}));
    // Bit for bit: Quaternion's == allows a small angle.
    const Quaternion q = run.rotations[i];
    EXPECT_TRUE(q.x == authored.x && q.y == authored.y && q.z == authored.z && q.w == authored.w);
  }
}

TEST(CameraRigNoiseTest, AmplitudeShakesSmoothlyWithinBoundsAndRepeatably) {
  const NoiseRun run = RunNoise(2.0f, 180);
  const VirtualCamera::Noise defaults;
  // Each axis may move by gain times amplitude, so the farthest point is the corner of a cube,
  // sqrt(3) times that from its centre. The rotation bound is built the same way, plus a small
  // margin for rounding.
  const float reach = 2.0f * defaults.positionAmplitude * std::sqrt(3.0f);
  const float turnReach = 2.0f * defaults.rotationAmplitude * std::sqrt(3.0f) + 1e-3f;
  float moved = 0.0f;
  for (std::size_t i = 0; i < run.positions.size(); ++i) {
    const float offset = Vector3::Distance(run.positions[i], {1, 2, 3});
    EXPECT_LE(offset, reach + 1e-5f);
    moved = std::max(moved, offset);
    EXPECT_LE(Quaternion::Angle(run.rotations[i], Quaternion::Euler(30, 0, 0)), turnReach);
    if (i > 0) {
      // Smooth: one 60 Hz frame moves the camera by a small part of the shake's reach.
      EXPECT_LT(Vector3::Distance(run.positions[i], run.positions[i - 1]), reach * 0.4f) << "frame " << i;
    }
  }
  // Without this lower bound, a shake that never moved the camera would pass all the checks in the
  // loop.
  EXPECT_GT(moved, reach * 0.1f);

  const NoiseRun again = RunNoise(2.0f, 180);
  EXPECT_EQ(again.positions, run.positions);
  EXPECT_EQ(again.rotations, run.rotations);
}

}  // namespace
}  // namespace sk
