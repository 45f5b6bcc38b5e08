/*
 * Steps HoleStats frame by frame and checks what gained experience does to level, threshold,
 * speed, size, camera lift, notices, effect and sound. The first frame loads row 1 of the level
 * table, so tests that level up run it before they set currentExp, while changes to the table, the
 * factors or the stage kind go in ahead of it. A later frame that finds currentExp at the
 * threshold spends that amount and raises the level by one. Scale and experience bar move by
 * tweens, so their end values are read only after many more frames.
 */
#include <cmath>

#include "HoleStageFixture.h"

namespace sk::test {
namespace {

class HoleStatsTest : public HoleStageFixture {};

// Row 1's size 1.25 reaches sizeLvl but not the transform, so Scale() stays 1 until a level-up.
TEST_F(HoleStatsTest, StartLoadsRowOneWhateverLevelHolds) {
  stats->_level = 3;
  stats->speedTemp = 2.0f;
  stats->currentExp = 1.5f;
  Frames(1);
  EXPECT_EQ(stats->maxExp, 3.0f);
  EXPECT_EQ(stats->sizeLvl, 1.25f);
  EXPECT_EQ(stats->speed, 4.0f) << "skin factor 2 × row speed 2";
  EXPECT_EQ(stats->_level, 3);
  EXPECT_EQ(stats->currentExp, 1.5f);
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(HoleStatsTest, LevelsUpAtTheThresholdAndCarriesTheSurplus) {
  Frames(1);
  stats->currentExp = 4.5f;
  Frames(1);
  EXPECT_EQ(stats->_level, 2);
  EXPECT_FLOAT_EQ(stats->currentExp, 1.5f);
  EXPECT_EQ(stats->maxExp, 4.0f);
  EXPECT_EQ(stats->speed, 3.0f);
  EXPECT_EQ(levelUpEffect->enables, 1);
  EXPECT_EQ(Sounds(SoundEffect::UpgradeSize), 1);
  ASSERT_EQ(Notices(), 1);
  EXPECT_EQ(noticeAnchor->transform().GetChild(0)->gameObject().name(), "GrowNotice(Clone)");
  EXPECT_FLOAT_EQ(camera->offsetY, 0.7f);

  stats->currentExp = 3.9f;
  Frames(1);
  EXPECT_EQ(stats->_level, 2) << "below the threshold of 4";
  stats->currentExp = 4.0f;
  Frames(1);
  EXPECT_EQ(stats->_level, 3) << "exactly at the threshold";
  EXPECT_EQ(stats->currentExp, 0.0f);
}

TEST_F(HoleStatsTest, TwoLevelsWorthLevelUpOnTwoConsecutiveFrames) {
  Frames(1);
  // 7.5 in total: the first frame spends 3 and leaves 4.5, the second spends row 2's 4 and leaves
  // 0.5. One frame never takes both levels.
  stats->currentExp = 3.0f + 4.0f + 0.5f;
  struct AfterFrame {
    int level;
    float exp, size, lift;
  };
  const AfterFrame expected[] = {{2, 4.5f, 1.5f, 0.7f}, {3, 0.5f, 1.75f, 1.4f}};
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame + 1));
    Frames(1);
    const AfterFrame& e = expected[frame];
    EXPECT_EQ(stats->_level, e.level);
    EXPECT_FLOAT_EQ(stats->currentExp, e.exp);
    EXPECT_FLOAT_EQ(stats->currentSize, e.size);
    EXPECT_FLOAT_EQ(camera->offsetY, e.lift);
    EXPECT_EQ(levelUpEffect->enables, frame + 1);
    EXPECT_EQ(Sounds(SoundEffect::UpgradeSize), frame + 1);
    EXPECT_EQ(Notices(), frame + 1);
  }

  // Long enough for both overlapping growths to end; the one to 1.5 began a frame earlier, so 1.75
  // must remain.
  Frames(40);
  EXPECT_EQ(stats->_level, 3);
  EXPECT_FLOAT_EQ(Scale(), 1.75f) << "the later growth writes last";
}

TEST_F(HoleStatsTest, InTheBossStageALevelUpChangesThresholdAndSpeedOnly) {
  Frames(1);
  match->EnterBossStage();
  stats->currentExp = 3.0f;
  // Runs on past the level-up so that a growth tween, had one started, would show in Scale().
  Frames(40);
  EXPECT_EQ(stats->_level, 2);
  EXPECT_EQ(stats->maxExp, 4.0f);
  EXPECT_EQ(stats->speed, 3.0f);
  EXPECT_EQ(levelUpEffect->enables, 1);
  EXPECT_EQ(Sounds(SoundEffect::UpgradeSize), 1);
  EXPECT_EQ(Notices(), 0);
  EXPECT_EQ(stats->currentSize, 1.0f);
  EXPECT_EQ(Scale(), 1.0f);
  EXPECT_EQ(camera->offsetY, 0.0f);
}

