#include "../stage/GameTestWorld.h"

#include "crowd/Stats.h"
#include "hole/CameraFollow.h"
#include "hole/HoleControls.h"
#include "hole/HoleStats.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/physics/Rigidbody.h"
#include "progression/UIManger.h"
#include "stage/LevelManager.h"
#include "stage/PrefabsCollector.h"

#include <gtest/gtest.h>

#include <string>

namespace sk {
namespace {

class ShippedHoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetInfoEnabled(false);
    ASSERT_TRUE(game.LoadShippedGame());
    hole = world().Find("Hole");
    ASSERT_NE(hole, nullptr);
    stats = hole->GetComponent<HoleStats>();
    ASSERT_NE(stats, nullptr);
  }
  void TearDown() override { Log::SetInfoEnabled(true); }

  World& world() { return game.world(); }
  VirtualCamera* Live() { return world().Service<CameraRig>().LiveCamera(); }

  test::GameTestWorld game;
  GameObject* hole = nullptr;
  HoleStats* stats = nullptr;
};

struct Column {
  const char* name;
  HoleStats::LevelNormal (*read)(const HoleStats::Level&);
};

template <class C>
HoleStats::LevelNormal Same(const C& c) {
  return {c.maxExp, c.speed, c.sizeLvl};
}

TEST_F(ShippedHoleTest, LevelTableGrowsTheHoleOverAMatchInEveryColumn) {
  EXPECT_EQ(stats->_level, 1);
  ASSERT_GE(stats->level.size(), 9u) << "row 0 plus at least eight levels";
  const Column columns[] = {{"Normal", [](const HoleStats::Level& r) { return Same(r.Normal); }},
                            {"Freeze", [](const HoleStats::Level& r) { return Same(r.Freeze); }},
                            {"Money", [](const HoleStats::Level& r) { return Same(r.Money); }}};
  for (const Column& column : columns) {
    SCOPED_TRACE(column.name);
    const HoleStats::LevelNormal first = column.read(stats->level[1]);
    const HoleStats::LevelNormal last = column.read(stats->level.back());
    EXPECT_EQ(first.sizeLvl, 1.0f);
    EXPECT_GE(last.sizeLvl, 3.0f);
    EXPECT_LE(last.sizeLvl, 4.0f);
    EXPECT_GE(first.speed, 2.5f);
    EXPECT_LE(last.speed, 4.0f);
    for (std::size_t r = 2; r < stats->level.size(); ++r) {
      const HoleStats::LevelNormal before = column.read(stats->level[r - 1]);
      const HoleStats::LevelNormal now = column.read(stats->level[r]);
      EXPECT_GT(now.maxExp, before.maxExp) << "row " << r;
      EXPECT_GE(now.speed, before.speed) << "row " << r;
      EXPECT_GT(now.sizeLvl, before.sizeLvl) << "row " << r;
    }
  }
}

// The first stage must show a level-up early: count swallows of its crowd until row 1 is full.
TEST_F(ShippedHoleTest, FirstLevelUpComesAfterThreeOrFourSwallowsOfTheFirstStage) {
  world().Frame(0.02f);
  const Level& stage = LevelManager::instance->dataLevel[0];
  ASSERT_FALSE(stage.npc.empty());
  const Stats* member = stage.npc[0].PrefabNPC->GetComponent<Stats>();
  ASSERT_NE(member, nullptr);
  int swallows = 0;
  for (float exp = 0.0f; exp < stats->maxExp; exp += member->exp) ++swallows;
  EXPECT_GE(swallows, 3);
  EXPECT_LE(swallows, 4);
}

TEST_F(ShippedHoleTest, ControlsUIAndNoticeAreWired) {
  const auto* controls = hole->GetComponent<HoleControls>();
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->_rb.Get(), hole->GetComponent<Rigidbody>());
  ASSERT_TRUE(controls->_joystick);
  EXPECT_EQ(controls->_joystick->touchArea.width, 0.0f) << "the whole screen";

  UIManger* ui = UIManger::instance.Get();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->filledEXP);
  EXPECT_TRUE(ui->_holeNoti);
  ASSERT_TRUE(ui->_RestartBtn);
  EXPECT_FALSE(ui->_RestartBtn->activeSelf()) << "shown at the first touch";

  const auto& notices = PrefabsCollector::instance->UiNoti;
  ASSERT_GE(notices.size(), 2u);
  ASSERT_TRUE(notices[1]);
  EXPECT_EQ(notices[1]->name(), "GrowNotice");
}

TEST_F(ShippedHoleTest, ALevelUpInTheShippedSceneShowsTheNoticeAndLiftsTheCamera) {
  world().Frame(0.02f);
  stats->currentExp = stats->maxExp;
  world().Frame(0.02f);
  EXPECT_EQ(stats->_level, 2);
  EXPECT_EQ(UIManger::instance->_holeNoti->transform().childCount(), 1);
  EXPECT_FLOAT_EQ(CameraFollow::instance->offsetY, 0.7f);
  for (int i = 0; i < 50; ++i) world().Frame(0.02f);
  EXPECT_EQ(UIManger::instance->_holeNoti->transform().childCount(), 0) << "a notice floats up and goes";
}

TEST_F(ShippedHoleTest, EnablingAViewMakesItTheShownOne) {
  CameraFollow* follow = CameraFollow::instance.Get();
  ASSERT_NE(follow, nullptr);
  ASSERT_NE(Camera::main(world()), nullptr);
  world().Frame(0.02f);
  EXPECT_EQ(Live(), follow->ZoomInCam.Get());

  follow->ShoppingCam->SetEnabled(true);
  world().Frame(0.02f);
  EXPECT_EQ(Live(), follow->ShoppingCam.Get());
  follow->ShoppingCam->SetEnabled(false);
  follow->Zoom();
  world().Frame(0.02f);
  EXPECT_EQ(Live(), follow->ZoomOutCam.Get());

  for (const Ref<VirtualCamera>& view : {follow->ChangeSceneCam, follow->BossSceneCam, follow->BossSceneHighCam}) {
    ASSERT_TRUE(view);
    view->SetEnabled(true);
    world().Frame(0.02f);
    EXPECT_EQ(Live(), view.Get()) << view->gameObject().name();
  }
  EXPECT_EQ(follow->BossLanding.Get(), follow->BossSceneHighCam.Get());
}

}  // namespace
}  // namespace sk
