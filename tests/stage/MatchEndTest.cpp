#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "MatchFixture.h"

namespace sk {
namespace {

using test::MatchFixture;

TEST_F(MatchFixture, CrowdAllSwallowedShowsTheNoticeAndBeginsTheBossStageInOneFrame) {
  Load(Stage::Kind::normal);
  Frames(1);
  StartClock();
  EmptyHolder();
  Frames(1);  // the last members go at the end of this frame
  EXPECT_FALSE(notice->activeSelf());
  EXPECT_FALSE(game->BOSS);

  Frames(1);
  EXPECT_TRUE(notice->activeSelf());
  EXPECT_EQ(noticeText->text, "干的漂亮");
  EXPECT_TRUE(game->BOSS);
  EXPECT_FALSE(hud->timeOn);
  EXPECT_FALSE(reward->activeSelf());
}

struct ResultCase {
  const char* label;
  Stage::Kind kind;
  std::function<void(MatchFixture&)> arrange;
  int percent;
  int money;
  int gems;
  std::optional<SoundEffect> sound;
};

class MatchResultTest : public MatchFixture, public ::testing::WithParamInterface<ResultCase> {};

// Stands in for the end of a boss fight without running it: the flags its Parts set.
void FightOver(MatchFixture& m, float bossHP, bool clear) {
  m.game->BOSS = true;
  m.game->changedScene = true;
  m.BossNumbers()._currentHP = bossHP;
  m.BossNumbers().isDead = bossHP <= 0.0f;
  m.game->BossSceneClear = clear;
}

TEST_P(MatchResultTest, PaysWhatTheEndOfTheMatchIsWorthOnce) {
  const ResultCase& c = GetParam();
  Load(c.kind);
  Frames(1);
  StartClock();
  c.arrange(*this);
  Frames(2);

  EXPECT_TRUE(reward->activeSelf());
  EXPECT_EQ(levels->percent, c.percent);
  EXPECT_EQ(hud->trueMoney, c.money);
  EXPECT_EQ(hud->gems, c.gems);
  for (SoundEffect sound : {SoundEffect::BossDefeated, SoundEffect::BossSurvived})
    EXPECT_EQ(Sounds(sound), sound == c.sound ? 1 : 0) << SoundEffectName(sound);
  if (c.kind == Stage::Kind::normal) {
    EXPECT_TRUE(BossNumbers().isDead);
  } else {
    EXPECT_FALSE(hud->timeOn);
  }

  // Even with the screen hidden again, a match pays once.
  reward->SetActive(false);
  hud->trueMoney = -1;
  Frames(2);
  EXPECT_EQ(hud->trueMoney, -1);
  EXPECT_EQ(Sounds(SoundEffect::BossDefeated) + Sounds(SoundEffect::BossSurvived), c.sound ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    MatchEnds, MatchResultTest,
    ::testing::Values(
        ResultCase{"FreezeMapSwallowed", Stage::Kind::freeze,
                   [](MatchFixture& m) {
                     // The HUD eases the bar toward the swallowed share of the boss's hit points.
                     m.hud->eatenProcessBar = 0.5f * MatchFixture::kBossHP;
                     m.progress->fillAmount = 0.5f;
                     m.EmptyHolder();
                   },
                   50, 50 * MatchFixture::kGold + MatchFixture::kKill, MatchFixture::kTemplateGems, std::nullopt},
        ResultCase{"MoneyMapSwallowed", Stage::Kind::money,
                   [](MatchFixture& m) {
                     m.progress->fillAmount = 0.25f;
                     m.hud->trueMoney = 321;
                     m.EmptyHolder();
                   },
                   25, 321, 0, std::nullopt},
        ResultCase{"BossSurvives", Stage::Kind::normal, [](MatchFixture& m) { FightOver(m, 30.0f, true); }, 70,
                   70 * MatchFixture::kGold, 0, SoundEffect::BossSurvived},
        ResultCase{"BossKilled", Stage::Kind::normal, [](MatchFixture& m) { FightOver(m, 0.0f, true); }, 100,
                   100 * MatchFixture::kGold + MatchFixture::kKill, MatchFixture::kGems, SoundEffect::BossDefeated},
        // Blows that land past zero must not pay for more than the whole boss.
        ResultCase{"BossOverkilled", Stage::Kind::normal, [](MatchFixture& m) { FightOver(m, -20.0f, true); }, 100,
                   100 * MatchFixture::kGold + MatchFixture::kKill, MatchFixture::kGems, SoundEffect::BossDefeated},
        // Authored rewards past what a balance holds pay the most it can hold, not a debt.
        ResultCase{"BossWorthMoreThanABalanceHolds", Stage::Kind::normal,
                   [](MatchFixture& m) {
                     m.BossNumbers()._rewardGold = 2147483647 / 50;
                     FightOver(m, 0.0f, true);
                   },
                   100, 2147483647, MatchFixture::kGems, SoundEffect::BossDefeated},
        ResultCase{"BossKilledWithNobodyLeftToTell", Stage::Kind::normal,
                   [](MatchFixture& m) { FightOver(m, 0.0f, false); }, 100,
                   100 * MatchFixture::kGold + MatchFixture::kKill, MatchFixture::kGems, SoundEffect::BossDefeated}),
    [](const ::testing::TestParamInfo<ResultCase>& p) { return std::string(p.param.label); });

TEST_F(MatchFixture, ResultsOfADeadBossWaitUntilNoReleasedMemberIsLeft) {
  Load(Stage::Kind::normal);
  Frames(1);
  FightOver(*this, 0.0f, false);
  GameObject& ally = world().Instantiate(*walker, spawnManager->transform().position(), Quaternion::Identity(),
                                         &spawnManager->transform());
  Frames(2);
  EXPECT_FALSE(reward->activeSelf());

  game->_eatenNPC = {walker};  // one still to be released holds the results back too
  world().Destroy(ally);
  Frames(2);
  EXPECT_FALSE(reward->activeSelf());

  game->_eatenNPC.clear();
  Frames(1);
  EXPECT_TRUE(reward->activeSelf());
  EXPECT_EQ(Sounds(SoundEffect::BossDefeated), 1);
}

TEST_F(MatchFixture, AResultsScreenAlreadyShownKeepsTheMatchFromEndingAgain) {
  Load(Stage::Kind::freeze);
  Frames(1);
  reward->SetActive(true);  // the countdown ended the match first
  hud->trueMoney = 7;
  progress->fillAmount = 1.0f;
  EmptyHolder();
  Frames(2);
  EXPECT_EQ(hud->trueMoney, 7);
  EXPECT_EQ(levels->percent, 0);
}

}  // namespace
}  // namespace sk
