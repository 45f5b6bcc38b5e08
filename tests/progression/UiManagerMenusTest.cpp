/*
 * Presses the HUD's menu buttons and checks the screens, sounds, stored settings and animations
 * that follow. MenusFixture builds the objects the menus touch and hooks them into the fields of
 * the UI, the game and the camera. A test calls LoadMenus itself, which leaves room to fill the
 * store first, as the gem test does. Presses are plain method calls; Frames and Seconds then let
 * the delayed grant and the settings animation play out, at 0.02 s a frame, with 0.3 s for the
 * panel to fold or unfold.
 */
#include <cmath>

#include "HudFixture.h"
#include "hole/CameraFollow.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/camera/VirtualCamera.h"
#include "progression/StoredKeys.h"

namespace sk::test {
namespace {

// The HUD's scene plus what the menus touch: the screens the shop hides, its camera view, the
// shop with its two tabs, the wheel pop-up and the settings panel.
class MenusFixture : public HudFixture {
 protected:
  // The starting states give a first press something to change: the start screens are shown, the
  // shop and the wheel hidden, the pro tab on and the hacker tab off.
  void LoadMenus() {
    Load();
    GameObject& canvas = ui->gameObject();
    game->_bossSceneOnly = Child(canvas, "BossSceneOnly", true);
    game->_hideUI = Child(canvas, "StartScreen", true);
    game->TurnOffWhenKillBoss = Child(canvas, "TurnOffWhenKillBoss", true);
    ui->SHOP = Child(canvas, "SHOP", false);
    ui->proShop = Child(*ui->SHOP, "ProShop", true);
    ui->hackerShop = Child(*ui->SHOP, "HackerShop", false);
    ui->LuckyPopUp = Child(canvas, "LuckyPopUp", false);

    GameObject& gear = Child(canvas, "Setting", true);
    gear.AddComponent<RectTransform>();
    ui->_setting = gear.AddComponent<Image>();
    GameObject& panel = Child(canvas, "Settings", true);
    // 120 is the folded height the animation tests count from; unfolded it is 220 more, 340.
    panel.AddComponent<RectTransform>().sizeDelta = {160.0f, 120.0f};
    ui->_settings = panel.AddComponent<Image>();
    ui->_volume = Child(panel, "Sound", false);
    ui->_music = Child(panel, "Music", false);

    GameObject& cameras = world().CreateGameObject("Cameras");
    follow = &cameras.AddComponent<CameraFollow>();
    GameObject& shopView = world().CreateGameObject("ShoppingCam", &cameras.transform());
    shopping = &shopView.AddComponent<VirtualCamera>();
    // Off from the start, so the view found enabled later was switched on by opening the shop.
    shopping->SetEnabled(false);
    follow->ShoppingCam = *shopping;
    Frames(1);
  }

  const RecordingAudioBackend& speaker() { return *world().Service<Audio>().recording(); }
  float PanelHeight() { return ui->_settings->gameObject().GetComponent<RectTransform>()->sizeDelta.y; }
  // Read as an angle from 0 to 360: a turn of -192 degrees comes back as 168.
  float GearTurn() { return ui->_setting->transform().localEulerAngles().z; }
  // Not the opposite of ButtonsHidden: with just one of the two buttons active both return false,
  // so a half-finished state fails either check.
  bool ButtonsShown() { return ui->_volume->activeSelf() && ui->_music->activeSelf(); }
  bool ButtonsHidden() { return !ui->_volume->activeSelf() && !ui->_music->activeSelf(); }

  CameraFollow* follow = nullptr;
  VirtualCamera* shopping = nullptr;

