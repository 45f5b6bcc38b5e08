/*
 * Checks the Camera component's projection maths, its frustum planes, the lookup of the main
 * camera and the fallback for unusable lens values. The fixture fixes a lens and target size whose
 * results can be worked out by hand, and tests move the camera and compare points, rays or boxes
 * with those numbers. Matrices are derived from the camera's public fields and its object's
 * transform, so a test sets those first and queries afterwards, without running a frame.
 */
#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/core/math/Bounds.h"

namespace sk {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// A 90 degree vertical view onto a 1000 x 2000 target: at depth d the view is d high each way
// from the centre and d / 2 wide each way.
class CameraTest : public ::testing::Test {
 protected:
  // With 1000 x 2000 pixels the aspect is 0.5, and at 90 degrees the half height equals the depth
  // because tan(45) is 1. The expected values in the tests below rest on these numbers, so a
  // change here means working them out again.
  CameraTest() {
    object.SetTag("MainCamera");
    camera.fieldOfView = 90.0f;
    camera.nearClipPlane = 1.0f;
    camera.farClipPlane = 100.0f;
    camera.pixelWidth = 1000;
    camera.pixelHeight = 2000;
  }
  void Place(Vector3 position, Vector3 euler) {
    object.transform().SetPositionAndRotation(position, Quaternion::Euler(euler));
  }

  // The object is created in the world and the camera on the object, so these must stay in this
  // order.
  World world;
  GameObject& object = world.CreateGameObject("Main Camera");
  Camera& camera = object.AddComponent<Camera>();
};

// `position` and `euler` place the camera, `world` is the point to project, and `screen` holds the
// expected pixel in x and y with the depth along the view in z.
struct ScreenCase {
  const char* what;
  Vector3 position;
  Vector3 euler;
  Vector3 world;
  Vector3 screen;
};

TEST_F(CameraTest, WorldToScreenPointOfKnownPoints) {
  // Pixels count from the bottom-left corner. For {0, 1, 2} the view is 2 high each way, so y = 1
  // is half of that: 1000 + 0.5 * 1000 = 1500. A point behind the camera keeps its negative depth.
  const ScreenCase cases[] = {
      {"centre", {}, {}, {0, 0, 10}, {500, 1000, 10}},
      {"top edge", {}, {}, {0, 10, 10}, {500, 2000, 10}},
      {"right edge", {}, {}, {5, 0, 10}, {1000, 1000, 10}},
      {"bottom-left corner", {}, {}, {-5, -10, 10}, {0, 0, 10}},
      {"halfway up, nearer", {}, {}, {0, 1, 2}, {500, 1500, 2}},
      // Turned to look along +x: the camera's right is then -z.
      {"turned, centre", {1, 2, 3}, {0, 90, 0}, {11, 2, 3}, {500, 1000, 10}},
      {"turned, right edge", {1, 2, 3}, {0, 90, 0}, {11, 2, -2}, {1000, 1000, 10}},
      // Pitched 90 degrees down, as over the ground: screen up is world +z.
      {"looking down, top edge", {0, 10, 0}, {90, 0, 0}, {0, 0, 10}, {500, 2000, 10}},
      {"behind", {}, {}, {0, 0, -3}, {500, 1000, -3}},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.what);
    Place(c.position, c.euler);
    ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 1e-3f);
  }
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAndMapsBack) {
  Place({1, 2, 3}, {20, 30, 0});
  // The centre, two opposite corners and one arbitrary pixel, so that a mistake in scale, sign or
  // axis shows in at least one of them.
  for (Vector3 pixel : {Vector3{500, 1000, 0}, Vector3{0, 0, 0}, Vector3{1000, 2000, 0}, Vector3{123, 1789, 0}}) {
    const Ray ray = camera.ScreenPointToRay(pixel);
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    const Vector3 atOrigin = camera.WorldToScreenPoint(ray.origin);
    EXPECT_NEAR(atOrigin.z, camera.nearClipPlane, 1e-4f);
    // The 40 units run along the ray, not along the view axis, so the depth differs per pixel:
    // about 27.7 at a corner and 41 in the centre. That is why only x and y are compared.
    const Vector3 far = camera.WorldToScreenPoint(ray.GetPoint(40.0f));
    ExpectNear({far.x, far.y, 0}, pixel, 0.05f);
  }
}

