#include <gtest/gtest.h>

#include <any>
#include <string>

#include "../progression/HudFixture.h"
#include "cosmetics/EventDispatcher.h"
#include "cosmetics/Shop.h"
#include "cosmetics/SkinApplier.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "progression/StoredKeys.h"

namespace sk {
namespace {

constexpr float kAdsSeconds = 10.0f;
constexpr int kUpgradeSeconds = 3;

ProSkin ProEntry(std::string sprite) {
  ProSkin skin;
  skin.Skin = std::move(sprite);
  return skin;
}

struct Buffs {
  float size = 0, speed = 0, power = 0, timer = 0, magnet = 0;
};
HackerSkin HackerEntry(std::string sprite, Buffs buffs) {
  HackerSkin skin;
  skin.Skin = std::move(sprite);
  skin.buffSize = buffs.size;
  skin.buffSpeed = buffs.speed;
  skin.buffPower = buffs.power;
  skin.buffTimer = buffs.timer;
  skin.buffMagnet = buffs.magnet;
  return skin;
}

// The HUD's scene plus the shop and the overlay on the hole, as the game scene has them.
class SkinApplierTest : public test::HudFixture {
 protected:
  void Build() {
    Load();
    World::ActivationBatch batch(world());
    // Row 1 has a speed per stage kind; row 2, reached by levelling up, must not be read.
    stats->level = {HoleStats::LevelRow{},
                    HoleStats::LevelRow{{4.0f, 3.0f, 1.0f}, {4.0f, 4.0f, 1.0f}, {4.0f, 5.0f, 1.0f}},
                    HoleStats::LevelRow{{9.0f, 30.0f, 2.0f}, {9.0f, 40.0f, 2.0f}, {9.0f, 50.0f, 2.0f}}};
    stats->sizeUp = 1.5f;
    GameObject& shopObject = world().CreateGameObject("Shop");
    shop = &shopObject.AddComponent<Shop>();
    auto& skins = shop->dataSkins;
    skins.pro = {ProEntry("skin/p0"), ProEntry("skin/p1")};
    skins.hacker = {HackerEntry("skin/h0", {}), HackerEntry("skin/h1", {50, 25, 20, 10, 1}),
                    HackerEntry("skin/h2", {-50, 50, 0, 5, 0})};
    GameObject& overlayObject = world().CreateGameObject("Skin", &hole->transform());
    overlay = &overlayObject.AddComponent<Image>();
    bar = &world().CreateGameObject("HoleExpBar", &hole->transform()).transform();
    applier = &overlayObject.AddComponent<SkinApplier>();
    applier->HoleBuffStats = hole;
    applier->expBar = *bar;
  }
  // Match time parts that every application adds up again.
  void SetClockParts() {
    ui->adsTimer = kAdsSeconds;
    ui->_upgradeTime = kUpgradeSeconds;
  }
  void Choose(SkinFamily family, int id) { shop->ChooseSkin(id, family); }

