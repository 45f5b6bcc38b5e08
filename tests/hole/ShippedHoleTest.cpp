#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../stage/GameTestWorld.h"
#include "cosmetics/SkinApplier.h"
#include "crowd/MemberStats.h"
#include "hole/CameraFollow.h"
#include "hole/GroundCutter.h"
#include "hole/HoleControls.h"
#include "hole/HoleStats.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRig.h"
#include "platform/input/DynamicJoystick.h"
#include "platform/input/Input.h"
#include "platform/physics/Polygon2D.h"
#include "platform/physics/Rigidbody.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"
#include "stage/TemplateRegistry.h"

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
  HoleStats::LevelNormal (*read)(const HoleStats::LevelRow&);
};

template <class C>
HoleStats::LevelNormal Same(const C& c) {
  return {c.maxExp, c.speed, c.sizeLvl};
}

TEST_F(ShippedHoleTest, LevelTableGrowsTheHoleOverAMatchInEveryColumn) {
  EXPECT_EQ(stats->_level, 1);
  ASSERT_GE(stats->level.size(), 9u) << "row 0 plus at least eight levels";
  const Column columns[] = {{"Normal", [](const HoleStats::LevelRow& r) { return Same(r.Normal); }},
                            {"Freeze", [](const HoleStats::LevelRow& r) { return Same(r.Freeze); }},
                            {"Money", [](const HoleStats::LevelRow& r) { return Same(r.Money); }}};
  for (const Column& column : columns) {
    SCOPED_TRACE(column.name);
    const HoleStats::LevelNormal first = column.read(stats->level[1]);
    const HoleStats::LevelNormal last = column.read(stats->level.back());
    // As the plain skin plays them: its neutral factors scale every row.
    constexpr float size = SkinApplier::kNeutralSize;
    constexpr float speed = SkinApplier::kNeutralSpeed;
    EXPECT_NEAR(first.sizeLvl * size, 1.0f, 1e-3f);
    EXPECT_GE(last.sizeLvl * size, 3.0f);
    EXPECT_LE(last.sizeLvl * size, 4.0f + 1e-3f);
    EXPECT_GE(first.speed * speed, 2.5f);
    // The bonus maps run a fifth faster, for the same ground in the shorter match.
    EXPECT_LE(last.speed * speed, 4.0f * 1.2f + 1e-3f);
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
  const Stage& stage = LevelManager::instance->dataLevel[0];
  ASSERT_FALSE(stage.npc.empty());
  const MemberStats* member = stage.npc[0].PrefabNPC->GetComponent<MemberStats>();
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

  UiManager* ui = UiManager::instance.Get();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->filledEXP);
  EXPECT_TRUE(ui->_holeNoti);
  ASSERT_TRUE(ui->_RestartBtn);
  EXPECT_FALSE(ui->_RestartBtn->activeSelf()) << "shown at the first touch";

  const auto& notices = TemplateRegistry::instance->UiNoti;
  ASSERT_GE(notices.size(), 2u);
  ASSERT_TRUE(notices[1]);
  EXPECT_EQ(notices[1]->name(), "GrowNotice");
}

TEST_F(ShippedHoleTest, ALevelUpInTheShippedSceneShowsTheNoticeAndLiftsTheCamera) {
  world().Frame(0.02f);
  stats->currentExp = stats->maxExp;
  world().Frame(0.02f);
  EXPECT_EQ(stats->_level, 2);
  EXPECT_EQ(UiManager::instance->_holeNoti->transform().childCount(), 1);
  EXPECT_FLOAT_EQ(CameraFollow::instance->offsetY, 0.7f);
  for (int i = 0; i < 50; ++i) world().Frame(0.02f);
  EXPECT_EQ(UiManager::instance->_holeNoti->transform().childCount(), 0) << "a notice floats up and goes";
}

