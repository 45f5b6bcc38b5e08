/*
 * Exercises the upgrade buttons, the free tutorial levels and the video boosts of the HUD manager
 * on a scene built by hand. A press either takes money at once or asks the recording SDK for a
 * video, and the level then lands only after the test answers with a success. Results are read
 * from three places: the manager's fields, the key store, and the widgets, which need a frame
 * before they show a change. Load must come first in each test, since it creates the objects and
 * wires the manager to them.
 */
#include <array>
#include <string>

#include "HudFixture.h"
#include "platform/physics/Colliders.h"
#include "progression/StoredKeys.h"
#include "stage/TemplateRegistry.h"

namespace sk::test {
namespace {

// Counts how often its object is enabled, which is how the tests see the effect restart. They
// compare the count with one taken earlier, so enables during setup do not matter.
class RestartCounter : public Behaviour {
 public:
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// The HUD scene plus what the upgrades touch: the three buttons (a money button's children are
// price, coin and the fully upgraded look), the notice templates, the hole's catchment and the
// tutorial's steps.
class UpgradesFixture : public HudFixture {
 protected:
  struct Button3 {
    Text* level = nullptr;
    Text* price = nullptr;
    GameObject* video = nullptr;
    GameObject* money = nullptr;
  };

  void Load() {
    // The base scene comes first because everything below hangs on the ui, hole and world it
    // prepares.
    HudFixture::Load();
    GameObject& canvas = ui->gameObject();
    GameObject& registryObject = world().CreateGameObject("PrefabsCollector");
    registry = &registryObject.AddComponent<TemplateRegistry>();
    TemplateRegistry::instance = registry;
    // Only the time notice gets a Text, and LastNotice reads that Text. LastNotice is therefore
    // usable only while the newest notice is a time notice, or while there is none.
    GameObject& timeNotice = world().CreateTemplate("TimeNotice");
    world().CreateGameObject("Text", &timeNotice.transform()).AddComponent<Text>();
    registry->UiNoti = {timeNotice, world().CreateTemplate("GrowNotice")};
    noticeAnchor = &world().CreateGameObject("HoleNoti", &canvas.transform());
    ui->_holeNoti = noticeAnchor;
    catchment = &hole->AddComponent<SphereCollider>();
    catchment->isTrigger = true;
    // The starting radius that the magnet tests multiply: 0.6 becomes 0.9 for the video magnet and
    // 1.02 for the tutorial one.
    catchment->radius = 0.6f;
    effect = &hole->transform().GetChild(2)->gameObject().AddComponent<RestartCounter>();
    // Round steps make the sums easy to follow. Nine upgrades from 1.0 give 1.9 for size and 2.8
    // for power.
    ui->_upgradeSizePerLevel = 0.1f;
    ui->_upgradePowerPerLevel = 0.2f;

    time = Buttons(canvas, "Time", ui->_levelTime, ui->_moneyTime, ui->_adsTime, ui->_goldTime);
    size = Buttons(canvas, "Size", ui->_levelSize, ui->_moneySize, ui->_adsSize, ui->_goldSize);
    power = Buttons(canvas, "Power", ui->_levelPower, ui->_moneyPower, ui->_adsPower, ui->_goldPower);

    GameObject& steps = world().CreateGameObject("TutHolder", &ui->Tutorial->transform());
    // Only the first step starts active, so a test can watch UpgradeTut move from one step to the
    // next.
    for (int i = 0; i < 3; ++i)
      world().CreateGameObject("Step" + std::to_string(i), &steps.transform()).SetActive(i == 0);
    ui->TutHolder = steps.transform();
    ui->_adsTimer = &world().CreateGameObject("AdsTimer", &canvas.transform());
    ui->_adsMagnet = &world().CreateGameObject("AdsMagnet", &canvas.transform());
    ui->_adsSpeed = &world().CreateGameObject("AdsSpeed", &canvas.transform());
  }

