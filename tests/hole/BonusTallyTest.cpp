// Bonus pieces and fallen members on the shipped game scene with real physics: what goes down
// the opening pays once, by its kind.
#include <gtest/gtest.h>

#include <string>

#include "../stage/GameTestWorld.h"
#include "crowd/MemberStats.h"
#include "hole/FallCatcher.h"
#include "hole/GoldPiece.h"
#include "hole/HoleNotice.h"
#include "hole/HoleStats.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

// Every case calls Load first, since the pointers below are null until it has run. A case then
// places a piece over the opening or below the ground and lets frames of real physics carry it
// down. The balance, the experience and the list of eaten members are compared with values read
// beforehand.
class BonusTallyTest : public ::testing::Test {
 protected:
  void Load(int stage) {
    Log::SetInfoEnabled(false);
    // The level goes into the store before the scene is loaded, so that the load picks it up. The
    // single frame after it runs before the hole, the UI and the holder are looked up.
    StoredKeys::Level.Set(game.store(), stage);
    ASSERT_TRUE(game.LoadShippedGame());
    world().Frame(0.02f);
    hole = world().Find("Hole");
    ASSERT_NE(hole, nullptr);
    ui = UiManager::instance.Get();
    ASSERT_NE(ui, nullptr);
    holder = LevelManager::instance->Holder.Get();
    ASSERT_NE(holder, nullptr);
  }
  // Load switches info logging off for the whole process, so it is switched on again for the tests
  // that follow.
  void TearDown() override { Log::SetInfoEnabled(true); }
  World& world() { return game.world(); }

  // The first piece of the map named `name`, dropped just over the middle of the opening.
  GameObject* DropOverHole(const std::string& name) {
    // Only direct children of the holder are searched. The piece is set 0.3 above the ground at
    // the hole's present x and z, so it still has to fall through by itself.
    for (Transform* child : holder->transform().children()) {
      if (child->gameObject().name() != name) continue;
      const Vector3 at = hole->transform().position();
      child->SetPosition({at.x, 0.3f, at.z});
      return &child->gameObject();
    }
    return nullptr;
  }
  // Notices float up and go within a second: the newest one seen while running is kept.
  void Run(float seconds) {
    // One frame is one physics step of 0.02 s, so Run(2.0f) makes 100 frames and Run(0.2f) makes
    // 10.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      world().Frame(0.02f);
      GameObject* anchor = ui->_holeNoti.Get();
      if (!anchor || anchor->transform().childCount() == 0) continue;
      const Text* text = anchor->transform()
                             .GetChild(anchor->transform().childCount() - 1)
                             ->gameObject()
                             .GetComponentInChildren<Text>(true);
      if (text) lastNotice_ = text->text;
    }
  }
  const std::string& LastNotice() const { return lastNotice_; }
  // It is not cleared between runs: in a test that calls Run twice, the text of the first run
  // stays until a newer notice is seen.
  std::string lastNotice_;

  test::GameTestWorld game;
  GameObject* hole = nullptr;
  UiManager* ui = nullptr;
  GameObject* holder = nullptr;
};

TEST_F(BonusTallyTest, GoldDownTheOpeningPaysItsPriceAndExperienceOnce) {
  Load(5);
  // A power other than 1 shows whether the experience is multiplied while the price is not.
  ui->_upgradePower = 1.5f;
  GameObject* coin = DropOverHole("Coin");
  ASSERT_NE(coin, nullptr);
  const GoldPiece* gold = coin->GetComponent<GoldPiece>();
  ASSERT_NE(gold, nullptr);
  // Price and experience are copied now because the coin is destroyed on its way down, and gold
  // must not be read after Run.
  const int price = gold->price;
  const float exp = gold->exp;
  const std::size_t pieces = holder->transform().childCount();
  const int moneyBefore = ui->trueMoney;
  const float expBefore = HoleStats::instance->currentExp;
  const int levelBefore = HoleStats::instance->_level;

  Run(2.0f);
  EXPECT_EQ(holder->transform().childCount(), pieces - 1) << "the coin is gone";
  EXPECT_EQ(ui->trueMoney, moneyBefore + price);
  // A level-up on the way would reset the experience; the shipped first level needs more than one coin.
  ASSERT_EQ(HoleStats::instance->_level, levelBefore);
  EXPECT_FLOAT_EQ(HoleStats::instance->currentExp, expBefore + exp * 1.5f);
  EXPECT_EQ(LastNotice(), "+" + std::to_string(price) + "<sprite=\"ic_gold\" index=0>");
}

