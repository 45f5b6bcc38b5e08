/*
 * Plays the change from a normal stage to the boss stage and checks its timing, the release of the
 * swallowed members and what the player sees meanwhile. BossScene stops the clock and locks the
 * controls at once, brings up the arena after one second and starts the release two and a half
 * seconds later, when members leave _eatenNPC one by one. The MatchFixture tests step through this
 * in a small stage. The ShippedBossStage tests load the shipped game and check the arena floor and
 * the banners frame by frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MatchFixture.h"
#include "hole/AlliesLeftLabel.h"
#include "platform/input/Input.h"
#include "stage/TemplateRegistry.h"

namespace sk {
namespace {

using test::MatchFixture;

TEST_F(MatchFixture, BossSceneStopsTheClockLocksTheControlsAndClearsTheCrowd) {
  Load(Stage::Kind::normal);
  Frames(1);
  StartClock();
  ASSERT_EQ(levels->Holder->transform().childCount(), kCrowd);

  game->BossScene();
  EXPECT_FALSE(hud->timeOn);
  EXPECT_TRUE(game->BOSS);
  EXPECT_FALSE(bossSceneOnly->activeSelf());
  EXPECT_FALSE(joystick->activeSelf());
  EXPECT_TRUE(changeView->enabled());
  // The call only hands over the crowd's parent object. Its children are gone after the next
  // frame, which is why the count is taken later.
  EXPECT_EQ(game->_destroyAllSpawn, levels->Holder);
  Frames(1);
  EXPECT_EQ(levels->Holder->transform().childCount(), 0);
  EXPECT_FALSE(castle->activeSelf());  // not before a second has passed
}

TEST_F(MatchFixture, ArenaAfterOneSecondReleaseAfterTwoAndAHalfMore) {
  Load(Stage::Kind::normal);
  Frames(1);
  // Kept to compare with at the end, since the manager's own reference is cleared next.
  const Ref<GameObject> boss = levels->newBoss;
  game->_boss = nullptr;  // taken again from LevelManager when the arena is ready
  game->BossScene();

  // Just short of the one second. The hole must still stand where the stage put it.
  Run(0.95f);
  EXPECT_FALSE(castle->activeSelf());
  EXPECT_FALSE(bossNotice->activeSelf());
  EXPECT_EQ(hole->transform().position(), (Vector3{1.5f, 0.0f, -4.0f}));

  // Now at 1.05 seconds. The arena replaces the dressing, and the hole moves to the origin at
  // scale one.
  Run(0.1f);
  EXPECT_TRUE(castle->activeSelf());
  EXPECT_FALSE(dressing->activeSelf());
  EXPECT_FALSE(turnOff->activeSelf());
  EXPECT_TRUE(bossView->enabled());
  EXPECT_TRUE(bossNotice->activeSelf());
  EXPECT_EQ(hole->transform().position(), Vector3::Zero());
  EXPECT_EQ(hole->transform().localScale(), Vector3::One());
  EXPECT_FALSE(filled->activeSelf());
  EXPECT_FALSE(game->changedScene);

  // The runs add up to 3.4 seconds, a little short of 1 plus 2.5.
  Run(2.35f);
  EXPECT_FALSE(game->changedScene);
  // The arena has been up for over two seconds, yet the boss is not taken again until changedScene
  // turns true.
  EXPECT_FALSE(game->_boss);

  Run(0.1f);
  EXPECT_TRUE(game->changedScene);
  EXPECT_TRUE(filled->activeSelf());
  EXPECT_EQ(game->_boss, boss);
}

TEST_F(MatchFixture, SwallowedMembersComeBackOneEveryTenthOfASecondAndJoinTheFight) {
  Load(Stage::Kind::normal);
  Frames(1);
  // The templates alternate so that the order in which they come out can be told from the order in
  // which they were swallowed.
  game->_eatenNPC = {walker, sprinter, walker, sprinter, walker};
  // Switched on so that the first release can be seen to switch it off.
  hud->isMagnet = true;
  game->BossScene();
  Run(0.5f);
  game->BossScene();  // a second start changes nothing: one release, at its own pace

  // Every change of the list, with the time it happened at.
  std::vector<std::pair<double, std::size_t>> counts;
  std::size_t last = game->_eatenNPC.size();
  // The time limit ends the loop if the release stalls; the count of five below then fails instead
  // of the test hanging.
  while (!game->_eatenNPC.empty() && world().time().time < 10.0) {
    Frames(1);
    if (game->_eatenNPC.size() != last) {
      last = game->_eatenNPC.size();
      counts.emplace_back(world().time().time, last);
    }
    // This holds from the first release until the second, so the checks repeat in every frame of
    // that gap of about a tenth of a second.
    if (counts.size() == 1 && last == 4) {
      // The first one, in the frame it came out: small, still in the air, out of play.
      ASSERT_EQ(spawnManager->transform().childCount(), 1);
      GameObject& first = spawnManager->transform().GetChild(0)->gameObject();
      EXPECT_FALSE(hud->isMagnet);
      EXPECT_TRUE(first.transform().GetChild(2)->gameObject().activeSelf());
      EXPECT_FALSE(first.GetComponent<CapsuleCollider>()->enabled());
      EXPECT_TRUE(first.GetComponent<Rigidbody>()->isKinematic());
      EXPECT_LT(first.transform().localScale().x, 0.9f);
    }
  }
  ASSERT_EQ(counts.size(), 5u);
  const double start = counts.front().first;
  // BossScene was called after one frame, at 1/60 s, and the release starts 3.5 s later, so about
  // 3.517 s. The tolerance is two and a half frames.
  EXPECT_NEAR(start, 1.0f / 60.0f + 3.5, 2.5 / 60.0);
  for (std::size_t k = 0; k < counts.size(); ++k) {
    // Five entries at the start: the first change leaves 4 and the fifth leaves 0.
    EXPECT_EQ(counts[k].second, 4 - k);
    if (k == 0) continue;
    const double gap = counts[k].first - counts[k - 1].first;
    EXPECT_GE(gap, 0.1 - 1e-6) << "release " << k;
    // A wait ends on the first frame at or after its time, so a gap can run over by up to one
    // frame.
    EXPECT_LE(gap, 0.1 + kFrame + 1e-6) << "release " << k;
  }
  // Four gaps of at most 0.1 s plus a frame come to about 0.467 s.
  EXPECT_LT(counts.back().first - start, 0.5);
  EXPECT_EQ(Sounds(SoundEffect::Release), 5);

  // Entry i - 1 goes out, and the first entry of the same template is struck off.
  std::vector<std::string> names;
  for (const Transform* member : spawnManager->transform().children()) names.push_back(member->gameObject().name());
  // With W for walker and S for sprinter, W S W S W sends out its last W and loses its first,
  // leaving S W S W. Two more walkers go the same way, then S S remains. The result is three
  // walkers followed by two sprinters.
  EXPECT_EQ(names, (std::vector<std::string>{"Walker", "Walker", "Walker", "Sprinter", "Sprinter"}));

  // Long enough for the last member to finish its flight and join the fight.
  Run(0.55f);
  // The full size depends on the template: walkers grow to 0.9 and sprinters to 1.2, listed in the
  // order of release.
  const std::vector<float> scales = {0.9f, 0.9f, 0.9f, 1.2f, 1.2f};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("member " + std::to_string(k));
    GameObject& member = spawnManager->transform().GetChild(k)->gameObject();
    // The state seen in flight is now reversed: child 2 is off, the colliders are on and physics
    // moves the body again.
    EXPECT_FALSE(member.transform().GetChild(2)->gameObject().activeSelf());
    EXPECT_TRUE(member.GetComponent<CapsuleCollider>()->enabled());
    EXPECT_TRUE(member.GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(member.GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FLOAT_EQ(member.GetComponent<CrowdMember>()->Speed, 1.0f);
    EXPECT_FLOAT_EQ(member.transform().localScale().x, scales[static_cast<std::size_t>(k)]);
  }
}

TEST_F(MatchFixture, ReleasedMembersLandInFrontOfTheHole) {
  Load(Stage::Kind::normal);
  Frames(1);
  game->_eatenNPC = {walker};
  // One entry plus seven more make eight members.
  game->_eatenNPC.insert(game->_eatenNPC.end(), 7, walker);
  game->_boss = nullptr;  // nobody to run at: they stay where they land
  // This has to be cleared too, because the manager takes its boss again from LevelManager when
  // the release begins.
  levels->newBoss = nullptr;
  game->BossScene();
  // 3.5 s until the release begins, 0.8 s for eight members at a tenth each, and 0.6 s for the
  // last to land.
  Run(3.5f + 0.8f + 0.6f);
  ASSERT_EQ(spawnManager->transform().childCount(), 8);
  for (const Transform* member : spawnManager->transform().children()) {
    const Vector3 p = member->position();
    // The hole stands at the origin of the arena, so the landing area reaches 1.5 to each side and
    // from 1 to 3 ahead of it.
    EXPECT_GE(p.x, -1.5f - 1e-4f);
    EXPECT_LE(p.x, 1.5f + 1e-4f);
    EXPECT_GE(p.z, 1.0f - 1e-4f);
    EXPECT_LE(p.z, 3.0f + 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
  }
}

TEST_F(MatchFixture, NothingSwallowedMeansNoReleaseAndTheFightBeginsAtOnce) {
  Load(Stage::Kind::normal);
  Frames(1);
  game->BossScene();
  // Just past the 3.5 seconds at which a release would begin.
  Run(3.6f);
  EXPECT_TRUE(game->changedScene);
  EXPECT_EQ(spawnManager->transform().childCount(), 0);
  EXPECT_EQ(Sounds(SoundEffect::Release), 0);
  // The high view comes on with nobody left to release, and the boss drops in with it.
  EXPECT_TRUE(highView->enabled());
  EXPECT_TRUE(levels->newBoss->activeSelf());
}

struct DebugKeyCase {
  const char* label;
  bool debugKeys;
  const char* key;
  bool bossStage;
  int spawned;
};

class DebugKeyTest : public MatchFixture, public ::testing::WithParamInterface<DebugKeyCase> {};

TEST_P(DebugKeyTest, KeysReachTheGameOnlyWhenSwitchedOn) {
  const DebugKeyCase& c = GetParam();
  Load(Stage::Kind::normal);
  // The template that the S key makes a copy of.
  game->testprefabs = sprinter;
  game->debugKeys = c.debugKeys;
  Frames(1);
  // Pressed between frames, so the next frame is the one that reads it.
  world().Service<Input>().KeyDown(c.key);
  Frames(1);
  EXPECT_EQ(game->BOSS, c.bossStage);
  int spawned = 0;
  // Only a copy made at the top level has this name, so neither the template nor a member under
  // the spawn manager is counted.
  for (const GameObject* root : world().Roots()) spawned += root->name() == "Sprinter(Clone)" ? 1 : 0;
  EXPECT_EQ(spawned, c.spawned);
}

// Each key is tried with the switch off and on. M starts the boss stage and S adds one object, and
// with the switch off neither does anything.
INSTANTIATE_TEST_SUITE_P(DebugKeys, DebugKeyTest,
                         ::testing::Values(DebugKeyCase{"MOff", false, "M", false, 0},
                                           DebugKeyCase{"MOn", true, "M", true, 0},
                                           DebugKeyCase{"SOff", false, "S", false, 0},
                                           DebugKeyCase{"SOn", true, "S", false, 1}),
                         [](const ::testing::TestParamInfo<DebugKeyCase>& p) { return std::string(p.param.label); });

// The shipped arena holds the released members and the boss up; the map dressing goes.
TEST(ShippedBossStage, ReleasedMembersLandAndStayOnTheArenaFloor) {
  test::GameTestWorld game;
  ASSERT_TRUE(game.LoadShippedGame());
  World& world = game.world();
  world.Frame(1.0f / 60.0f);
  GameManager& manager = *GameManager::instance;
  const Ref<GameObject> jogger = world.FindTemplate("Jogger");
  manager._eatenNPC = {jogger, jogger, jogger};
  manager.BossScene();
  // 360 frames are six seconds: 3.5 until the release, a few tenths for three members, and the
  // rest for them to fall if the floor did not hold.
  for (int frame = 0; frame < 60 * 6; ++frame) world.Frame(1.0f / 60.0f);

  ASSERT_TRUE(manager._castle);
  EXPECT_TRUE(manager._castle->activeInHierarchy());
  ASSERT_TRUE(manager._changeGround);
  EXPECT_FALSE(manager._changeGround->activeInHierarchy());
  ASSERT_TRUE(manager._bossScenefilled);
  EXPECT_TRUE(manager._bossScenefilled->activeInHierarchy());
  EXPECT_TRUE(manager._eatenNPC.empty());
  ASSERT_TRUE(manager._spawnManager);
  ASSERT_EQ(manager._spawnManager->childCount(), 3);
  for (const Transform* member : manager._spawnManager->children()) {
    EXPECT_EQ(member->gameObject().name(), "Jogger");
    // A narrow band around floor height. A member that fell through would be far below it by now.
    EXPECT_GT(member->position().y, -0.1f);
    EXPECT_LT(member->position().y, 0.3f);
  }
  ASSERT_TRUE(manager._boss);
  EXPECT_GT(manager._boss->transform().position().y, -0.5f);
}

constexpr float kShippedFrame = 1.0f / 60.0f;
constexpr int kSwallowed = 5;  // members released in the shipped boss stage below

// The reference is checked first because it may be empty. Looking at the hierarchy also counts an
// object as hidden when a parent is switched off.
bool Shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

// One frame of the boss stage as the player sees it.
struct Seen {
  bool arena = false;
  bool releasing = false;  // GameManager.changedScene
  bool notice = false;     // the notice panel, "干的漂亮" or "时间到!!!"
  // Copied for each frame, since the label's text can change before the frames are judged.
  std::string noticeText;
  bool bossBanner = false;  // "BOSS 来了！"
  bool counter = false;     // the swallow counter
  std::string count;
};

struct Route {
  const char* name;
  // Brings the normal stage to its end by one particular path; the boss stage then starts by
  // itself.
  void (*enter)(World&, UiManager&);
  const char* noticeText;  // what the notice says as the boss stage begins; null: already down
};

void SwallowTheCrowd(World& world, UiManager&) {
  // Destroy leaves the child list alone until the frame runs, so the loop can walk it while
  // marking each member.
  for (Transform* member : LevelManager::instance->Holder->transform().children()) world.Destroy(member->gameObject());
}

void LetTheClockRunOut(World&, UiManager& ui) {
  ui.timeOn = true;
  // Less than one frame of about 0.0167 s, so the clock runs out in the next frame.
  ui.TimeLeft = 0.01f;
}

TEST(ShippedBossStage, BannersGoAfterTheirMomentAndTheSwallowCounterShowsTheRelease) {
  const Route routes[] = {
      {"crowd swallowed", SwallowTheCrowd, "干的漂亮"},
      {"the extra-time offer ran out", LetTheClockRunOut, nullptr},
  };
  // The setting is shared by the whole process, so it is switched back on after both routes.
  Log::SetInfoEnabled(false);
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    test::GameTestWorld game;
    // Stored before loading, because the game reads the level while it loads.
    StoredKeys::Level.Set(game.store(), 1);
    ASSERT_TRUE(game.LoadShippedGame());
    World& world = game.world();
    world.Frame(kShippedFrame);
    GameManager* manager = GameManager::instance.Get();
    UiManager* ui = UiManager::instance.Get();
    ASSERT_TRUE(manager && ui && ui->NotiPopUp && manager->BossUINoti);
    // The argument includes inactive objects, as the counter is hidden until the release.
    const std::vector<AlliesLeftLabel*> displays = ui->gameObject().GetComponentsInChildren<AlliesLeftLabel>(true);
    ASSERT_EQ(displays.size(), 1u);
    const Ref<AlliesLeftLabel> display = displays.front();
    const Ref<GameObject> counter = display->gameObject();
    // Neither route lets the hole swallow anyone, so the list is filled by hand to give the
    // release something to do.
    for (int i = 0; i < kSwallowed; ++i) manager->_eatenNPC.push_back(TemplateRegistry::instance->NPC.at(0));

    route.enter(world, *ui);
    // Up to ten seconds, because after the clock runs out the extra-time offer has to expire
    // before the boss stage starts.
    for (int frame = 0; frame < 10 * 60 && !manager->BOSS; ++frame) world.Frame(kShippedFrame);
    ASSERT_TRUE(manager->BOSS);

    std::vector<Seen> seen;
    // Each picture is taken before its frame runs, so the first one shows the moment BOSS turned
    // true. Eight seconds cover the whole release and the hiding of the counter.
    for (int frame = 0; frame < 8 * 60; ++frame) {
      const Text* notice = ui->notiTxt.Get();
      const Text* count = ui->_countNPC.Get();
      seen.push_back({Shown(manager->_castle), manager->changedScene, Shown(ui->NotiPopUp), notice ? notice->text : "",
                      Shown(manager->BossUINoti), Shown(counter), count ? count->text : ""});
      world.Frame(kShippedFrame);
    }

    if (route.noticeText) {
      EXPECT_TRUE(seen.front().notice);
      EXPECT_EQ(seen.front().noticeText, route.noticeText) << "its moment: the change to the arena";
    } else {
      EXPECT_FALSE(seen.front().notice) << "the notice closes with the offer";
    }
    bool bannerSeen = false, counterSeen = false;
    std::vector<std::string> counts;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      // The checks in this loop use ASSERT, so a rule broken for many frames is reported once, at
      // its first frame.
      const Seen& s = seen[i];
      SCOPED_TRACE("frame " + std::to_string(i) + " of the boss stage");
      if (s.arena) {
        ASSERT_FALSE(s.notice) << "the notice does not stay over the arena";
      }
      if (s.bossBanner) {
        ASSERT_TRUE(s.arena && !s.releasing) << "the announcement goes when the release begins";
      }
      if (s.counter) {
        ASSERT_TRUE(s.releasing);
        // A number that stays up for several frames is stored once, which leaves a list such as 5,
        // 4, 3, 2, 1, 0.
        if (counts.empty() || counts.back() != s.count) counts.push_back(s.count);
      }
      // counterSeen is updated after this check, so the counter must already be visible in the
      // very first frame of the release.
      if (s.releasing && !counterSeen) {
        ASSERT_TRUE(s.counter) << "shown as the release begins";
      }
      bannerSeen = bannerSeen || s.bossBanner;
      counterSeen = counterSeen || s.counter;
    }
    EXPECT_TRUE(bannerSeen) << "the boss was announced";
    ASSERT_FALSE(counts.empty()) << "the swallow counter was shown";
    EXPECT_EQ(counts.front(), std::to_string(kSwallowed)) << "the first picture counts the whole list";
    // The numbers have to fall each time but may skip a value.
    for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_LT(std::stoi(counts[i]), std::stoi(counts[i - 1]));
    EXPECT_EQ(counts.back(), "0");
    EXPECT_FALSE(seen.back().counter) << "and goes once everyone is out";
  }
  Log::SetInfoEnabled(true);
}

}  // namespace
}  // namespace sk
