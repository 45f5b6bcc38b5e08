/*
 * Drives the revive countdown through simulated frames and checks what the player would see and
 * hear: the label, the bar, the tick loop, the closing notice and the start of the boss stage. The
 * fixture builds a small world by hand, with the notice hidden, so a test begins by calling Show,
 * which activates it. Run then steps time and logs label changes against a clock that keeps adding
 * up across calls. Results are read from the label, the bar, the notice's active flag, the loop's
 * mute flag and the game's BOSS flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../stage/GameTestWorld.h"
#include "crowd/ReviveCountdown.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/SoundManager.h"
#include "progression/UiManager.h"
#include "stage/GameManager.h"

namespace sk {
namespace {

// The extra-time offer as the HUD shows it: a hidden notice holding the countdown, its label and
// its bar; the tick loop muted until the countdown lets it play.
class ReviveCountdownTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  void SetUp() override {
    // The batch stays open until SetUp returns, so the references and the 3 s start value below
    // are in place before it closes.
    World::ActivationBatch batch(world());
    game = &world().CreateGameObject("GameManager").AddComponent<GameManager>();

    GameObject& sound = world().CreateGameObject("SoundManager");
    loop = &sound.AddComponent<AudioSource>();
    loop->loop = true;
    loop->mute = true;
    sound.AddComponent<SoundManager>()._effectLoopSound = *loop;

    // The HUD itself stays asleep: only its reference to the notice is needed.
    GameObject& ui = world().CreateGameObject("UI");
    ui.SetActive(false);
    UiManager& hud = ui.AddComponent<UiManager>();
    UiManager::instance = hud;
    GameObject& notice = world().CreateGameObject("BuyMoreTimeNoti");
    notice.SetActive(false);
    hud.BuyMoreTimeNoti = notice;
    countdown = &notice.AddComponent<ReviveCountdown>();
    countdown->time = 3.0f;
    countdown->timeTxt = world().CreateGameObject("Time", &notice.transform()).AddComponent<Text>();
    countdown->CDBar = world().CreateGameObject("Bar", &notice.transform()).AddComponent<Image>();
  }

  World& world() { return test.world(); }
  GameObject& notice() { return countdown->gameObject(); }
  const std::string& label() { return countdown->timeTxt->text; }
  float bar() { return countdown->CDBar->fillAmount; }

  // Frames for `seconds`, noting every label change with the time it appeared.
  struct Shown {
    std::string text;
    float at;
  };
  std::vector<Shown> Run(float seconds) {
    std::vector<Shown> shown;
    // Adding 0.5 before the cast rounds to the nearest frame count: 3.9 s gives 195 frames even if
    // the float division lands just under 195.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
      world().Frame(kFrame);
      clock += kFrame;
      // Until something is logged, the label is compared with the text Show saved, so the initial
      // "3s" is not reported as a change.
      if (shown.empty() ? label() != before : label() != shown.back().text) shown.push_back({label(), clock});
    }
    return shown;
  }
  void Show() {
    notice().SetActive(true);
    before = label();
  }

  test::GameTestWorld test;
  GameManager* game = nullptr;
  AudioSource* loop = nullptr;
  ReviveCountdown* countdown = nullptr;
  std::string before;
  float clock = 0.0f;
};

TEST_F(ReviveCountdownTest, CountsThreeToZeroDrainingTheBarThenClosesTheOfferAndBeginsTheBossStage) {
  Show();
  EXPECT_EQ(label(), "3s") << "shown at once";
  EXPECT_FALSE(loop->mute) << "the tick plays while it counts";
  const std::vector<Shown> shown = Run(3.9f);
  ASSERT_EQ(shown.size(), 3u);
  const char* expected[] = {"2s", "1s", "0s"};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].text, expected[i]);
    // The labels are due at 1, 2 and 3 s; the tolerance of 0.03 s allows for a change landing one
    // frame off.
    EXPECT_NEAR(shown[i].at, 1.0f + static_cast<float>(i), kFrame * 1.5f);
  }
  // The last third of the bar drains between 3 and 4 s, so at 3.9 s about 0.033 is left, within
  // the 0.05 allowed.
  EXPECT_NEAR(bar(), 0.0f, 0.05f) << "empty by the end of the second showing 0";
  EXPECT_TRUE(notice().activeSelf());
  EXPECT_FALSE(game->BOSS);

  Run(0.2f);
  EXPECT_FALSE(notice().activeSelf()) << "one second after 0 the offer closes";
  EXPECT_TRUE(loop->mute);
  EXPECT_TRUE(game->BOSS) << "and the boss stage begins";
}

TEST_F(ReviveCountdownTest, TheBarStepsDownLinearlyOnceASecond) {
  Show();
  Run(1.5f);  // halfway from 1 to 2/3
  EXPECT_NEAR(bar(), 5.0f / 6.0f, 0.02f);
  Run(1.0f);  // halfway from 2/3 to 1/3
  EXPECT_NEAR(bar(), 0.5f, 0.02f);
}

TEST_F(ReviveCountdownTest, HidingTheOfferStopsTheCountdownAndTheBossStageNeverBegins) {
  Show();
  Run(1.5f);
  notice().SetActive(false);  // the player took the extra time
  Run(4.0f);
  EXPECT_EQ(label(), "2s");
  // The field runs one step ahead of the label: with "2s" on show it already holds 1, the next
  // number due.
  EXPECT_FLOAT_EQ(countdown->time, 1.0f);
  EXPECT_FALSE(game->BOSS);
  EXPECT_FALSE(loop->mute) << "muting it is the HUD's part when the offer is taken";
}

TEST_F(ReviveCountdownTest, AnExpiredCountdownShownAgainClosesAtOnce) {
  Show();
  Run(4.1f);
  ASSERT_TRUE(game->BOSS);
  game->BOSS = false;
  // No frame is run after this, so closing, muting and starting the boss stage must happen within
  // the activation itself.
  Show();
  EXPECT_FALSE(notice().activeSelf());
  EXPECT_TRUE(loop->mute);
  EXPECT_TRUE(game->BOSS);
}

}  // namespace
}  // namespace sk