  Shop* shop = nullptr;
  Image* overlay = nullptr;
  Transform* bar = nullptr;
  SkinApplier* applier = nullptr;
};

struct BuffCase {
  const char* name;
  SkinFamily family;
  int id;
  int storedLevel;  // selects the stage kind of the hole's column
  struct {
    float trueSize, speedTemp, speed;
  } hole;
  struct {
    float power, originTime, timeLeft;  // timeLeft with adsTimer 10 and the upgrade's 3 s
  } clock;
  bool magnet;
  const char* sprite = nullptr;  // on the overlay; null: the overlay is hidden
};

void PrintTo(const BuffCase& c, std::ostream* os) { *os << c.name; }

class SkinBuffTable : public SkinApplierTest, public ::testing::WithParamInterface<BuffCase> {};

TEST_P(SkinBuffTable, ASkinSetsTheHoleAndTheClockAsItsBuffsSay) {
  const BuffCase& c = GetParam();
  StoredKeys::Level.Set(store(), c.storedLevel);
  Build();
  Frames(1);
  SetClockParts();
  hole->transform().GetChild(0)->SetLocalScale({1.0f, 1.0f, 1.0f});
  Choose(c.family, c.id);
  Frames(40);  // the grow tween's 0.5 s

  EXPECT_FLOAT_EQ(stats->trueSize, c.hole.trueSize);
  EXPECT_FLOAT_EQ(stats->speedTemp, c.hole.speedTemp);
  EXPECT_FLOAT_EQ(stats->speed, c.hole.speed);
  const float size = stats->sizeUp * stats->sizeLvl * c.hole.trueSize;
  EXPECT_FLOAT_EQ(stats->currentSize, size);
  EXPECT_NEAR(hole->transform().localScale().x, size, 1e-5f);
  EXPECT_FLOAT_EQ(ui->skinBuffPower, c.clock.power);
  EXPECT_FLOAT_EQ(ui->originTime, c.clock.originTime);
  EXPECT_NEAR(ui->TimeLeft, c.clock.timeLeft, 1e-4f);  // the countdown has not started
  EXPECT_EQ(ui->isMagnet, c.magnet);
  EXPECT_FLOAT_EQ(hole->transform().GetChild(0)->localScale().x, c.magnet ? 0.3f : 1.0f);

  EXPECT_EQ(overlay->enabled(), c.sprite != nullptr);
  if (c.sprite) {
    EXPECT_EQ(overlay->sprite, c.sprite);
    const Vector3 placement = c.family == SkinFamily::Pro ? Vector3{0.0f, 0.01f, 0.0f} : Vector3{0.0f, 0.01f, 0.07f};
    EXPECT_EQ(overlay->transform().localPosition(), placement);
  }
  EXPECT_FLOAT_EQ(bar->localScale().x, c.sprite ? 0.007f : 0.005f);
  EXPECT_EQ(StoredKeys::SkinType.Get(store()), static_cast<int>(c.family));
  EXPECT_EQ(StoredKeys::SkinID.Get(store()), c.id);
}

using enum SkinFamily;
constexpr int kNormal = test::kNormal, kFreeze = test::kFreeze, kMoney = test::kMoney;
// One skin a row.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Skins, SkinBuffTable, ::testing::Values(
    // The plain look at index 0 with an all-zero entry: the neutral hole and 25 s.
    BuffCase{"PlainIsNeutral",          Plain,  0, kNormal, {0.6f, 1.6f, 1.6f * 3}, {0,    25, 10 + 25 + 3},      false},
    // +50 % size, +25 % speed, +20 % power, +10 s and the magnet, over the 25 s of the plain look
    // applied at the scene start.
    BuffCase{"HackerTakesEveryBuff",    Hacker, 1, kNormal, {0.9f, 2.0f, 2.0f * 3}, {0.2f, 25, 10 + 25 + 3 + 10}, true,  "skin/h1"},
    // The gem skin wears its own sprite but the hacker entry's speed, power and time, never its
    // size or magnet.
    BuffCase{"ProBorrowsBuffs",         Pro,    1, kNormal, {0.6f, 2.0f, 2.0f * 3}, {0.2f, 35, 10 + 35 + 3},      false, "skin/p1"},
    BuffCase{"PlainTakesItsEntrysTime", Plain,  2, kNormal, {0.6f, 2.4f, 2.4f * 3}, {0,    30, 10 + 30 + 3},      false},
    BuffCase{"HackerShrinks",           Hacker, 2, kNormal, {0.3f, 2.4f, 2.4f * 3}, {0,    25, 10 + 25 + 3 + 5},  false, "skin/h2"},
    // The column follows the stored stage's kind.
    BuffCase{"FreezeColumn",            Plain,  0, kFreeze, {0.6f, 1.6f, 1.6f * 4}, {0,    25, 10 + 25 + 3},      false},
    BuffCase{"MoneyColumn",             Hacker, 1, kMoney,  {0.9f, 2.0f, 2.0f * 5}, {0.2f, 25, 10 + 25 + 3 + 10}, true,  "skin/h1"}),
    [](const ::testing::TestParamInfo<BuffCase>& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(SkinApplierTest, TheStoredSkinIsAppliedAtSceneStartAndStoredAgain) {
  StoredKeys::SkinType.Set(store(), static_cast<int>(SkinFamily::Hacker));
  StoredKeys::SkinID.Set(store(), 1);
  Build();
  Frames(1);
  EXPECT_TRUE(ui->isMagnet);
  EXPECT_TRUE(overlay->enabled());
  EXPECT_FLOAT_EQ(ui->originTime, 60.0f);  // as the scene authors it: no plain or gem skin came first
  EXPECT_FLOAT_EQ(ui->TimeLeft, 60.0f + 10.0f);
}

TEST_F(SkinApplierTest, AnEmptyStorePostsThePlainLookAtZeroAndStoresIt) {
  Build();
  Frames(1);
  EXPECT_FALSE(overlay->enabled());
  EXPECT_FLOAT_EQ(ui->originTime, 25.0f);
  EXPECT_TRUE(StoredKeys::SkinType.IsStored(store()));
  EXPECT_TRUE(StoredKeys::SkinID.IsStored(store()));
}

TEST_F(SkinApplierTest, LeavingAMagnetSkinTurnsTheMagnetOffButKeepsTheAreaSmall) {
  Build();
  Frames(1);
  Choose(SkinFamily::Hacker, 1);
  EXPECT_TRUE(ui->isMagnet);
  Choose(SkinFamily::Pro, 0);
  EXPECT_FALSE(ui->isMagnet);
  EXPECT_FLOAT_EQ(hole->transform().GetChild(0)->localScale().x, 0.3f);
}

TEST_F(SkinApplierTest, AHackerSkinAddsItsTimeOnTopOfTheLastPlainOrProTime) {
  Build();
  Frames(1);
  Choose(SkinFamily::Pro, 1);  // 25 + 10
  Choose(SkinFamily::Hacker, 2);
  EXPECT_FLOAT_EQ(ui->originTime, 35.0f);
  EXPECT_FLOAT_EQ(ui->TimeLeft, 35.0f + 5.0f);
  // Time already counted down is not kept: each application adds the parts up again.
  ui->TimeLeft = 1.0f;
  Choose(SkinFamily::Hacker, 2);
  EXPECT_FLOAT_EQ(ui->TimeLeft, 35.0f + 5.0f);
}

TEST_F(SkinApplierTest, TheRowOneSpeedIsUsedAfterTheHoleLevelledUp) {
  Build();
  Frames(1);
  stats->_level = 1;
  stats->LevelUp();
  ASSERT_FLOAT_EQ(stats->speed, 1.6f * 30.0f);
  Choose(SkinFamily::Hacker, 1);
  EXPECT_FLOAT_EQ(stats->speed, 2.0f * 3.0f);
}

TEST_F(SkinApplierTest, WhileDisabledChoicesAreNeitherAppliedNorStored) {
  Build();
  Frames(1);
  applier->SetEnabled(false);
  Choose(SkinFamily::Hacker, 1);
  EXPECT_FALSE(ui->isMagnet);
  EXPECT_EQ(StoredKeys::SkinType.Get(store()), 0);
  applier->SetEnabled(true);
  Choose(SkinFamily::Hacker, 1);
  EXPECT_TRUE(ui->isMagnet);
  EXPECT_EQ(StoredKeys::SkinType.Get(store()), static_cast<int>(SkinFamily::Hacker));
}

TEST_F(SkinApplierTest, AChoiceTheCatalogueLacksIsLoggedAndChangesNothing) {
  Build();
  Frames(1);
  Choose(SkinFamily::Hacker, 1);
  for (const std::any& bad :
       {std::any(SkinChoice{7, SkinFamily::Hacker}), std::any(SkinChoice{2, SkinFamily::Pro}),
        std::any(SkinChoice{-1, SkinFamily::Plain}), std::any(std::string("not a skin")), std::any()}) {
    LogCapture log;
    EventDispatcher::Instance(world()).PostEvent(EventId::OnChangeSkin, bad);
    EXPECT_FALSE(log.Errors().empty());
    EXPECT_TRUE(ui->isMagnet);
    EXPECT_EQ(overlay->sprite, "skin/h1");
    EXPECT_EQ(StoredKeys::SkinID.Get(store()), 1);
  }
}

}  // namespace
}  // namespace sk