TEST_F(ShippedHoleTest, EnablingAViewMakesItTheShownOne) {
  CameraFollow* follow = CameraFollow::instance.Get();
  ASSERT_NE(follow, nullptr);
  ASSERT_NE(Camera::main(world()), nullptr);
  world().Frame(0.02f);
  // The start screen brings its own overview of the hole and the crowd ahead of it; when it goes
  // (the first touch, the shop) the near follow view shows.
  GameManager* game = GameManager::instance.Get();
  ASSERT_TRUE(game && game->_hideUI);
  ASSERT_NE(Live(), nullptr);
  EXPECT_NE(Live(), follow->ZoomInCam.Get());
  EXPECT_TRUE(Live()->transform().IsChildOf(game->_hideUI->transform())) << Live()->gameObject().name();
  game->_hideUI->SetActive(false);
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

// A thumb held on the shipped joystick, pushing the hole one way for as long as the run lasts.
class HeldThumb {
 public:
  HeldThumb(World& world, Vector2 direction) : input_(world.Service<Input>()) {
    input_.PointerDown(kAnchor);
    const DynamicJoystick* joystick = world.FindObjectOfType<DynamicJoystick>();
    const float reach = joystick ? joystick->ReachPixels() : 150.0f;
    input_.PointerMove(kAnchor + direction * (reach * 0.95f / direction.Magnitude()));
  }
  ~HeldThumb() { input_.PointerUp(); }

 private:
  static constexpr Vector2 kAnchor{540.0f, 700.0f};
  Input& input_;
};

// The ground outline's bounds on the ground plane (2D y is world z).
Rect GroundBounds(const Polygon2D& ground) {
  const std::vector<Vector2> outline = ground.GetPath(0);
  Vector2 lo = outline.at(0), hi = lo;
  for (const Vector2& p : outline) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

// How far the opening cut into the ground reaches past the ground's outline, in metres: 0 while
// all of it is on the ground.
float PastTheEdge(const Polygon2D& ground) {
  const Rect bounds = GroundBounds(ground);
  float past = 0.0f;
  for (const Vector2& p : ground.GetPath(1))
    past = std::max({past, bounds.XMin() - p.x, p.x - bounds.XMax(), bounds.YMin() - p.y, p.y - bounds.YMax()});
  return past;
}

struct EdgeCase {
  const char* name;
  int stage;  // 1 normal, 3 freeze, 5 money
  Vector2 push;
  float holeScale;  // 0: as the stage starts
};

// Pushed against the ground's edge for longer than it takes to cross the map, on every stage kind
// and fully grown, the hole stops with its whole opening on the ground, at the edge it was pushed to.
TEST(ShippedHoleOnTheGround, ThePushedHoleStopsWithItsWholeOpeningOnTheGround) {
  const EdgeCase cases[] = {
      {"normal, left", 1, {-1.0f, 0.0f}, 0.0f},         {"normal, right", 1, {1.0f, 0.0f}, 0.0f},
      {"normal, forward", 1, {0.0f, 1.0f}, 0.0f},       {"normal, back", 1, {0.0f, -1.0f}, 0.0f},
      {"freeze, left", 3, {-1.0f, 0.0f}, 0.0f},         {"freeze, forward", 3, {0.0f, 1.0f}, 0.0f},
      {"money, right", 5, {1.0f, 0.0f}, 0.0f},          {"money, back", 5, {0.0f, -1.0f}, 0.0f},
      {"normal, grown, corner", 1, {1.0f, 1.0f}, 4.0f}, {"money, grown, corner", 5, {-1.0f, -1.0f}, 4.0f},
  };
  Log::SetInfoEnabled(false);
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::GameTestWorld game;
    StoredKeys::Level.Set(game.store(), c.stage);
    ASSERT_TRUE(game.LoadShippedGame());
    World& world = game.world();
    world.Frame(0.02f);
    GameObject* hole = world.Find("Hole");
    const GroundCutter* cut = GroundCutter::instance.Get();
    ASSERT_TRUE(hole && cut && cut->_2DGround);
    if (c.holeScale > 0.0f) hole->transform().SetLocalScale(Vector3::One() * c.holeScale);

    HeldThumb thumb(world, c.push);
    float worst = 0.0f;
    for (int frame = 0; frame < 25 * 50; ++frame) {
      world.Frame(0.02f);
      worst = std::max(worst, PastTheEdge(*cut->_2DGround));
    }
    EXPECT_LE(worst, 1e-3f) << "metres of the opening past the ground's edge";
    // It went all the way, up to the edge it was pushed at.
    const Vector3 at = hole->transform().position();
    const Rect bounds = GroundBounds(*cut->_2DGround);
    const float radius = cut->OpeningRadius();
    if (c.push.x != 0.0f) {
      EXPECT_NEAR(at.x, c.push.x > 0.0f ? bounds.XMax() - radius : bounds.XMin() + radius, 0.02f);
    }
    if (c.push.y != 0.0f) {
      EXPECT_NEAR(at.z, c.push.y > 0.0f ? bounds.YMax() - radius : bounds.YMin() + radius, 0.02f);
    }
  }
  Log::SetInfoEnabled(true);
}

// A finger held through the change to the boss stage: the hole stops where it is when the stage
// begins, stands at the arena's centre once the arena is set up, and while the crowd is
// released moves only as the release lets it, never along z.
TEST_F(ShippedHoleTest, AFingerHeldThroughTheChangeToTheBossStageLeavesTheHoleStill) {
  world().Frame(0.02f);
  GameManager* game = GameManager::instance.Get();
  ASSERT_NE(game, nullptr);
  ASSERT_FALSE(TemplateRegistry::instance->NPC.empty());
  HeldThumb thumb(world(), {1.0f, 1.0f});
  for (int frame = 0; frame < 50; ++frame) world().Frame(0.02f);
  const Vector3 pushedTo = hole->transform().position();
  ASSERT_GT(pushedTo.x, 0.5f) << "the thumb moved the hole";
  for (int i = 0; i < 4; ++i) game->_eatenNPC.push_back(TemplateRegistry::instance->NPC[0]);

  game->BossScene();
  int frames = 0;
  for (; !game->changedScene && frames < 5 * 50; ++frames) {
    world().Frame(0.02f);
    const Vector3 at = hole->transform().position();
    if (at != Vector3::Zero()) {
      ASSERT_EQ(at, pushedTo) << "frame " << frames << " of the change: at " << at.x << ", " << at.z;
    }
  }
  ASSERT_TRUE(game->changedScene);
  EXPECT_EQ(hole->transform().position(), Vector3::Zero()) << "the arena set the hole at its centre and it stayed";
  for (int frame = 0; frame < 3 * 50; ++frame) {
    world().Frame(0.02f);
    const Vector3 at = hole->transform().position();
    ASSERT_LE(std::fabs(at.x), 0.5f + 1e-4f) << "frame " << frame << " of the release";
    ASSERT_EQ(at.z, 0.0f) << "frame " << frame << " of the release";
  }
}

}  // namespace
}  // namespace sk