struct FrustumCase {
  const char* what;
  Bounds box;
  bool visible;
};

TEST_F(CameraTest, FrustumPlanesSeparateInsideFromOutside) {
  // Turned and moved, so that a wrong view matrix cannot pass by symmetry.
  Place({10, 0, 0}, {0, 90, 0});
  // The camera sits at x = 10 and looks along +x, so the near plane is at x = 11 and the far plane
  // at 110. At x = 30 the view reaches 10 to each side and 20 up. The box at z = -12 ends at
  // -11.5, while even its far face at depth 20.5 allows only 10.25.
  const FrustumCase cases[] = {
      {"inside", Bounds::FromCenterSize({30, 0, 0}, {1, 1, 1}), true},
      {"straddles the near plane", Bounds::FromCenterSize({11, 0, 0}, {1, 0.2f, 0.2f}), true},
      {"straddles the far plane", Bounds::FromCenterSize({110, 0, 0}, {2, 2, 2}), true},
      {"straddles the right side", Bounds::FromCenterSize({30, 0, -10}, {1, 1, 1}), true},
      {"encloses the camera", Bounds::FromCenterSize({10, 0, 0}, {50, 50, 50}), true},
      {"behind", Bounds::FromCenterSize({5, 0, 0}, {1, 1, 1}), false},
      {"before the near plane", Bounds::FromCenterSize({10.5f, 0, 0}, {0.2f, 0.2f, 0.2f}), false},
      {"beyond the far plane", Bounds::FromCenterSize({120, 0, 0}, {2, 2, 2}), false},
      {"off to the right", Bounds::FromCenterSize({30, 0, -12}, {1, 1, 1}), false},
      {"above", Bounds::FromCenterSize({30, 23, 0}, {1, 1, 1}), false},
  };
  Plane planes[6];
  camera.CalculateFrustumPlanes(planes);
  for (const FrustumCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TestPlanesAABB(planes, c.box), c.visible);
  }
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
  EXPECT_EQ(Camera::main(world), &camera);
  // The fixture's camera stays disabled from here on, so each later camera is judged on its own:
  // one lacks the tag, the next qualifies, and deactivating its object rules that one out too.
  camera.SetEnabled(false);
  EXPECT_EQ(Camera::main(world), nullptr);

  GameObject& untagged = world.CreateGameObject("Other");
  untagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), nullptr);

  GameObject& second = world.CreateGameObject("Second");
  second.SetTag("MainCamera");
  Camera& secondCamera = second.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), &secondCamera);
  second.SetActive(false);
  EXPECT_EQ(Camera::main(world), nullptr);
}

TEST_F(CameraTest, UnusableLensFallsBackToDefaultsAndLogsOnce) {
  camera.fieldOfView = 0.0f;
  camera.nearClipPlane = -1.0f;
  camera.farClipPlane = -2.0f;
  LogCapture log;
  // One bad lens value is enough to need a fallback, and here all three are bad. The aspect stays
  // 0.5 because the pixel size is still valid.
  EXPECT_EQ(camera.projectionMatrix(),
            Matrix4x4::Perspective(Camera::kDefaultFieldOfView, 0.5f, Camera::kDefaultNearClipPlane,
                                   Camera::kDefaultFarClipPlane));
  // The result doesn't matter; the second call is there to show that the same bad lens is not
  // logged again.
  camera.projectionMatrix();
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_TRUE(log.Contains("fieldOfView"));

  // With no height to divide by, the aspect falls back to a 1080 x 1920 portrait, and the error
  // count must not grow.
  camera.pixelHeight = 0;
  EXPECT_FLOAT_EQ(camera.aspect(), 1080.0f / 1920.0f);
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
}  // namespace sk