 private:
  GameObject& Child(GameObject& parent, std::string name, bool shown) {
    GameObject& child = world().CreateGameObject(std::move(name), &parent.transform());
    child.SetActive(shown);
    return child;
  }
};

using MenusTest = MenusFixture;

TEST_F(MenusTest, TheShopOpensOverTheStartScreenAndClosesBackToIt) {
  LoadMenus();
  // OpenShop is a toggle: this call opens, the same call further down closes.
  ui->OpenShop();
  EXPECT_TRUE(ui->SHOP->activeSelf());
  for (GameObject* hidden : {game->_bossSceneOnly.Get(), game->_hideUI.Get(), game->TurnOffWhenKillBoss.Get()})
    EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
  EXPECT_TRUE(shopping->enabled());
  EXPECT_EQ(sdk->Count("showInter"), 1);
  EXPECT_EQ(Sounds(SoundEffect::Button), 1);
  EXPECT_EQ(Sounds(SoundEffect::Close), 0);

  ui->OpenShop();
  EXPECT_FALSE(ui->SHOP->activeSelf());
  for (GameObject* shown : {game->_bossSceneOnly.Get(), game->_hideUI.Get(), game->TurnOffWhenKillBoss.Get()})
    EXPECT_TRUE(shown->activeSelf()) << shown->name();
  EXPECT_FALSE(shopping->enabled());
  EXPECT_EQ(sdk->Count("showInter"), 2) << "an interstitial on opening and on closing";
  // Still 1: the closing press plays the Close sound instead of the Button sound.
  EXPECT_EQ(Sounds(SoundEffect::Button), 1);
  EXPECT_EQ(Sounds(SoundEffect::Close), 1);
}

TEST_F(MenusTest, TheTabButtonShowsExactlyOneTabWhateverTheSceneStartedWith) {
  struct Start {
    bool pro, hacker;
  };
  for (Start start : {Start{true, false}, Start{false, false}, Start{true, true}, Start{false, true}}) {
    SCOPED_TRACE(testing::Message() << "pro " << start.pro << ", hacker " << start.hacker);
    // The scene is built in the first pass only. Later passes reuse it and just reset the two
    // tabs, so the button sounds add up to 4 starts × 3 presses = 12.
    if (!ui) LoadMenus();
    ui->proShop->SetActive(start.pro);
    ui->hackerShop->SetActive(start.hacker);
    for (int press = 1; press <= 3; ++press) {
      ui->ChangeTabShop();
      EXPECT_NE(ui->proShop->activeSelf(), ui->hackerShop->activeSelf()) << "press " << press;
      // The pro tab flips with each press and the hacker tab is its opposite. From pro and hacker
      // both on, the first press leaves hacker alone, the second pro alone.
      EXPECT_EQ(ui->proShop->activeSelf(), start.pro != (press % 2 == 1)) << "press " << press;
    }
  }
  EXPECT_EQ(Sounds(SoundEffect::Button), 12);
}

TEST_F(MenusTest, TheWheelPopUpOpensWithTheButtonSoundAndClosesWithTheCloseSound) {
  LoadMenus();
  ui->OpenLuckyWheel();
  EXPECT_TRUE(ui->LuckyPopUp->activeSelf());
  EXPECT_EQ(Sounds(SoundEffect::Button), 1);
  ui->OpenLuckyWheel();
  EXPECT_FALSE(ui->LuckyPopUp->activeSelf());
  EXPECT_EQ(Sounds(SoundEffect::Close), 1);
  EXPECT_EQ(sdk->Count("showInter"), 0) << "only the shop asks for interstitials";
}

TEST_F(MenusTest, TheGemVideoPaysThreeGemsOnlyForAWatchedVideoAndAsOftenAsWatched) {
  // Has to come before LoadMenus: the HUD takes its balance from the store when it loads, so the
  // first video goes from 4 to 7.
  StoredKeys::Gems.Set(store(), 4);
  LoadMenus();
  struct Answer {
    Vx::AdState state;
    int gemsAfter;
  };
  // Only SUCC pays. The three other answers in between leave 7, and the last one shows that an
  // unpaid video does not block the next.
  const Answer answers[] = {{Vx::AdState::SUCC, 7},
                            {Vx::AdState::ERROR, 7},
                            {Vx::AdState::CLOSE, 7},
                            {Vx::AdState::SHOW, 7},
                            {Vx::AdState::SUCC, 10}};
  for (std::size_t i = 0; i < std::size(answers); ++i) {
    SCOPED_TRACE(testing::Message() << "answer " << i);
    const int before = ui->_gems;
    ui->BuyGem();
    EXPECT_EQ(sdk->Count("showVideo"), static_cast<int>(i + 1));
    sdk->Answer(i, answers[i].state);
    // Three frames are 0.06 s, short of the delay; the 0.1 s below carries the time past it.
    Frames(3);
    EXPECT_EQ(ui->_gems, before) << "granted 0.1 s after the answer, not before";
    Seconds(0.1f);
    EXPECT_EQ(ui->_gems, answers[i].gemsAfter);
    // The store has the new balance along with the HUD, without waiting for the match to end.
    EXPECT_EQ(StoredKeys::Gems.Get(store()), answers[i].gemsAfter);
  }
  EXPECT_EQ(Sounds(SoundEffect::Button), 5);
}

TEST_F(MenusTest, TheSoundButtonSilencesTheEffectsAtOnceAndStoresIt) {
  LoadMenus();
  ui->SoundBtn();
  // Sound is true while the effects are muted, matching EffectsMuted, which stores 1 for silence.
  EXPECT_TRUE(sounds->Sound);
  EXPECT_TRUE(ui->_volumeoff->activeSelf());
  EXPECT_EQ(StoredKeys::EffectsMuted.Get(store()), 1);
  EXPECT_EQ(StoredKeys::VolumeOffIsActive.Get(store()), 1);
  // Counted before the two sounds below, which must both be swallowed; after unmuting a single one
  // has to raise the count by 1.
  const std::size_t heard = speaker().oneShotsPlayed();
  ui->OpenLuckyWheel();
  SoundManager::Play(SoundEffect::Swallow);
  EXPECT_EQ(speaker().oneShotsPlayed(), heard) << "nothing reaches the backend while muted";

  ui->SoundBtn();
  EXPECT_FALSE(sounds->Sound);
  EXPECT_FALSE(ui->_volumeoff->activeSelf());
  EXPECT_EQ(StoredKeys::EffectsMuted.Get(store()), 0);
  EXPECT_EQ(StoredKeys::VolumeOffIsActive.Get(store()), 0);
  SoundManager::Play(SoundEffect::Swallow);
  EXPECT_EQ(speaker().oneShotsPlayed(), heard + 1);
  // The wheel was opened while muted, so its Button sound is not counted either.
  EXPECT_EQ(Sounds(SoundEffect::Button), 0) << "the sound button makes no click of its own";
}

TEST_F(MenusTest, TheMusicButtonMutesTheMusicVoiceAtOnceAndStoresIt) {
  LoadMenus();
  // The voice has to be playing before the press, or playing on while muted could not be told from
  // never having started.
  music->clip = "music/theme";
  music->Play();
  ASSERT_TRUE(speaker().music().playing);
  ui->MusicBtn();
  EXPECT_TRUE(speaker().music().muted);
  EXPECT_TRUE(speaker().music().playing) << "muted, not stopped: it goes on silently";
  EXPECT_TRUE(ui->_musicoff->activeSelf());
  EXPECT_EQ(StoredKeys::MusicOff.Get(store()), 1);
  EXPECT_EQ(StoredKeys::MusicOffIsActive.Get(store()), 1);

  ui->MusicBtn();
  EXPECT_FALSE(speaker().music().muted);
  EXPECT_FALSE(ui->_musicoff->activeSelf());
  EXPECT_EQ(StoredKeys::MusicOff.Get(store()), 0);
  EXPECT_EQ(StoredKeys::MusicOffIsActive.Get(store()), 0);
  EXPECT_FALSE(sounds->Sound) << "the music button leaves the effects alone";
  EXPECT_EQ(Sounds(SoundEffect::Button) + Sounds(SoundEffect::Close), 0);
}

TEST_F(MenusTest, UnfoldingShowsTheButtonsOnlyOnceThePanelIsFullHeight) {
  LoadMenus();
  ui->SettingBtn();
  EXPECT_TRUE(ui->settingsOpen);
  EXPECT_EQ(Sounds(SoundEffect::Button), 1);
  // The press's own frame is the animation's first step: after 7 more, 0.16 s have passed.
  Frames(7);
  // Eight steps of 0.02 s are 0.16 s of 0.3: the height is about 120 + 117 = 237, and the gear
  // stands near 360 - 192 = 168.
  EXPECT_NEAR(PanelHeight(), 120.0f + 220.0f * 0.16f / 0.3f, 1.0f);
  EXPECT_NEAR(GearTurn(), 360.0f - 360.0f * 0.16f / 0.3f, 1.0f) << "clockwise: towards -360";
  EXPECT_TRUE(ButtonsHidden());
  Frames(6);
  EXPECT_TRUE(ButtonsHidden()) << "still unfolding at 0.28 s";
  // Seventeen steps, 0.34 s: past the end of the animation, so the buttons may now appear.
  Frames(3);
  EXPECT_TRUE(ButtonsShown());
  EXPECT_FLOAT_EQ(PanelHeight(), 340.0f);
  // After a whole turn the angle may read just above 0 or just below 360. Adding 1 before the
  // remainder brings both close to 1: 359.995 gives 0.995.
  EXPECT_NEAR(std::fmod(GearTurn() + 1.0f, 360.0f), 1.0f, 0.01f) << "one whole turn";
}

TEST_F(MenusTest, FoldingHidesTheButtonsAtOnceAndShrinksThePanel) {
  LoadMenus();
  ui->SettingBtn();
  Seconds(0.5f);
  ASSERT_TRUE(ButtonsShown());
  ui->SettingBtn();
  EXPECT_FALSE(ui->settingsOpen);
  EXPECT_EQ(Sounds(SoundEffect::Close), 1);
  Frames(1);
  EXPECT_TRUE(ButtonsHidden()) << "in the fold's first frame";
  // Two steps in, the panel is still near 311 high, so the buttons vanish at the start of the fold
  // and not at its end.
  EXPECT_GT(PanelHeight(), 300.0f);
  Frames(7);
  // Nine steps, the press's own included, are 0.18 s: 360 × 0.6 = 216 degrees.
  EXPECT_NEAR(GearTurn(), 360.0f * 0.18f / 0.3f, 1.0f) << "the other way round";
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(PanelHeight(), 120.0f);
  EXPECT_TRUE(ButtonsHidden());
}

TEST_F(MenusTest, APressDuringTheAnimationLetsTheLaterOneDecide) {
  LoadMenus();
  ui->SettingBtn();
  Seconds(0.1f);
  ui->SettingBtn();  // folds while still unfolding
  // Longer than both animations together, so anything the interrupted unfolding still had to do at
  // its end would have happened by now and shown the buttons.
  Seconds(0.5f);
  EXPECT_FALSE(ui->settingsOpen);
  EXPECT_FLOAT_EQ(PanelHeight(), 120.0f);
  EXPECT_TRUE(ButtonsHidden());

  // Open, fold, open, 0.1 s apart, so neither of the first two gets to finish. The last press must
  // win over both.
  ui->SettingBtn();
  Seconds(0.1f);
  ui->SettingBtn();
  Seconds(0.1f);
  ui->SettingBtn();  // unfolds last
  Seconds(0.5f);
  EXPECT_TRUE(ui->settingsOpen);
  EXPECT_FLOAT_EQ(PanelHeight(), 340.0f);
  EXPECT_TRUE(ButtonsShown());
}

}  // namespace
}  // namespace sk::test
