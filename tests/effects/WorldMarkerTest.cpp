/*
 * Checks that a UI marker follows a world object as the camera sees it. The fixture sets up
 * camera, canvas, boss and marker; the tests move the boss or the camera, run frames, and measure
 * with Miss how far the marker is from the boss's projected point. They cover both the lag while
 * the target moves and the quiet state after arrival, as well as a target or camera that gives no
 * usable point.
 */
#include <gtest/gtest.h>

#include "effects/CanvasMotion.h"
#include "effects/WorldMarker.h"
#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/WorldToCanvas.h"

namespace sk {
namespace {

// A camera above and behind the origin, a portrait canvas, a boss to follow and its marker.
class WorldMarkerTest : public ::testing::Test {
 protected:
  WorldMarkerTest() {
    GameObject& eye = world.CreateGameObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({0, 10, -10});
    eye.transform().LookAt({0, 0, 0});
    camera = &eye.AddComponent<Camera>();
    GameObject& ui = world.CreateGameObject("UI");
    canvas = &ui.AddComponent<Canvas>();
    ui.AddComponent<RectTransform>();
    boss = &world.CreateGameObject("Boss").transform();
    GameObject& marker = world.CreateGameObject("BossMarker", &ui.transform());
    rect = &marker.AddComponent<RectTransform>();
    follow = &marker.AddComponent<WorldMarker>();
    follow->Object = *boss;
  }

  // Canvas-pixel distance from the marker to where the boss shows.
  float Miss() {
    // The projected point is dereferenced directly, so the boss must be in front of the camera
    // when this is called; the behind-the-camera test compares positions instead.
    const Vector2 want = *WorldToCanvasPoint(*camera, *canvas, boss->position());
    return (PivotOnCanvas(*rect) - want).Magnitude();
  }
  std::size_t ActiveTweens() { return world.Service<Tweens>().manager().ActiveCount(); }

  World world;
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
  Transform* boss = nullptr;
  RectTransform* rect = nullptr;
  WorldMarker* follow = nullptr;
};

TEST_F(WorldMarkerTest, TrailsAMovingObjectAndStopsTweeningOnceArrived) {
  boss->SetPosition({3, 0, 2});
  for (int i = 0; i < 10; ++i) world.Frame(0.02f);
  EXPECT_EQ(follow->cam.Get(), camera) << "the main camera, taken at start";
  // The boss moves 0.1 units a frame, from x = 3 to -2 over one second, so the marker is chasing a
  // target that changes every frame.
  for (int i = 0; i < 50; ++i) {
    boss->Translate({-0.1f, 0, 0}, Space::World);
    world.Frame(0.02f);
  }
  EXPECT_GT(Miss(), 1.0f) << "it trails rather than jumps";
  EXPECT_LT(Miss(), 200.0f);

  for (int i = 0; i < 15; ++i) world.Frame(0.02f);
  EXPECT_LT(Miss(), 0.01f);
  // The marker must not keep starting tweens towards a point it has already reached, which would
  // be wasted work in every frame.
  for (int i = 0; i < 50; ++i) {
    world.Frame(0.02f);
    ASSERT_EQ(ActiveTweens(), 0u) << "frame " << i << " after arriving";
  }
}

TEST_F(WorldMarkerTest, FollowsOnScreenWhenTheCameraMoves) {
  boss->SetPosition({0, 0, 0});
  for (int i = 0; i < 20; ++i) world.Frame(0.02f);
  const float before = PivotOnCanvas(*rect).x;
  // The boss does not move here, so a marker that watched its world position instead of its canvas
  // point would miss the change.
  camera->transform().Translate({4, 0, 0}, Space::World);
  for (int i = 0; i < 20; ++i) world.Frame(0.02f);
  EXPECT_LT(PivotOnCanvas(*rect).x, before - 100.0f) << "the camera went right, so the boss shows further left";
  EXPECT_LT(Miss(), 0.01f);
}

TEST_F(WorldMarkerTest, BehindTheCameraTheMarkerStaysPut) {
  for (int i = 0; i < 20; ++i) world.Frame(0.02f);
  const Vector2 held = rect->anchoredPosition;
  // From the camera this is the offset (0, 10, -20). Its dot product with the view direction (0,
  // -1, 1) is -30, and a negative value means behind.
  boss->SetPosition({0, 20, -30});
  for (int i = 0; i < 10; ++i) world.Frame(0.02f);
  EXPECT_EQ(rect->anchoredPosition, held);
}

TEST_F(WorldMarkerTest, WithoutACameraItSaysSoOnce) {
  LogCapture log;
  // Switched off before the first frame, so the marker finds no camera when it starts. Ten frames
  // must then give one error, not ten.
  camera->gameObject().SetActive(false);
  for (int i = 0; i < 10; ++i) world.Frame(0.02f);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(log.Contains("BossMarker': needs a main camera"));
}

}  // namespace
}  // namespace sk
