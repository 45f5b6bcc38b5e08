/*
 * Checks how the camera's views follow the hole by running frames and reading their offsets and
 * which view is enabled. Each offset eases towards its base plus a lift, which raises y by its
 * full amount and moves z back by half of it. The first frame loads the stored lift and settles
 * which view is live, so most cases run one before they change anything. The last suite walks the
 * conditions under which the high view takes over.
 */
#include "HoleStageFixture.h"
#include "crowd/BossStats.h"
#include "platform/camera/CameraRig.h"

namespace sk::test {
namespace {

void ExpectOffset(const VirtualCamera& view, Vector3 expected, float tolerance) {
  EXPECT_NEAR(view.followOffset.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(view.followOffset.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(view.followOffset.z, expected.z, tolerance) << "z";
}

class CameraFollowTest : public HoleStageFixture {};

TEST_F(CameraFollowTest, WithoutAStoredLiftTheViewsSettleAtTheirBaseOffsets) {
  // Both views start away from their bases in y and z, while x is already right. After 600 frames
  // 0.975^600 of the gap is left, about 3e-7, far inside the tolerance.
  nearView->followOffset = {0.25f, 5.0f, 3.0f};
  farView->followOffset = {-0.25f, -2.0f, 4.0f};
  Frames(600);
  EXPECT_EQ(camera->offsetY, 0.0f);
  ExpectOffset(*nearView, {0.25f, 1.3f, -0.5f}, 1e-4f);
  ExpectOffset(*farView, {-0.25f, 3.3f, -1.0f}, 1e-4f);
}

TEST_F(CameraFollowTest, AtSixtyFramesASecondEachFrameClosesTwoAndAHalfPercentOfTheGap) {
  Frames(1);
  // The lift is added after the first frame, which reads the stored one, so the target moves by
  // exactly 1 and the views start from their bases.
  camera->CheckScale(1.0f);
  Frames(1);
  ExpectOffset(*nearView, {0.25f, 1.3f + 0.025f, -0.5f - 0.5f * 0.025f}, 1e-5f);
  ExpectOffset(*farView, {-0.25f, 3.3f + 0.025f, -1.0f - 0.5f * 0.025f}, 1e-5f);
  Frames(1);
  // The gap shrinks by the factor 0.975 each frame: from 1 to 0.975 to 0.950625, which puts y at
  // 1.349375 on its way to 2.3.
  EXPECT_NEAR(nearView->followOffset.y, 2.3f - 0.975f * 0.975f, 1e-5f);
}

TEST_F(CameraFollowTest, CheckScaleAddsToTheStoredLiftWithoutStoringIt) {
  StoredKeys::OffsetY.Set(store(), 0.5f);
  Frames(1);
  EXPECT_EQ(camera->offsetY, 0.5f);
  EXPECT_FLOAT_EQ(camera->CheckScale(0.7f), 1.2f);
  // Each call adds to the running lift and returns the sum: 0.5 + 0.7 = 1.2, then + 0.2 = 1.4. The
  // near view thus ends at y 1.3 + 1.4 and z -0.5 - 0.7.
  EXPECT_FLOAT_EQ(camera->CheckScale(0.2f), 1.4f);
  EXPECT_FLOAT_EQ(camera->offsetY, 1.4f);
  EXPECT_EQ(StoredKeys::OffsetY.Get(store()), 0.5f);
  Frames(600);
  EXPECT_NEAR(nearView->followOffset.y, 2.7f, 1e-4f);
  EXPECT_NEAR(nearView->followOffset.z, -1.2f, 1e-4f);
}

TEST_F(CameraFollowTest, StartKeepsOnlyTheNearViewAndZoomSwitchesTheFarOneInAndOut) {
  Frames(1);
  EXPECT_EQ(camera->ZInoffset.Get(), nearView);
  EXPECT_EQ(camera->ZOutoffset.Get(), farView);
  EXPECT_EQ(camera->BossLanding.Get(), highView);
  EXPECT_FALSE(farView->enabled());
  EXPECT_FALSE(highView->enabled());
  EXPECT_EQ(world().Service<CameraRig>().LiveCamera(), nearView);

  camera->Zoom();
  Frames(1);
  EXPECT_FALSE(camera->ZoomIn);
  EXPECT_EQ(world().Service<CameraRig>().LiveCamera(), farView);
  camera->Zoom();
  Frames(1);
  EXPECT_TRUE(camera->ZoomIn);
  EXPECT_FALSE(farView->enabled());
}

enum class Boss { None, Alive, Dead };

struct HighViewCase {
  const char* name;
  Stage::Kind kind;
  bool bossStage;
  bool crowdLeft;
  Boss boss;
  bool enabled;
};

class CameraFollowHighViewTest : public HoleStageFixture, public ::testing::WithParamInterface<HighViewCase> {};

TEST_P(CameraFollowHighViewTest, HighViewOnlyAfterTheReleaseAgainstALivingBoss) {
  const HighViewCase& c = GetParam();
  PlayStage(c.kind);
  Frames(1);
  game->BOSS = c.bossStage;
  game->changedScene = c.bossStage;
  // An entry left in the eaten list means that the release is still going on, which keeps the high
  // view off.
  if (c.crowdLeft) game->_eatenNPC.emplace_back(world().CreateTemplate("Stroller"));
  if (c.boss != Boss::None) {
    GameObject& boss = world().CreateGameObject("Boss");
    boss.AddComponent<BossStats>().isDead = c.boss == Boss::Dead;
    game->_boss = boss;
  }
  Frames(3);
  EXPECT_EQ(highView->enabled(), c.enabled);
}

// The first row meets every condition, and each other row changes just one of them. Only the
// change to a freeze stage leaves the high view on.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraFollowHighViewTest,
    ::testing::Values(HighViewCase{"ReleaseDone", Stage::Kind::normal, true, false, Boss::Alive, true},
                      HighViewCase{"FreezeStage", Stage::Kind::freeze, true, false, Boss::Alive, true},
                      HighViewCase{"MoneyStage", Stage::Kind::money, true, false, Boss::Alive, false},
                      HighViewCase{"StillReleasing", Stage::Kind::normal, true, true, Boss::Alive, false},
                      HighViewCase{"CrowdPhase", Stage::Kind::normal, false, false, Boss::Alive, false},
                      HighViewCase{"BossDead", Stage::Kind::normal, true, false, Boss::Dead, false},
                      HighViewCase{"NoBoss", Stage::Kind::normal, true, false, Boss::None, false}),
    [](const ::testing::TestParamInfo<HighViewCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sk::test