TEST_F(HoleStatsTest, PastTheLastRowOnlyEffectAndSoundThenNothing) {
  // The first frame still loads row 1, so the threshold is 3 here too. The level-up then reaches
  // kRows, which has no row.
  stats->_level = kRows - 1;
  Frames(1);
  stats->currentExp = 3.0f;
  Frames(1);
  EXPECT_EQ(stats->_level, kRows);
  EXPECT_EQ(levelUpEffect->enables, 1);
  EXPECT_EQ(Sounds(SoundEffect::UpgradeSize), 1);
  EXPECT_EQ(stats->maxExp, 3.0f) << "no row loaded";
  EXPECT_EQ(Notices(), 0);
  EXPECT_EQ(camera->offsetY, 0.0f);

  // Far above the threshold still held from row 1, yet nothing is spent once the level is kRows.
  stats->currentExp = 100.0f;
  Frames(10);
  EXPECT_EQ(stats->_level, kRows);
  EXPECT_EQ(stats->currentExp, 100.0f);
  EXPECT_EQ(levelUpEffect->enables, 1);
  EXPECT_EQ(Sounds(SoundEffect::UpgradeSize), 1);
}

TEST_F(HoleStatsTest, SizeUpgradeMultipliesTheFactorsAndStoresTheWholeLift) {
  StoredKeys::OffsetY.Set(store(), 0.5f);
  stats->level[2].Normal.sizeLvl = 1.5f;
  stats->trueSize = 0.6f;
  ui->_upgradeSize = 1.2f;
  Frames(1);
  stats->currentExp = 3.0f;
  Frames(1);  // level 2: lift 0.5 + 0.7

  // Size is row 2's 1.5 × trueSize 0.6 × upgrade 1.2 = 1.08. The upgrade adds 0.2 to the lift, so
  // 0.5 + 0.7 + 0.2 = 1.4 is stored, and it shows a second notice after the level-up's.
  stats->UpSizeFromUpgrade();
  EXPECT_EQ(stats->sizeUp, 1.2f);
  EXPECT_FLOAT_EQ(stats->currentSize, 1.08f);
  EXPECT_FLOAT_EQ(StoredKeys::OffsetY.Get(store()), 1.4f);
  EXPECT_EQ(Notices(), 2);
  Frames(40);
  EXPECT_FLOAT_EQ(Scale(), 1.08f);
}

TEST_F(HoleStatsTest, GrowthOvershootsThenSettlesAtCurrentSize) {
  Frames(1);
  stats->currentExp = 3.0f;
  float largest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    largest = std::max(largest, Scale());
  }
  // The margin keeps rounding at the end value from passing as an overshoot.
  EXPECT_GT(largest, 1.5f + 0.02f);
  EXPECT_FLOAT_EQ(Scale(), 1.5f);
  EXPECT_EQ(hole->transform().localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
}

// Each frame's tween restarts from where the bar is, so the bar closes in on the share.
TEST_F(HoleStatsTest, ExperienceBarEasesToTheShareOfTheThreshold) {
  Frames(1);
  stats->currentExp = 1.0f;
  // Few enough frames to catch the bar on its way; a bar set directly would already read 1/3.
  Frames(3);
  const float early = bar->fillAmount;
  EXPECT_GT(early, 0.0f);
  EXPECT_LT(early, 1.0f / 3.0f);
  Frames(120);
  EXPECT_NEAR(bar->fillAmount, 1.0f / 3.0f, 1e-3f);
}

TEST_F(HoleStatsTest, ShortTableIsReportedAndTheBarStaysFinite) {
  // Only row 0 is left, so threshold and experience are both 0: an unguarded share would be 0/0,
  // and 0 >= 0 would level up.
  stats->level.resize(1);
  LogCapture log;
  Frames(40);
  EXPECT_TRUE(log.Contains("at least two rows")) << "an authoring error";
  EXPECT_EQ(stats->maxExp, 0.0f);
  EXPECT_TRUE(std::isfinite(bar->fillAmount));
  EXPECT_EQ(stats->_level, 1) << "no row to level into";
}

struct ColumnCase {
  Stage::Kind kind;
  HoleStats::LevelNormal row1, row2;  // expected values, whichever column type holds them
};

class HoleStatsColumnTest : public HoleStageFixture, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(HoleStatsColumnTest, StageKindPicksTheColumnThroughout) {
  const ColumnCase& c = GetParam();
  // Must precede the first frame, which already reads row 1 from the stage kind's column.
  PlayStage(c.kind);
  Frames(1);
  EXPECT_EQ(stats->maxExp, c.row1.maxExp);
  EXPECT_EQ(stats->speed, c.row1.speed);
  EXPECT_EQ(stats->sizeLvl, c.row1.sizeLvl);
  stats->currentExp = c.row1.maxExp;
  Frames(1);
  EXPECT_EQ(stats->maxExp, c.row2.maxExp);
  EXPECT_EQ(stats->speed, c.row2.speed);
  EXPECT_FLOAT_EQ(stats->currentSize, c.row2.sizeLvl);
}

// No threshold occurs in two columns, so a read from the wrong one fails at start or at the
// level-up.
INSTANTIATE_TEST_SUITE_P(Kinds, HoleStatsColumnTest,
                         ::testing::Values(ColumnCase{Stage::Kind::normal, {3, 2, 1.25f}, {4, 3, 1.5f}},
                                           ColumnCase{Stage::Kind::freeze, {13, 3, 1.35f}, {14, 4, 1.6f}},
                                           ColumnCase{Stage::Kind::money, {23, 4, 1.45f}, {24, 5, 1.7f}}));

}  // namespace
}  // namespace sk::test