  // Sets the purse to the amount instead of adding to it, and leaves the stored money alone. The
  // store changes only when the manager itself writes it.
  void GiveMoney(int amount) { ui->_money = amount; }
  bool StepShown(int i) { return ui->TutHolder->GetChild(i)->gameObject().activeSelf(); }
  // Notices are added under the anchor, so the last child is the newest. An empty anchor gives an
  // empty string.
  std::string LastNotice() {
    const Transform& anchor = noticeAnchor->transform();
    if (anchor.childCount() == 0) return "";
    return anchor.GetChild(anchor.childCount() - 1)->gameObject().GetComponentInChildren<Text>(true)->text;
  }

  TemplateRegistry* registry = nullptr;
  GameObject* noticeAnchor = nullptr;
  SphereCollider* catchment = nullptr;
  RestartCounter* effect = nullptr;
  Button3 time, size, power;

 private:
  // Builds one button and points the manager's four references at its parts, while the returned
  // struct keeps plain pointers for the test. The children of the money variant must be created in
  // the order price, coin, fully upgraded look, because they are found by index.
  Button3 Buttons(GameObject& canvas, const std::string& name, Ref<Text>& level, Ref<Text>& price,
                  Ref<GameObject>& video, Ref<GameObject>& money) {
    Button3 b;
    b.level = &world().CreateGameObject(name + "Level", &canvas.transform()).AddComponent<Text>();
    b.video = &world().CreateGameObject(name + "Video", &canvas.transform());
    b.money = &world().CreateGameObject(name + "Money", &canvas.transform());
    b.price = &world().CreateGameObject("Price", &b.money->transform()).AddComponent<Text>();
    world().CreateGameObject("Coin", &b.money->transform());
    world().CreateGameObject("Max", &b.money->transform()).SetActive(false);
    level = *b.level;
    price = *b.price;
    video = *b.video;
    money = *b.money;
    return b;
  }
};

using UiManagerUpgradesTest = UpgradesFixture;

// Price of the next level and seconds the Time upgrade adds, by level.
constexpr std::array<std::array<int, 3>, 10> kLevels = {{
    {1, 50, 0},
    {2, 150, 1},
    {3, 300, 3},
    {4, 500, 6},
    {5, 750, 10},
    {6, 1050, 15},
    {7, 1400, 21},
    {8, 1800, 28},
    {9, 2250, 36},
    {10, 0, 45},
}};

TEST_F(UiManagerUpgradesTest, EveryLevelCostsAndAddsAsTheTableSays) {
  Load();
  // The nine prices from 50 to 2250 add up to 8250. Three upgrades use up 24750, and the extra 7
  // shows that nothing more was taken.
  constexpr int kPurse = 3 * 8250 + 7;
  GiveMoney(kPurse);
  // The table follows a pattern: at level n the added seconds are n(n-1)/2 and the next price is
  // 25n(n+1). Level 4 gives 6 seconds and a price of 500. The row is checked before the presses
  // that lead to the next one.
  for (const auto& [level, price, seconds] : kLevels) {
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(ui->lvlTime, level);
    EXPECT_EQ(ui->_upgradeTime, seconds);
    EXPECT_EQ(ui->TimeLeft, 60.0f + static_cast<float>(seconds));
    for (int current : {ui->lvlSize, ui->lvlPower}) EXPECT_EQ(current, level);
    // Level 10 has no next level to sell, so the 0 in its row is not compared. The three presses
    // below still run on that row and must change nothing.
    if (level < 10) {
      for (int next : {ui->priceTime, ui->priceSize, ui->pricePower}) EXPECT_EQ(next, price);
    }
    ui->UpgradeTime();
    ui->UpgradeSize();
    ui->UpgradePower();
  }
  EXPECT_EQ(ui->_money, 7) << "8250 for each upgrade's ten levels, nothing past the top";
  // 1.0 plus nine steps of 0.1; the power value below is 1.0 plus nine steps of 0.2.
  EXPECT_FLOAT_EQ(ui->_upgradeSize, 1.9f);
  EXPECT_FLOAT_EQ(ui->_upgradePower, 2.8f);
  EXPECT_FLOAT_EQ(stats->sizeUp, 1.9f) << "the hole grows with every size level";
  EXPECT_EQ(sdk->Count("showVideo"), 0);
  EXPECT_EQ(StoredKeys::Money.Get(store()), 7);
  EXPECT_EQ(StoredKeys::LvlTime.Get(store()), 10);
  EXPECT_EQ(StoredKeys::UpgradeTime.Get(store()), 45);
  EXPECT_FLOAT_EQ(StoredKeys::UpgradeSize.Get(store()), 1.9f);
  EXPECT_FLOAT_EQ(StoredKeys::UpgradePower.Get(store()), 2.8f);
}

TEST_F(UiManagerUpgradesTest, ShortMoneyShowsTheVideoVariantAndExactMoneyBuys) {
  Load();
  GiveMoney(49);
  // The labels and the choice between video and money are brought up to date by a frame, not by
  // the change of money itself.
  Frames(1);
  EXPECT_TRUE(time.video->activeSelf());
  EXPECT_FALSE(time.money->activeSelf());
  EXPECT_EQ(time.level->text, "时间 LV 1");
  EXPECT_EQ(size.level->text, "大小 LV 1");
  EXPECT_EQ(power.level->text, "力量 LV 1");
  EXPECT_EQ(time.price->text, "50");

  GiveMoney(50);
  Frames(1);
  EXPECT_FALSE(time.video->activeSelf());
  EXPECT_TRUE(time.money->activeSelf());

  const int effectsBefore = effect->enables;
  // No frame runs between this press and the next Frames call, so the level, notice, sound,
  // countdown text and stored keys must all be done by the press itself. The button labels follow
  // a frame later.
  ui->UpgradeTime();
  EXPECT_EQ(ui->_money, 0);
  EXPECT_EQ(ui->lvlTime, 2);
  EXPECT_EQ(ui->priceTime, 150);
  EXPECT_EQ(ui->_upgradeTime, 1);
  EXPECT_EQ(LastNotice(), "+1s");
  EXPECT_EQ(effect->enables, effectsBefore + 1) << "the upgrade effect plays from the start";
  EXPECT_EQ(Sounds(SoundEffect::UpgradeTime), 1);
  EXPECT_EQ(ui->_cdtext->text, "01 : 01") << "the countdown shows the new time before it runs";
  EXPECT_EQ(StoredKeys::Money.Get(store()), 0);
  EXPECT_EQ(StoredKeys::LvlTime.Get(store()), 2);
  EXPECT_EQ(StoredKeys::PriceTime.Get(store()), 150);
  EXPECT_EQ(StoredKeys::UpgradeTime.Get(store()), 1);
  EXPECT_EQ(sdk->Count("showVideo"), 0);

  Frames(1);
  EXPECT_EQ(time.level->text, "时间 LV 2");
  EXPECT_EQ(time.price->text, "150");
  EXPECT_TRUE(time.video->activeSelf()) << "0 money is short of 150";
}

TEST_F(UiManagerUpgradesTest, TheLastLevelShowsTheFullyUpgradedLookAndSellsNoMore) {
  // Member pointers let one loop body press, set and read each of the three upgrades.
  struct Case {
    void (UiManager::*press)();
    std::int32_t UiManager::*level;
    std::int32_t UiManager::*price;
    int button;  // 0 Time, 1 Size, 2 Power
    const char* topLabel;
  };
  const Case cases[] = {
      {&UiManager::UpgradeTime, &UiManager::lvlTime, &UiManager::priceTime, 0, "TIME LVL10"},
      {&UiManager::UpgradeSize, &UiManager::lvlSize, &UiManager::priceSize, 1, "SIZE LVL10"},
      {&UiManager::UpgradePower, &UiManager::lvlPower, &UiManager::pricePower, 2, "POWER LVL10"},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topLabel);
    // Starts one level below the top with the matching price, so a single press reaches level 10.
    // The extra 100 shows that exactly 2250 was taken.
    ui->*c.level = 9;
    ui->*c.price = 2250;
    GiveMoney(2250 + 100);
    (ui->*c.press)();
    EXPECT_EQ(ui->_money, 100);
    EXPECT_EQ(ui->*c.level, 10);
    Frames(1);
    // The copy holds pointers to the same widgets, so it shows their current state.
    const Button3 b = std::array{time, size, power}[static_cast<std::size_t>(c.button)];
    EXPECT_EQ(b.level->text, c.topLabel);
    EXPECT_FALSE(b.video->activeSelf());
    EXPECT_TRUE(b.money->activeSelf());
    const Transform& look = b.money->transform();
    EXPECT_FALSE(look.GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(look.GetChild(1)->gameObject().activeSelf());
    EXPECT_TRUE(look.GetChild(2)->gameObject().activeSelf());

    // With no money, a button below the top would ask for a video, so this is the state in which a
    // missing limit check would show. Deleting the money key first makes its return proof that the
    // press stored the keys.
    GiveMoney(0);
    store().DeleteKey(StoredKeys::Money.name);
    (ui->*c.press)();
    (ui->*c.press)();
    EXPECT_EQ(ui->*c.level, 10);
    EXPECT_EQ(sdk->Count("showVideo"), 0) << "no video for a level that cannot be sold";
    EXPECT_TRUE(StoredKeys::Money.IsStored(store())) << "the unchanged keys are stored again";
  }
}

TEST_F(UiManagerUpgradesTest, AVideoPaysTheLevelAfterItsSuccessAndTakesNoMoney) {
  Load();
  // 120 is short of the 150 asked for level 3, so the press must go to the video.
  GiveMoney(120);
  ui->lvlSize = 2;
  ui->priceSize = 150;
  ui->UpgradeSize();
  ASSERT_EQ(sdk->Count("showVideo"), 1);
  EXPECT_EQ(StoredKeys::LvlSize.Get(store()), 2) << "the keys are stored at the press, unchanged";

  sdk->Answer(0, Vx::AdState::SUCC);
  Seconds(0.5f);
  EXPECT_EQ(ui->lvlSize, 2) << "the level lands 0.6 s after the success";
  Seconds(0.2f);
  EXPECT_EQ(ui->lvlSize, 3);
  EXPECT_EQ(ui->priceSize, 300);
  // The size factor grows by one step from its own value of 1.0. It is not worked out from the
  // level, which was set to 2 by hand.
  EXPECT_FLOAT_EQ(ui->_upgradeSize, 1.1f);
  EXPECT_EQ(ui->_money, 120);
  EXPECT_EQ(StoredKeys::LvlSize.Get(store()), 3);
  EXPECT_EQ(StoredKeys::PriceSize.Get(store()), 300);
  EXPECT_EQ(Sounds(SoundEffect::UpgradeSize), 1);

  GiveMoney(10);
  for (Vx::AdState failed : {Vx::AdState::ERROR, Vx::AdState::CLOSE, Vx::AdState::SHOW}) {
    ui->UpgradePower();
    // The newest request has the index count minus one. The size video took index 0, so these
    // answers go to the power requests that follow it.
    sdk->Answer(static_cast<std::size_t>(sdk->Count("showVideo") - 1), failed);
  }
  // Longer than the 0.6 s a granted level needs, so a level given by mistake would have landed by
  // now.
  Seconds(1.0f);
  EXPECT_EQ(ui->lvlPower, 1) << "only a success grants";
  EXPECT_EQ(ui->pricePower, 50);
}

TEST_F(UiManagerUpgradesTest, TheTutorialGivesOneFreeLevelOfEachAndStoresThem) {
  // Power starts at the top with the price that follows 2250, so the free level takes it past the
  // limit to 11.
  StoredKeys::LvlPower.Set(store(), 10);
  StoredKeys::PricePower.Set(store(), 2750);
  Load();
  GiveMoney(30);
  ui->Tutorial->SetActive(true);
  // The argument counts steps from 1 while StepShown counts from 0: finishing step 1 hides child 0
  // and shows child 1. Finishing step 3 closes the tutorial and stores the keys.
  ui->UpgradeTut(1);
  EXPECT_FALSE(StepShown(0));
  EXPECT_TRUE(StepShown(1));
  EXPECT_EQ(LastNotice(), "+1s");
  const int effectsAfterTime = effect->enables;
  ui->UpgradeTut(2);
  EXPECT_TRUE(StepShown(2));
  EXPECT_EQ(effect->enables, effectsAfterTime + 1);
  EXPECT_EQ(StoredKeys::LvlTime.Get(store()), 1) << "stored only once the last step is done";
  ui->UpgradeTut(3);

  EXPECT_FALSE(ui->Tutorial->activeSelf());
  EXPECT_TRUE(ui->tutorialDone);
  EXPECT_EQ(ui->_money, 30);
  EXPECT_EQ(ui->lvlTime, 2);
  EXPECT_EQ(ui->priceTime, 150);
  EXPECT_EQ(ui->lvlSize, 2);
  EXPECT_EQ(ui->priceSize, 150);
  EXPECT_EQ(ui->lvlPower, 11) << "the tutorial does not check the limit";
  EXPECT_EQ(ui->pricePower, 2750 + 550);
  EXPECT_EQ(StoredKeys::LvlTime.Get(store()), 2);
  EXPECT_EQ(StoredKeys::UpgradeTime.Get(store()), 1);
  EXPECT_EQ(StoredKeys::LvlSize.Get(store()), 2);
  EXPECT_FLOAT_EQ(StoredKeys::UpgradeSize.Get(store()), 1.1f);
  // One step of 0.2 on the default 1.0. The stored level of 10 does not raise the factor.
  EXPECT_FLOAT_EQ(StoredKeys::UpgradePower.Get(store()), 1.2f);
  EXPECT_EQ(store().GetInt(StoredKeys::LvlPower.name), 11);
  // What the next load reads: the free level past the top is kept, not clamped back to 10.
  EXPECT_EQ(StoredKeys::LvlPower.Get(store()), 11);
  EXPECT_EQ(StoredKeys::PricePower.Get(store()), 3300);
}

TEST_F(UiManagerUpgradesTest, VideoBoostsHoldForTheMatchAndHideTheirButtons) {
  Load();
  ui->AdsWatchTimer();
  ui->AdsWatchMagnet();
  ui->AdsWatchSpeed();
  ASSERT_EQ(sdk->Count("showVideo"), 3);
  EXPECT_EQ(Sounds(SoundEffect::Button), 2) << "the speed button plays none";
  // The requests are answered in the order of the presses: timer, magnet, speed.
  for (std::size_t i = 0; i < 3; ++i) sdk->Answer(i, Vx::AdState::SUCC);
  Seconds(0.2f);

  EXPECT_EQ(ui->adsTimer, 10.0f);
  // 60 + 10 seconds. The tight tolerance also shows that the countdown has not begun, since 0.2 s
  // have passed and would otherwise be missing.
  EXPECT_NEAR(ui->TimeLeft, 70.0f, 1e-4f);
  EXPECT_TRUE(ui->isMagnet);
  EXPECT_TRUE(ui->vipMagnet);
  EXPECT_FLOAT_EQ(catchment->radius, 0.9f);
  EXPECT_EQ(magnetArea->transform().localScale(), Vector3(0.7f, 0.7f, 0.7f));
  EXPECT_TRUE(magnetArea->activeSelf());
  EXPECT_EQ(ui->adsSpeed, 1.5f);
  for (const Ref<GameObject>& button : {ui->_adsTimer, ui->_adsMagnet, ui->_adsSpeed})
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(UiManagerUpgradesTest, TheTutorialMagnetReachesFurtherWithoutTheVideoLook) {
  Load();
  ui->TutMagnet->SetActive(true);
  // A scale other than the video magnet's 0.7 makes it visible that the tutorial magnet leaves the
  // area's size alone.
  magnetArea->transform().SetLocalScale({1.2f, 1.2f, 1.2f});
  ui->BtnTutMagnet();
  Frames(1);
  EXPECT_FLOAT_EQ(catchment->radius, 0.6f * 1.7f);
  EXPECT_TRUE(ui->isMagnet);
  EXPECT_FALSE(ui->vipMagnet);
  EXPECT_TRUE(magnetArea->activeSelf());
  EXPECT_EQ(magnetArea->transform().localScale(), Vector3(1.2f, 1.2f, 1.2f));
  EXPECT_FALSE(ui->_adsMagnet->activeSelf()) << "the magnet can be taken once";
  EXPECT_FALSE(ui->TutMagnet->activeSelf());
  EXPECT_EQ(Sounds(SoundEffect::Button), 1);
}

}  // namespace
}  // namespace sk::test
