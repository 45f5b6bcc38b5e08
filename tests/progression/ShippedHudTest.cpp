/*
 * Checks the HUD of the shipped game scene as authored data: references are set, labels fit their
 * boxes, buttons name the right handlers, and panels are hidden, on screen or apart as the match
 * needs them. The fixture loads the scene and runs no frame of its own, so a test reads the
 * authored state unless it changes something itself. Many tests walk a table of UiManager member
 * pointers or "UI/..." paths, with SCOPED_TRACE naming the row that failed. Layout tests set the
 * canvas's screen size first and then read rectangles. Each test loads the scene anew, so changed
 * texts, flags and sizes do not carry over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../stage/GameTestWorld.h"
#include "crowd/ReviveCountdown.h"
#include "effects/BossNoticeMarker.h"
#include "effects/DelayedReveal.h"
#include "effects/MultiplierPointer.h"
#include "effects/SquashButton.h"
#include "hole/AlliesLeftLabel.h"
#include "hole/FallCatcher.h"
#include "hole/GoldPiece.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/BalanceFormat.h"
#include "progression/IntroSlide.h"
#include "progression/UiManager.h"
#include "stage/LevelManager.h"
#include "stage/TemplateRegistry.h"

namespace sk {
namespace {

// The shipped game scene as it stands before the first frame, read through UiManager's fields.
class ShippedHudTest : public ::testing::Test {
 protected:
  // The scene must be loaded before UiManager::instance is read, since the manager comes from that
  // scene. A failed assertion here makes googletest skip the test body, so the tests may use ui
  // and canvas without checking them again.
  void SetUp() override {
    Log::SetInfoEnabled(false);
    ASSERT_TRUE(game.LoadShippedGame());
    ui = UiManager::instance.Get();
    ASSERT_NE(ui, nullptr);
    canvas = ui->gameObject().GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr) << "UI carries the canvas";
  }
  // googletest runs this even when SetUp failed, so info logging, switched off as the first step
  // there, comes back on for the tests that follow.
  void TearDown() override { Log::SetInfoEnabled(true); }

  World& world() { return game.world(); }
  GameObject& Root() { return ui->gameObject(); }
  // "UI/A/B" from the scene root, active or not.
  GameObject* At(std::string_view path) {
    // The root is UiManager's own object, so "UI" needs no search. For other paths the first three
    // characters are cut off unread: "UI/Reward/Panel" is looked up as "Reward/Panel". A path must
    // therefore begin with "UI/". An unknown one gives nullptr, and callers that dereference the
    // result assert on it first.
    if (path == "UI") return &Root();
    const Transform* found = Root().transform().Find(path.substr(3));
    return found ? &found->gameObject() : nullptr;
  }
  // A null group counts as "not under". That fails an EXPECT_TRUE but would satisfy an
  // EXPECT_FALSE, so a test expecting false has to assert the group first.
  static bool Under(const GameObject& object, const GameObject* group) {
    return group && object.transform().IsChildOf(group->transform());
  }
  template <class T>
  std::vector<T*> AllInUi() {
    // Passing true takes in components on inactive objects as well; without it the screens that
    // wait hidden would drop out of the checks.
    return Root().GetComponentsInChildren<T>(true);
  }

  // Holds the loaded world. ui and canvas below are plain pointers into its scene and mean nothing
  // once it is gone.
  test::GameTestWorld game;
  UiManager* ui = nullptr;
  Canvas* canvas = nullptr;
};

// Rough advance of a line in canvas pixels: CJK glyphs are square, everything else is taken at a
// generous 0.6 em, inline sprites at 1 em. Enough to catch a label that overflows its box.
float EstimatedWidth(const Text& text) {
  float width = 0.0f;
  // Measuring runs instead of the raw string keeps interpreted tags out of the sum, and lets each
  // run count at its own size.
  for (const TextRun& run : text.Runs()) {
    if (run.kind == TextRun::Kind::Sprite) {
      width += run.size;
      continue;
    }
    // Steps through UTF-8 one character at a time, taking the length from the lead byte: one byte
    // below 0x80, two below 0xE0, three below 0xF0, otherwise four. Three bytes or more count as 1
    // em, less as 0.6 em, so "时间到!!!" comes to 3 x 1 + 3 x 0.6 = 4.8 em, or 192 px at size 40. The
    // text has to be valid UTF-8, because continuation bytes are skipped without a look.
    for (std::size_t i = 0; i < run.text.size();) {
      const auto lead = static_cast<unsigned char>(run.text[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      width += run.size * (length >= 3 ? 1.0f : 0.6f);
      i += length;
    }
  }
  return width;
}

::testing::AssertionResult Fits(const Text& text) {
  // The label is judged as a single line: its estimated width against the box's width, its font
  // size against the box's height. A label exactly as large as its box still fits. The text's
  // object must carry a RectTransform, which is dereferenced directly.
  const Rect box = text.gameObject().GetComponent<RectTransform>()->WorldRect();
  const float width = EstimatedWidth(text);
  if (width <= box.width && text.fontSize <= box.height) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "'" << text.text << "' at " << text.fontSize << " px needs about " << width
                                       << " x " << text.fontSize << ", its box is " << box.width << " x " << box.height;
}

// Pins the authored numbers, so a scene edit that shifts one of them shows up here. Exact
// comparison is fine for these floats: 25, 0, 1 and 1.5 have exact binary forms.
TEST_F(ShippedHudTest, MatchValuesAreTheOnesTheMatchIsTunedFor) {
  EXPECT_EQ(ui->originTime, 25.0f);
  EXPECT_EQ(ui->timeRevive, 0.0f);
  EXPECT_EQ(ui->adsTimer, 0.0f);
  EXPECT_EQ(ui->adsSpeed, 1.0f);
  EXPECT_EQ(ui->magnetAds, 1.5f);
  ASSERT_TRUE(ui->_holeToMagnet);
  EXPECT_EQ(ui->_holeToMagnet->name(), "Hole");
  EXPECT_GT(ui->originScale, 0.0f);
  EXPECT_EQ(ui->_holeToMagnet->transform().localScale().x, ui->originScale) << "a fresh save keeps the base scale";
}

// Unlock entry k shows crowd template k + 1, so the list may not outgrow the templates, and an
// entry is only ever reached if it names a stage of the catalogue after the first.
TEST_F(ShippedHudTest, EveryUnlockStageExistsAndHasACharacterToShow) {
  const LevelManager* levels = LevelManager::instance.Get();
  const TemplateRegistry* prefabs = TemplateRegistry::instance.Get();
  ASSERT_NE(levels, nullptr);
  ASSERT_NE(prefabs, nullptr);
  // With an empty list the loop below would pass without having checked a single stage.
  ASSERT_FALSE(ui->LevelToUnlock.empty());
  // With three entries, entry 2 shows template 3, so four templates are needed: 3 + 1 <= 4.
  EXPECT_LE(ui->LevelToUnlock.size() + 1, prefabs->NPC.size());
  // Entries are zero-based indexes into dataLevel. With ten stages the valid range is 1 to 9, as 0
  // is the first stage. The cast keeps the upper comparison between signed numbers.
  for (std::int32_t stage : ui->LevelToUnlock) {
    EXPECT_GE(stage, 1);
    EXPECT_LT(stage, static_cast<std::int32_t>(levels->dataLevel.size()));
  }
}

TEST_F(ShippedHudTest, EveryTextTheMatchWritesIsWiredInsideTheCanvas) {
  // Each row pairs a name for the failure trace with a pointer to the member, and
  // ui->*entry.member then reads that reference from the loaded UiManager. A label added to
  // UiManager is covered once it has a row here.
  const struct {
    const char* field;
    Ref<Text> UiManager::*member;
  } texts[] = {
      {"_currentMoney", &UiManager::_currentMoney},
      {"_currentGems", &UiManager::_currentGems},
      {"_cdtext", &UiManager::_cdtext},
      {"_attempts", &UiManager::_attempts},
      {"lvlcount", &UiManager::lvlcount},
      {"notiTxt", &UiManager::notiTxt},
      {"timeTxt", &UiManager::timeTxt},
      {"_countNPC", &UiManager::_countNPC},
      {"_percent", &UiManager::_percent},
      {"_totalGems", &UiManager::_totalGems},
      {"_totalMoney", &UiManager::_totalMoney},
      {"_multipleMoney", &UiManager::_multipleMoney},
  };
  for (const auto& entry : texts) {
    SCOPED_TRACE(entry.field);
    const Text* text = (ui->*entry.member).Get();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(Under(text->gameObject(), &Root()));
    EXPECT_NE(text->gameObject().GetComponent<RectTransform>(), nullptr);
  }
  // These three have to interpret markup; otherwise tags written into them would appear as plain
  // characters.
  EXPECT_TRUE(ui->_cdtext->richText);
  EXPECT_TRUE(ui->notiTxt->richText);
  EXPECT_TRUE(ui->_countNPC->richText);
}

TEST_F(ShippedHudTest, BarsFillTheWayTheirNumbersMove) {
  // The name column is text for the trace and can differ from the member it stands for: the
  // "fullfiled" row reads bossHpFill.
  const struct {
    const char* field;
    Ref<Image> UiManager::*member;
    // Decides what fillAmount looks like: 0.5 is half a turn with Radial360, half the width with
    // Horizontal and half the height with Vertical.
    FillMethod method;
  } bars[] = {
      {"fillAmount", &UiManager::fillAmount, FillMethod::Radial360},
      {"ProgressBar", &UiManager::ProgressBar, FillMethod::Horizontal},
      {"fullfiled", &UiManager::bossHpFill, FillMethod::Horizontal},
      {"filledEXP", &UiManager::filledEXP, FillMethod::Horizontal},
      {"FilledNPC", &UiManager::FilledNPC, FillMethod::Vertical},
  };
  for (const auto& entry : bars) {
    SCOPED_TRACE(entry.field);
    const Image* bar = (ui->*entry.member).Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->fillMethod, entry.method);
    EXPECT_FALSE(bar->raycastTarget) << "a bar must not swallow the joystick's touches";
  }
  // The two bars run in opposite directions, one up from empty and the other down from full, so
  // their starting values differ.
  EXPECT_EQ(ui->ProgressBar->fillAmount, 0.0f) << "nothing swallowed yet";
  EXPECT_EQ(ui->bossHpFill->fillAmount, 1.0f) << "the boss starts unhurt";
}

// The clock pulses by playing these states; an unknown name would leave it on the last one.
TEST_F(ShippedHudTest, ClockPlaysEveryStateTheCountdownAsksFor) {
  ASSERT_TRUE(ui->clock);
  Animator* animator = ui->clock->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  // Read before the first Play call, so this is the state the clock starts in. The list below ends
  // with "nothing" again, which shows that the animator also gets back from a pulse to rest.
  EXPECT_TRUE(animator->IsCurrentState("nothing"));
  for (const char* state : {"Scalingg", "Scalingg 0", "nothing"}) {
    animator->Play(state);
    EXPECT_TRUE(animator->IsCurrentState(state)) << state;
  }
  // The radial bar and the time label have to be descendants of the clock, so that hiding or
  // scaling it takes them along.
  EXPECT_TRUE(Under(ui->fillAmount->gameObject(), ui->clock.Get()));
  EXPECT_TRUE(Under(ui->_cdtext->gameObject(), ui->clock.Get()));
}

TEST_F(ShippedHudTest, ScreensAndPanelsWaitHiddenUntilTheMatchShowsThem) {
  const struct {
    const char* field;
    Ref<GameObject> UiManager::*member;
  } hidden[] = {
      {"NotiPopUp", &UiManager::NotiPopUp},
      {"BuyMoreTimeNoti", &UiManager::BuyMoreTimeNoti},
      {"Reward", &UiManager::Reward},
      {"NewCharPopUP", &UiManager::NewCharPopUP},
      {"noTks", &UiManager::noTks},
      {"_RestartBtn", &UiManager::_RestartBtn},
      {"SHOP", &UiManager::SHOP},
      {"hackerShop", &UiManager::hackerShop},
      {"LuckyPopUp", &UiManager::LuckyPopUp},
      {"_volume", &UiManager::_volume},
      {"_music", &UiManager::_music},
      {"_volumeoff", &UiManager::_volumeoff},
      {"_musicoff", &UiManager::_musicoff},
  };
  // The object's own flag is tested, not activeInHierarchy. A button inside a hidden panel would
  // pass the latter even with its own flag on, and would then appear as soon as the panel opened.
  for (const auto& entry : hidden) {
    SCOPED_TRACE(entry.field);
    const GameObject* object = (ui->*entry.member).Get();
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->activeSelf());
  }
  // This notice is found by its path and recognised by its BossNoticeMarker, so renaming or moving
  // it in the scene breaks the lookup here.
  const GameObject* bossNotice = At("UI/BossUINoti");
  ASSERT_NE(bossNotice, nullptr);
  EXPECT_FALSE(bossNotice->activeSelf());
  EXPECT_NE(bossNotice->GetComponent<BossNoticeMarker>(), nullptr);
  // The plain payout button is revealed by the results screen itself, 3 s after it opens.
  ASSERT_TRUE(ui->Reward);
  const DelayedReveal* reveal = ui->Reward->GetComponent<DelayedReveal>();
  ASSERT_NE(reveal, nullptr);
  // Both references must name the same object; otherwise the results screen would reveal one
  // button while UiManager works with another.
  EXPECT_EQ(reveal->plainPayoutButton.Get(), ui->noTks.Get());
  ASSERT_TRUE(ui->Reward && ui->btnMulti && ui->noTks && ui->Pointer && ui->ic_WinGold && ui->NotiParent);
  // These parts appear and vanish with the results screen, which holds only if they are its
  // descendants.
  for (const GameObject* part : {ui->btnMulti.Get(), ui->noTks.Get(), ui->Pointer.Get(), &ui->ic_WinGold->gameObject()})
    EXPECT_TRUE(Under(*part, ui->Reward.Get())) << part->name();
  EXPECT_FALSE(Under(*ui->NotiParent.Get(), ui->Reward.Get())) << "the coins fly on after the results close";
  ASSERT_TRUE(ui->FlyingCoin);
  EXPECT_NE(ui->FlyingCoin->GetComponent<RectTransform>(), nullptr) << "the coins are laid out under NotiParent";
}

// The offer's own countdown drains a bar of its own; its length is also the bar's full scale.
TEST_F(ShippedHudTest, ExtraTimeOfferCountsDownInsideItself) {
  ASSERT_TRUE(ui->BuyMoreTimeNoti);
  const ReviveCountdown* countdown = ui->BuyMoreTimeNoti->GetComponent<ReviveCountdown>();
  ASSERT_NE(countdown, nullptr);
  // The full 5 s go together with the bar's 1.0 checked below: both describe a countdown from
  // which nothing has been taken yet.
  EXPECT_EQ(countdown->time, 5.0f);
  ASSERT_TRUE(countdown->timeTxt && countdown->CDBar);
  EXPECT_TRUE(Under(countdown->timeTxt->gameObject(), ui->BuyMoreTimeNoti.Get()));
  EXPECT_TRUE(Under(countdown->CDBar->gameObject(), ui->BuyMoreTimeNoti.Get()));
  EXPECT_NE(countdown->timeTxt.Get(), ui->timeTxt.Get()) << "the offered seconds and the countdown are two labels";
  EXPECT_EQ(countdown->CDBar->fillMethod, FillMethod::Horizontal);
  EXPECT_EQ(countdown->CDBar->fillAmount, 1.0f);
}

// The results read the pointer's angle from the moment they open: it starts on the left edge of
// the meter, where the factor is 1.5.
TEST_F(ShippedHudTest, PointerStartsAtNinetyDegrees) {
  ASSERT_TRUE(ui->Pointer);
  EXPECT_NE(ui->Pointer->GetComponent<MultiplierPointer>(), nullptr);
  // The turn around z is the one seen on a flat canvas. The slack of 0.001 degrees absorbs
  // rounding in the angle.
  EXPECT_NEAR(ui->Pointer->transform().localEulerAngles().z, 90.0f, 1e-3f);
}

// In the boss stage GameManager hides "UI/BossSceneOnly" at once and "UI/TurnOffWhenKillBoss"
// when the arena appears; the fight's readouts must live outside both.
TEST_F(ShippedHudTest, BossStageKeepsItsReadoutsAndHidesTheCrowdPhase) {
  const GameObject* crowdOnly = At("UI/BossSceneOnly");
  const GameObject* beforeArena = At("UI/TurnOffWhenKillBoss");
  ASSERT_NE(crowdOnly, nullptr);
  ASSERT_NE(beforeArena, nullptr);
  // One hidden ancestor is enough to hide an object, so belonging to either group counts. Both
  // groups are asserted above because Under answers false for a null group, which is the very
  // answer the kept readouts are expected to give.
  auto hiddenInBossStage = [&](const GameObject& object) {
    return Under(object, crowdOnly) || Under(object, beforeArena);
  };
  ASSERT_TRUE(ui->clock && ui->ProgressBar && ui->bossHpFill && ui->_currentMoney && ui->_currentGems);
  // The clock and the swallow progress belong to the crowd phase and must go with it. The boss's
  // health, both balances, the results and the parent of the flying coins are needed during or
  // after the fight, so the loop below expects the opposite of them.
  EXPECT_TRUE(hiddenInBossStage(*ui->clock.Get()));
  EXPECT_TRUE(hiddenInBossStage(ui->ProgressBar->gameObject()));
  for (const GameObject* kept : {&ui->bossHpFill->gameObject(), &ui->_currentMoney->gameObject(),
                                 &ui->_currentGems->gameObject(), ui->Reward.Get(), ui->NotiParent.Get()})
    EXPECT_FALSE(hiddenInBossStage(*kept)) << kept->name();
}

// The swallowed-count display counts from its size when it is shown, so it must start hidden;
// its icon rides the bar from the top (r = 1, y 420) to the bottom.
TEST_F(ShippedHudTest, SwallowCounterWaitsForTheReleaseAndItsIconRidesTheBar) {
  ASSERT_TRUE(ui->icon && ui->FilledNPC && ui->_countNPC);
  const std::vector<AlliesLeftLabel*> displays = AllInUi<AlliesLeftLabel>();
  // Exactly one display may exist in the whole UI, as the first one found is taken for the owner
  // of the icon, the bar and the count.
  ASSERT_EQ(displays.size(), 1u);
  const AlliesLeftLabel* display = displays.front();
  // activeInHierarchy is the right question here: it makes no difference whether the display
  // itself or one of its parents is switched off.
  EXPECT_FALSE(display->gameObject().activeInHierarchy());
  for (const GameObject* part : {&ui->icon->gameObject(), &ui->FilledNPC->gameObject(), &ui->_countNPC->gameObject()})
    EXPECT_TRUE(Under(*part, &display->gameObject())) << part->name();
  // The icon's parent is its track. With both y anchors at 0 the icon's height is counted from the
  // track's lower edge, so in a track 420 high a y of 420 is the top and 0 the bottom. Changing
  // the track's height without the icon's position breaks this match.
  const RectTransform* track = ui->icon->gameObject().transform().parent()->gameObject().GetComponent<RectTransform>();
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(ui->icon->anchorMin.y, 0.0f);
  EXPECT_EQ(ui->icon->anchorMax.y, 0.0f);
  EXPECT_FLOAT_EQ(track->LocalRect().height, 420.0f);
  EXPECT_FLOAT_EQ(ui->icon->anchoredPosition.y, 420.0f) << "full before the first release";
}

// One expected wiring: the button's path from the scene root, the method its first listener calls
// and the number passed along. The number tells buttons with a shared handler apart, as with
// stopPointing, which gets 1 from the multiply button and 0 from the plain one.
struct Click {
  const char* path;
  const char* method;
  int argument;
};

TEST_F(ShippedHudTest, EveryButtonReachesItsHandler) {
  const Click expected[] = {
      {"UI/RestartBtn", "RestartBtn", 0},
      {"UI/BuyMoreTimeNoti/AcceptBtn", "AdsBuyMoreTime", 0},
      {"UI/BuyMoreTimeNoti/DeclineBtn", "NoBuyMoreTime", 0},
      {"UI/Reward/Panel/MultiplyBtn", "stopPointing", 1},
      {"UI/Reward/Panel/NoThanksBtn", "stopPointing", 0},
      {"UI/NewCharPopUP/Panel/CloseBtn", "CloseNewPopup", 0},
      {"UI/StartScreen/Upgrades/Time/Gold", "UpgradeTime", 0},
      {"UI/StartScreen/Upgrades/Time/Video", "UpgradeTime", 0},
      {"UI/StartScreen/Upgrades/Size/Gold", "UpgradeSize", 0},
      {"UI/StartScreen/Upgrades/Size/Video", "UpgradeSize", 0},
      {"UI/StartScreen/Upgrades/Power/Gold", "UpgradePower", 0},
      {"UI/StartScreen/Upgrades/Power/Video", "UpgradePower", 0},
      {"UI/StartScreen/VideoBoosts/AdsTimer", "AdsWatchTimer", 0},
      {"UI/StartScreen/VideoBoosts/AdsMagnet", "AdsWatchMagnet", 0},
      {"UI/StartScreen/VideoBoosts/AdsSpeed", "AdsWatchSpeed", 0},
      {"UI/Tutorial/Steps/Step1", "UpgradeTut", 1},
      {"UI/Tutorial/Steps/Step2", "UpgradeTut", 2},
      {"UI/Tutorial/Steps/Step3", "UpgradeTut", 3},
      {"UI/TutMagnet/Btn", "BtnTutMagnet", 0},
      {"UI/StartScreen/Menus/ShopBtn", "OpenShop", 0},
      {"UI/SHOP/CloseBtn", "OpenShop", 0},
      {"UI/SHOP/TabBtn", "ChangeTabShop", 0},
      {"UI/StartScreen/Menus/WheelBtn", "OpenLuckyWheel", 0},
      {"UI/LuckyPopUp/Panel/CloseBtn", "OpenLuckyWheel", 0},
      {"UI/StartScreen/Menus/GemBtn", "BuyGem", 0},
      {"UI/StartScreen/Menus/Settings/Gear", "SettingBtn", 0},
      {"UI/StartScreen/Menus/Settings/Sound", "SoundBtn", 0},
      {"UI/StartScreen/Menus/Settings/Music", "MusicBtn", 0},
  };
  for (const Click& click : expected) {
    SCOPED_TRACE(click.path);
    GameObject* object = At(click.path);
    ASSERT_NE(object, nullptr);
    const Button* button = object->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // Guards the reads of entry 0 below. The game's handler has to be that first entry; the loop
    // after it starts at 1 and accepts nothing but a squash aimed at the button itself.
    ASSERT_FALSE(button->onClick.empty());
    EXPECT_EQ(button->onClick[0].target, "UI") << "UIManger's object";
    EXPECT_EQ(button->onClick[0].method, click.method);
    EXPECT_EQ(button->onClick[0].argument, click.argument);
    // A squashing button appends its own squash, and nothing else may run on a tap.
    for (std::size_t i = 1; i < button->onClick.size(); ++i) {
      EXPECT_EQ(button->onClick[i].method, "OnPointerClick");
      // The target is stored as a path from the scene root, so At resolves it and the objects are
      // compared rather than their names.
      EXPECT_EQ(At(button->onClick[i].target), object);
    }
  }
  ASSERT_TRUE(ui->btnMulti);
  EXPECT_NE(ui->btnMulti->GetComponent<SquashButton>(), nullptr)
      << "the results switch the multiply button off through it";
  // UiManager's own references must lead to the same two buttons whose clicks were checked by path
  // above.
  EXPECT_EQ(ui->btnMulti.Get(), At("UI/Reward/Panel/MultiplyBtn"));
  EXPECT_EQ(ui->noTks.Get(), At("UI/Reward/Panel/NoThanksBtn"));
}

// A button is only pressed if a tap at its centre lands on it, not on a panel drawn above it.
TEST_F(ShippedHudTest, ATapOnEachShownButtonPressesIt) {
  const struct {
    const char* screen;
    const char* button;
  } taps[] = {
      {"UI/RestartBtn", "UI/RestartBtn"},
      {"UI/BuyMoreTimeNoti", "UI/BuyMoreTimeNoti/AcceptBtn"},
      {"UI/BuyMoreTimeNoti", "UI/BuyMoreTimeNoti/DeclineBtn"},
      {"UI/Reward", "UI/Reward/Panel/MultiplyBtn"},
      {"UI/Reward", "UI/Reward/Panel/NoThanksBtn"},
      {"UI/NewCharPopUP", "UI/NewCharPopUP/Panel/CloseBtn"},
      {"UI/StartScreen", "UI/StartScreen/Upgrades/Time/Gold"},
      {"UI/StartScreen", "UI/StartScreen/Upgrades/Size/Video"},
      {"UI/StartScreen", "UI/StartScreen/Upgrades/Power/Gold"},
      {"UI/StartScreen", "UI/StartScreen/VideoBoosts/AdsTimer"},
      {"UI/StartScreen", "UI/StartScreen/VideoBoosts/AdsMagnet"},
      {"UI/StartScreen", "UI/StartScreen/VideoBoosts/AdsSpeed"},
      {"UI/Tutorial", "UI/Tutorial/Steps/Step1"},
      {"UI/Tutorial", "UI/Tutorial/Steps/Step3"},
      {"UI/TutMagnet", "UI/TutMagnet/Btn"},
      {"UI/StartScreen", "UI/StartScreen/Menus/ShopBtn"},
      {"UI/StartScreen", "UI/StartScreen/Menus/WheelBtn"},
      {"UI/StartScreen", "UI/StartScreen/Menus/GemBtn"},
      {"UI/StartScreen", "UI/StartScreen/Menus/Settings/Gear"},
      {"UI/StartScreen", "UI/StartScreen/Menus/Settings/Sound"},
      {"UI/StartScreen", "UI/StartScreen/Menus/Settings/Music"},
      {"UI/SHOP", "UI/SHOP/TabBtn"},
      {"UI/SHOP", "UI/SHOP/CloseBtn"},
      {"UI/LuckyPopUp", "UI/LuckyPopUp/Panel/CloseBtn"},
  };
  PointerEvents& pointer = world().Service<PointerEvents>();
  for (const auto& tap : taps) {
    SCOPED_TRACE(tap.button);
    GameObject* screen = At(tap.screen);
    GameObject* buttonObject = At(tap.button);
    ASSERT_TRUE(screen && buttonObject);
    // The button is switched on as well as its screen, because it can be hidden by a flag of its
    // own, as noTks is. The screen is switched off again after the check so that it cannot cover
    // the button of a later row; the button's own flag stays on.
    screen->SetActive(true);
    buttonObject->SetActive(true);
    // WorldRect is in canvas units and the raycast takes screen pixels, hence the scale factor: at
    // 0.5, a centre of (400, 600) is tapped at (200, 300).
    const Vector2 centre = buttonObject->GetComponent<RectTransform>()->WorldRect().Center();
    EXPECT_EQ(PointerEvents::ButtonFor(pointer.Raycast(centre * canvas->ScaleFactor())),
              buttonObject->GetComponent<Button>());
    screen->SetActive(false);
  }
}

// Phones come taller and tablets wider than the reference; nothing may leave the canvas.
TEST_F(ShippedHudTest, EveryElementStaysOnScreenOnCommonAspectRatios) {
  // An element that slides in waits off screen: it counts where its slide ends.
  for (const IntroSlide* slide : AllInUi<IntroSlide>())
    slide->gameObject().GetComponent<RectTransform>()->anchoredPosition = slide->endValue;
  // The first and last sizes are both 9:16 but scale the canvas differently; the other two are a
  // 9:20 phone and a 3:4 tablet.
  for (const Vector2 screen : {Vector2{1080, 1920}, Vector2{1080, 2400}, Vector2{1440, 1920}, Vector2{720, 1280}}) {
    SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
    // Has to come before the rectangles are read, since the canvas bounds and the anchored
    // elements both follow from the screen size.
    canvas->SetScreenSize(screen);
    const Rect bounds = canvas->CanvasRect();
    for (const RectTransform* rect : AllInUi<RectTransform>()) {
      // The object with the canvas is the frame itself, so it is not measured against its own
      // bounds.
      if (rect->gameObject().GetComponent<Canvas>()) continue;
      const Rect r = rect->WorldRect();
      // Half a unit of slack on each edge absorbs rounding: with the left bound at 0, an element
      // starting at -0.4 passes and one at -0.6 fails.
      EXPECT_TRUE(r.XMin() >= bounds.XMin() - 0.5f && r.XMax() <= bounds.XMax() + 0.5f &&
                  r.YMin() >= bounds.YMin() - 0.5f && r.YMax() <= bounds.YMax() + 0.5f)
          << rect->name() << " at (" << r.x << ", " << r.y << ") size " << r.width << " x " << r.height;
    }
  }
}

// What the match shows at one moment lies side by side: the notice banner with the extra-time
// offer ("时间到!!!"), and with the boss stage's announcement ("干的漂亮").
TEST_F(ShippedHudTest, PanelsShownTogetherLieApart) {
  const struct {
    const char* first;
    const char* second;
  } together[] = {{"UI/NotiPopUp", "UI/BuyMoreTimeNoti"}, {"UI/NotiPopUp", "UI/BossUINoti"}};
  // Anchored panels shift against each other as the proportions change, so a pair that lies apart
  // on one screen may still collide on another.
  for (const Vector2 screen : {Vector2{1080, 1920}, Vector2{1080, 2400}, Vector2{1440, 1920}, Vector2{720, 1280}}) {
    canvas->SetScreenSize(screen);
    for (const auto& pair : together) {
      SCOPED_TRACE(std::string(pair.first) + " and " + pair.second + " on " + std::to_string(screen.x) + " x " +
                   std::to_string(screen.y));
      const GameObject* first = At(pair.first);
      const GameObject* second = At(pair.second);
      ASSERT_TRUE(first && second);
      // The panels are not switched on for this; their rectangles are read as they stand.
      const Rect a = first->GetComponent<RectTransform>()->WorldRect();
      const Rect b = second->GetComponent<RectTransform>()->WorldRect();
      EXPECT_FALSE(a.Overlaps(b)) << "(" << a.x << ", " << a.y << ") " << a.width << " x " << a.height << " against ("
                                  << b.x << ", " << b.y << ") " << b.width << " x " << b.height;
    }
  }
}

TEST_F(ShippedHudTest, AuthoredLabelsFitTheirBoxes) {
  // Measures the texts already in the scene, on hidden screens too. Values written during play are
  // covered by the next test.
  for (const Text* text : AllInUi<Text>()) {
    SCOPED_TRACE(text->name());
    // The native ad's card is scaled away until its ad arrives, and its headline comes with the ad.
    if (text->transform().lossyScale().x == 0.0f) continue;
    EXPECT_TRUE(Fits(*text));
  }
}

// The longest values the match writes into each label.
TEST_F(ShippedHudTest, LongestValuesTheMatchWritesFitTheirBoxes) {
  // Both balances go through FormatBalance, so the strings measured are the ones it really
  // produces. The larger number need not give the longer string.
  const std::string bigBalance = FormatBalance(std::numeric_limits<std::int32_t>::max());
  const std::string justBelowMillion = FormatBalance(999'999);
  const struct {
    Ref<Text> UiManager::*member;
    std::string value;
  } samples[] = {
      {&UiManager::_currentMoney, bigBalance},
      {&UiManager::_currentMoney, justBelowMillion},
      {&UiManager::_currentGems, bigBalance},
      {&UiManager::_multipleMoney, bigBalance},
      {&UiManager::_cdtext, "00 : 00"},
      {&UiManager::_attempts, "挑战 : 999"},
      {&UiManager::lvlcount, "99"},
      {&UiManager::notiTxt, "时间到!!!"},
      {&UiManager::notiTxt, "干的漂亮"},
      {&UiManager::timeTxt, "+20s"},
      {&UiManager::_countNPC, "999"},
      {&UiManager::_percent, "100 %"},
      {&UiManager::_totalMoney, "+99999"},
      {&UiManager::_totalGems, "+99"},
      {&UiManager::_levelTime, "时间 LV 9"},
      {&UiManager::_levelTime, "TIME LVL10"},
      {&UiManager::_levelSize, "SIZE LVL10"},
      {&UiManager::_levelPower, "POWER LVL10"},
      {&UiManager::_levelPower, "力量 LV 9"},
      {&UiManager::_moneyPower, "2250"},
  };
  // Several rows share a label, so each value replaces the one before it and is measured on its
  // own. Both languages are tried because either can be the wider: "时间 LV 9" takes 2 + 5 x 0.6 = 5
  // em, "TIME LVL10" takes 10 x 0.6 = 6 em.
  for (const auto& sample : samples) {
    SCOPED_TRACE(sample.value);
    Text* text = (ui->*sample.member).Get();
    ASSERT_NE(text, nullptr);
    text->text = sample.value;
    EXPECT_TRUE(Fits(*text));
  }
  // The new character notice names the unlocked template.
  GameObject* name = At("UI/NewCharPopUP/Panel/NameTxt");
  ASSERT_NE(name, nullptr);
  Text* nameText = name->GetComponent<Text>();
  ASSERT_NE(nameText, nullptr);
  // The suffix alone takes 9 x 0.6 = 5.4 em, so a template with a six-letter name needs 9 em. A
  // template given a longer name can fail here without any change to the HUD.
  for (const Ref<GameObject>& npc : TemplateRegistry::instance->NPC) {
    nameText->text = npc->name() + " UNLOCKED";
    EXPECT_TRUE(Fits(*nameText)) << npc->name();
  }
}

// The names in the shipped sprite list; each entry must give its shape and colour.
std::set<std::string> ShippedSpriteNames() {
  std::ifstream file(std::filesystem::path(SINKHOLE_SOURCE_CONTENT_DIR) / "ui" / "sprites.json");
  // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
  // throw.
  const Json list = Json::parse(file, nullptr, false);
  std::set<std::string> known;
  EXPECT_FALSE(list.is_discarded());
  // The order matters: a missing key may not be read from a const Json with [], so contains comes
  // first. Failures are recorded with EXPECT and ADD_FAILURE because googletest's ASSERT macros
  // need a function that returns void. The empty set returned here makes the caller's lookups fail
  // too.
  if (list.is_discarded() || !list.contains("sprites") || !list["sprites"].is_object()) {
    ADD_FAILURE() << "ui/sprites.json has no \"sprites\" object";
    return known;
  }
  for (auto it = list["sprites"].begin(); it != list["sprites"].end(); ++it) {
    EXPECT_TRUE(it.value().contains("shape") && it.value()["shape"].is_string()) << it.key();
    EXPECT_TRUE(it.value().contains("color") && it.value()["color"].is_string()) << it.key();
    // The name is added even if its shape or colour is missing, so a faulty entry is reported here
    // and not again wherever it is used.
    known.insert(it.key());
  }
  return known;
}

// The renderer draws an unknown sprite name as a plain white box: every sprite the HUD, its
// notices and its inline tags name is listed, with its shape, in the shipped sprite list.
TEST_F(ShippedHudTest, EverySpriteNamedIsInTheSpriteList) {
  const std::set<std::string> known = ShippedSpriteNames();

  // Templates are not part of the UI tree, so each one laid out with a RectTransform is searched
  // as a tree of its own.
  std::vector<const GameObject*> trees = {&Root()};
  for (const GameObject* notice : world().Templates())
    if (notice->GetComponent<RectTransform>()) trees.push_back(notice);
  for (const GameObject* tree : trees) {
    for (const Image* image : tree->GetComponentsInChildren<Image>(true)) {
      // An empty name asks for no sprite, so there is nothing to look up.
      if (!image->sprite.empty()) {
        EXPECT_TRUE(known.contains(image->sprite)) << image->name() << ": " << image->sprite;
      }
    }
    for (const Text* text : tree->GetComponentsInChildren<Text>(true)) {
      for (const TextRun& run : text->Runs()) {
        if (run.kind == TextRun::Kind::Sprite) {
          EXPECT_TRUE(known.contains(run.sprite)) << text->name() << ": " << run.sprite;
        }
      }
    }
  }
}

// A text that is not rich shows its tags as characters. Every text the content authors with
// markup, and every notice the game writes markup into over the hole, is rich, and its inline
// sprites are in the sprite list.
TEST_F(ShippedHudTest, EveryTextWithMarkupIsRichAndDrawsItsSprites) {
  const std::set<std::string> known = ShippedSpriteNames();
  // Lets the game's own code write the two notices. The gold is paid first and the experience
  // second, and that order counts, because the notices are compared by index below.
  GameObject& piece = world().CreateGameObject("Piece");
  auto& gold = piece.AddComponent<GoldPiece>();
  gold.price = 5;
  gold.PayExperience();
  auto& bonus = piece.AddComponent<PieceFallCatcher>();
  bonus.eatenEXP = 2.0f;
  bonus.PayExperience();
  ASSERT_TRUE(ui->_holeNoti);
  const std::vector<Text*> notices = ui->_holeNoti->GetComponentsInChildren<Text>(true);
  ASSERT_EQ(notices.size(), 2u) << "a gold and an experience notice";
  const struct {
    const char* text;
    const char* sprite;
  } expected[] = {{"+5", "ic_gold"}, {"+2", "ic_power"}};
  for (std::size_t i = 0; i < notices.size(); ++i) {
    // Each notice must split into exactly two runs, the amount and then its icon: a price of 5
    // gives "+5" followed by ic_gold, and 2.0 experience gives "+2", without decimals, followed by
    // ic_power.
    const std::vector<TextRun>& runs = notices[i]->Runs();
    ASSERT_EQ(runs.size(), 2u) << notices[i]->text;
    EXPECT_EQ(runs[0].text, expected[i].text);
    EXPECT_EQ(runs[1].kind, TextRun::Kind::Sprite);
    EXPECT_EQ(runs[1].sprite, expected[i].sprite);
  }

  // Here the templates are taken without the RectTransform filter of the sprite test above, so
  // texts placed in the world are searched as well.
  std::vector<const GameObject*> trees = {&Root()};
  for (const GameObject* t : world().Templates()) trees.push_back(t);
  for (const GameObject* tree : trees) {
    for (const Text* text : tree->GetComponentsInChildren<Text>(true)) {
      if (text->text.find('<') == std::string::npos) continue;
      SCOPED_TRACE(text->name() + ": " + text->text);
      EXPECT_TRUE(text->richText);
      for (const TextRun& run : text->Runs()) {
        // A tag that was understood arrives as a sprite run and is looked up by name. One that was
        // not stays inside a text run, where "<sprite" gives it away.
        if (run.kind == TextRun::Kind::Sprite)
          EXPECT_TRUE(known.contains(run.sprite)) << run.sprite;
        else
          EXPECT_EQ(run.text.find("<sprite"), std::string::npos) << "markup left as characters";
      }
    }
  }
}

}  // namespace
}  // namespace sk
