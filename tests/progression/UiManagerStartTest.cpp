/*
 * Checks what the HUD manager takes over from the key store when it loads, and what its first
 * frames and seconds do with it. The tests fill the store first, then call Load, and let frames or
 * seconds pass where the result depends on start or on elapsed time. Keys must be written before
 * Load, because the values are expected in the manager, the hole and the stats right after it. The
 * sound and tutorial tests run one body over a table of cases.
 */
#include "HudFixture.h"
#include "progression/StoredKeys.h"

namespace sk::test {
namespace {

using UiManagerStartTest = HudFixture;

TEST_F(UiManagerStartTest, FirstLaunchStartsFromTheDefaults) {
  Load();
  EXPECT_EQ(UiManager::instance.Get(), ui);
  EXPECT_EQ(ui->TimeLeft, 60.0f) << "originTime + adsTimer, nothing bought";
  EXPECT_EQ(hole->transform().localScale(), Vector3(2.0f, 2.0f, 2.0f));
  EXPECT_EQ(stats->sizeUp, 1.0f);
  EXPECT_EQ(ui->_money, 0);
  EXPECT_EQ(ui->_gems, 0);
  EXPECT_EQ(ui->attempt, 0);
  for (int level : {ui->lvlTime, ui->lvlSize, ui->lvlPower}) EXPECT_EQ(level, 1);
  for (int price : {ui->priceTime, ui->priceSize, ui->pricePower}) EXPECT_EQ(price, 50);
  EXPECT_EQ(ui->_upgradeTime, 0);
  EXPECT_EQ(ui->_upgradePower, 1.0f);
}

TEST_F(UiManagerStartTest, StoredProgressIsMirroredAndSizesTheHole) {
  StoredKeys::Money.Set(store(), 420);
  StoredKeys::Gems.Set(store(), 7);
  StoredKeys::Attempt.Set(store(), 3);
  StoredKeys::UpgradeSize.Set(store(), 1.3f);
  StoredKeys::LvlSize.Set(store(), 4);
  StoredKeys::UpgradeTime.Set(store(), 6);
  StoredKeys::PricePower.Set(store(), 300);
  Load();
  // The stored factor multiplies the hole's starting scale: 2.0 * 1.3 = 2.6. The stored size level
  // of 4 plays no part in it.
  EXPECT_FLOAT_EQ(hole->transform().localScale().x, 2.6f);
  EXPECT_FLOAT_EQ(hole->transform().localScale().z, 2.6f);
  EXPECT_EQ(stats->sizeUp, 1.3f);
  // 60 seconds with nothing bought plus the 6 stored upgrade seconds.
  EXPECT_EQ(ui->TimeLeft, 66.0f);
  EXPECT_EQ(ui->_money, 420);
  EXPECT_EQ(ui->_gems, 7);
  EXPECT_EQ(ui->attempt, 3);
  EXPECT_EQ(ui->lvlSize, 4);
  EXPECT_EQ(ui->pricePower, 300);
}

TEST_F(UiManagerStartTest, StartTakesTheClockAndFillsTheExperienceBar) {
  Load();
  // One frame has to run so that the manager's start has happened before the clock and the bar are
  // read.
  Frames(1);
  EXPECT_EQ(ui->AnimClock.Get(), ui->clock->GetComponent<Animator>());
  EXPECT_FLOAT_EQ(ui->filledEXP->fillAmount, 0.25f) << "1 of the 4 that row 1 asks for";
}

// Stored integers, where 1 means on. Each mute and its on-screen marker have separate keys, so the
// cases also store pairs that disagree, such as music off with its marker hidden.
struct SoundCase {
  int effectsMuted, volumeMarker, musicOff, musicMarker;
};

class UiManagerSoundTest : public HudFixture, public ::testing::WithParamInterface<SoundCase> {};

// The music holder takes its player only in its own start, after the UI's: the stored mute
// must still reach the music from the first frame.
TEST_P(UiManagerSoundTest, StoredSoundSettingsAreRestoredAtStart) {
  const SoundCase& c = GetParam();
  StoredKeys::EffectsMuted.Set(store(), c.effectsMuted);
  StoredKeys::VolumeOffIsActive.Set(store(), c.volumeMarker);
  StoredKeys::MusicOff.Set(store(), c.musicOff);
  StoredKeys::MusicOffIsActive.Set(store(), c.musicMarker);
  Load();
  Frames(1);
  EXPECT_EQ(ui->effectsMuted, c.effectsMuted == 1);
  // Sound is true when the effects are muted, so it follows the stored 1 and not its opposite.
  EXPECT_EQ(sounds->Sound, c.effectsMuted == 1);
  EXPECT_EQ(ui->_volumeoff->activeSelf(), c.volumeMarker == 1);
  EXPECT_EQ(ui->musicMuted, c.musicOff == 1);
  EXPECT_EQ(music->mute, c.musicOff == 1);
  EXPECT_EQ(ui->_musicoff->activeSelf(), c.musicMarker == 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, UiManagerSoundTest,
                         ::testing::Values(SoundCase{1, 1, 1, 1}, SoundCase{0, 0, 1, 0}, SoundCase{1, 0, 0, 1},
                                           SoundCase{0, 0, 0, 0}));

struct TutorialCase {
  const char* name;
  int stage;
  float touchAt;  // seconds after start; negative: no touch
  bool upgradeTutorial, magnetTutorial;
};

class UiManagerTutorialTest : public HudFixture, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(UiManagerTutorialTest, OpensOneSecondAfterStartUnlessTheJoystickWasTouched) {
  const TutorialCase& c = GetParam();
  StoredKeys::Level.Set(store(), c.stage);
  Load();
  if (c.touchAt >= 0.0f) {
    Seconds(c.touchAt);
    ui->joystickTouched = true;  // what the first joystick press does
  }
  // Without a touch the two checks fall at 0.9 s and 1.1 s, on either side of the one-second
  // opening. With a touch at 0.5 s they fall at 1.4 s and 1.6 s, both past it, so a panel that
  // ignored the touch would be seen.
  Seconds(0.9f);
  EXPECT_FALSE(ui->Tutorial->activeSelf());
  EXPECT_FALSE(ui->TutMagnet->activeSelf());
  Seconds(0.2f);
  EXPECT_EQ(ui->Tutorial->activeSelf(), c.upgradeTutorial);
  EXPECT_EQ(ui->TutMagnet->activeSelf(), c.magnetTutorial);
}

// Stage 1 opens the upgrade tutorial, stage 2 the magnet tutorial and stage 3 neither. The case
// names become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Stages, UiManagerTutorialTest,
                         ::testing::Values(TutorialCase{"Stage1", 1, -1.0f, true, false},
                                           TutorialCase{"Stage1TouchedEarly", 1, 0.5f, false, false},
                                           TutorialCase{"Stage2", 2, -1.0f, false, true},
                                           TutorialCase{"Stage2TouchedEarly", 2, 0.5f, false, false},
                                           TutorialCase{"Stage3", 3, -1.0f, false, false}),
                         [](const ::testing::TestParamInfo<TutorialCase>& param) { return param.param.name; });

}  // namespace
}  // namespace sk::test
