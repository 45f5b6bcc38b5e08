#include <gtest/gtest.h>

#include <cmath>

#include "../stage/GameTestWorld.h"
#include "crowd/CrowdMember.h"
#include "hole/GroundCutter.h"
#include "hole/HoleStats.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/math/Bounds.h"
#include "platform/core/math/Plane.h"
#include "platform/physics/Collider.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The shipped game scene on the first stage, its start screen gone: the match view a player
// steers by.
class ShippedMatchViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetInfoEnabled(false);
    ASSERT_TRUE(game.LoadShippedGame());
    world().Frame(kFrame);
    ASSERT_TRUE(GameManager::instance && GameManager::instance->_hideUI);
    GameManager::instance->_hideUI->SetActive(false);
    // Once the view has come down from the start screen's overview to the near follow view.
    Run(150);
    ASSERT_FALSE(world().Service<CameraRig>().IsBlending());
    camera = Camera::main(world());
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(GroundCutter::instance && HoleStats::instance && LevelManager::instance);
  }
  void TearDown() override { Log::SetInfoEnabled(true); }

  World& world() { return game.world(); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world().Frame(kFrame);
  }

  // The opening's radius in the picture, as a share of the picture's width.
  float OpeningShareOfWidth() const {
    const Vector3 centre = HoleStats::instance->transform().position();
    const float radius = GroundCutter::instance->OpeningRadius();
    const Vector3 middle = camera->WorldToScreenPoint(centre);
    const Vector3 edge = camera->WorldToScreenPoint(centre + Vector3{radius, 0.0f, 0.0f});
    EXPECT_GT(middle.z, 0.0f) << "the opening is in front of the camera";
    return std::fabs(edge.x - middle.x) / static_cast<float>(camera->pixelWidth);
  }

  int CrowdInView() const {
    Plane planes[6];
    camera->CalculateFrustumPlanes(planes);
    int in = 0;
    for (const CrowdMember* member : LevelManager::instance->Holder->GetComponentsInChildren<CrowdMember>())
      if (const Collider* body = member->gameObject().GetComponent<Collider>())
        in += TestPlanesAABB(planes, body->bounds());
    return in;
  }

  float CameraDistance() const {
    return Vector3::Distance(camera->transform().position(), HoleStats::instance->transform().position());
  }

  test::GameTestWorld game;
  Camera* camera = nullptr;
};

TEST_F(ShippedMatchViewTest, AtTheStartTheOpeningIsAModestPartOfThePictureAndTheCrowdIsInView) {
  // A player has to see where to steer: the opening leaves room round it, and some of the
  // stage's crowd stands in the picture.
  const float share = OpeningShareOfWidth();
  EXPECT_GT(share, 0.05f);
  EXPECT_LT(share, 0.2f);
  EXPECT_GE(CrowdInView(), 1) << "of " << LevelManager::instance->Holder->transform().childCount();

  // And the view pulls back as the hole grows.
  const float before = CameraDistance();
  HoleStats& stats = *HoleStats::instance;
  for (int level = 0; level < 3; ++level) {
    stats.currentExp = stats.maxExp;
    world().Frame(kFrame);
  }
  Run(180);
  EXPECT_EQ(stats._level, 4);
  EXPECT_GT(CameraDistance(), before * 1.5f);
  EXPECT_GT(OpeningShareOfWidth(), 0.03f) << "the grown opening stays easy to see";
}

}  // namespace
}  // namespace sk