TEST_F(BonusTallyTest, GoldOnAFullBalanceStopsAtTheTop) {
  Load(5);
  ASSERT_NE(DropOverHole("Coin"), nullptr);
  // The balance starts one short of the largest 32-bit int. A price of 1 just reaches the top, and
  // a price of 10 would pass it by 9 without the clamp.
  ui->trueMoney = 2147483647 - 1;
  Run(2.0f);
  EXPECT_EQ(ui->trueMoney, 2147483647) << "not wrapped to a debt";
}

TEST_F(BonusTallyTest, AFrozenMemberCountsAsASwallowAndAnIceBlockOnlyFeedsTheHole) {
  Load(3);
  // The buff adds to the upgrade power: 1 + 0.5 gives the factor 1.5 expected for the hole at the
  // end, while the notice shows the plain experience.
  ui->skinBuffPower = 0.5f;
  GameObject* member = DropOverHole("Stroller");
  ASSERT_NE(member, nullptr);
  const MemberStats* stats = member->GetComponent<MemberStats>();
  ASSERT_NE(stats, nullptr);
  // The swallowed member's dmg is what the progress bar gains. It is read before the run, as the
  // member is gone afterwards.
  const float progress = static_cast<float>(stats->dmg);
  const std::size_t pieces = holder->transform().childCount();
  Run(2.0f);
  EXPECT_EQ(holder->transform().childCount(), pieces - 1) << "the rest of the map stays on the ground";
  ASSERT_EQ(GameManager::instance->_eatenNPC.size(), 1u);
  EXPECT_EQ(GameManager::instance->_eatenNPC[0]->name(), "Stroller");
  EXPECT_FLOAT_EQ(ui->eatenProcessBar, progress);

  GameObject* cube = DropOverHole("IceCube");
  ASSERT_NE(cube, nullptr);
  const float exp = cube->GetComponent<MemberStats>()->exp;
  HoleStats::instance->maxExp = 1000.0f;  // no level-up to reset the experience meanwhile
  const float expBefore = HoleStats::instance->currentExp;
  const int levelBefore = HoleStats::instance->_level;
  Run(2.0f);
  // The one entry is still the Stroller from the first half, and the bar has not moved either.
  EXPECT_EQ(GameManager::instance->_eatenNPC.size(), 1u) << "experience only";
  EXPECT_FLOAT_EQ(ui->eatenProcessBar, progress);
  EXPECT_EQ(LastNotice(), "+" + PlainDecimal(exp) + "<sprite=\"ic_power\" index=0>")
      << "the notice leaves the skin's buff out";
  ASSERT_EQ(HoleStats::instance->_level, levelBefore);
  EXPECT_FLOAT_EQ(HoleStats::instance->currentExp, expBefore + exp * 1.5f) << "the hole gets it";
}

TEST_F(BonusTallyTest, InTheBossStageAFallenMemberIsPutBackUncounted) {
  Load(3);
  GameObject* member = DropOverHole("Jogger");
  ASSERT_NE(member, nullptr);
  GameManager::instance->BOSS = true;
  // The member is put far below the ground by hand, so one frame is enough for the catcher to find
  // it there.
  member->transform().SetPosition({0.0f, -3.5f, 0.0f});
  world().Frame(0.02f);
  EXPECT_FALSE(member->IsDestroyPending());
  EXPECT_TRUE(GameManager::instance->_eatenNPC.empty());
  EXPECT_EQ(ui->eatenProcessBar, 0.0f);
}

// Freeze stages pull their pieces down hard; elsewhere only gold is.
TEST_F(BonusTallyTest, ExtraDownForceByStageKind) {
  Load(1);
  GameObject& piece = world().CreateGameObject("Stroller");
  piece.SetTag("Player");
  // Both objects start 20 up and 10 apart, clear of the ground and of each other. Plain gravity
  // over 0.2 s gives about ½ × 9.81 × 0.2² = 0.2, well under the 0.5 allowed for the member, while
  // the coin must pass 3.
  piece.transform().SetPosition({5.0f, 20.0f, 5.0f});
  piece.AddComponent<Rigidbody>();
  piece.AddComponent<MemberFallCatcher>();
  GameObject& coin = world().CreateGameObject("Coin");
  coin.transform().SetPosition({-5.0f, 20.0f, 5.0f});
  coin.AddComponent<Rigidbody>();
  coin.AddComponent<GoldPiece>();
  Run(0.2f);
  const float memberDrop = 20.0f - piece.transform().position().y;
  const float coinDrop = 20.0f - coin.transform().position().y;
  EXPECT_LT(memberDrop, 0.5f) << "normal gravity only on a normal stage";
  EXPECT_GT(coinDrop, 3.0f) << "gold falls with the extra force everywhere";
}

}  // namespace
}  // namespace sk
