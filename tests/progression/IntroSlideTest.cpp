/*
 * Checks the start-screen slides, which move an element from a start to an end position after a
 * delay. The fixture tests create one element, adjust its fields before the first frame and then
 * step the world at 60 frames per second. Stage conditions decide whether it moves at all, and an
 * element marked NotStay leaves again and is hidden. The final test runs the same rules over the
 * shipped scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../stage/GameTestWorld.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"
#include "progression/IntroSlide.h"
#include "progression/StoredKeys.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One start-screen element over a catalogue whose stage 2 is a money stage.
class IntroSlideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& catalogue = world().CreateGameObject("LevelManager");
    catalogue.SetActive(false);  // its spawning is not under test
    levels = &catalogue.AddComponent<LevelManager>();
    for (Stage::Kind kind : {Stage::Kind::normal, Stage::Kind::normal, Stage::Kind::money})
      levels->dataLevel.push_back(Stage{kind, {}, {}, {}, {}});
    LevelManager::instance = levels;
  }
  // The catalogue dies with this test's world, so the static instance must not keep pointing at
  // it.
  void TearDown() override { LevelManager::instance = nullptr; }

  // The element as the scene would author it, started on stage `stage` (stored and current).
  IntroSlide& Element(int stage) {
    // The stage is written both to the store and to the catalogue, so the two agree whichever one
    // the slide reads. Stage 0 stands for a first start.
    StoredKeys::Level.Set(game.store(), stage);
    levels->LevelCount = stage;
    GameObject& object = world().CreateGameObject("Banner");
    rect = &object.AddComponent<RectTransform>();
    rect->anchoredPosition = {5.0f, 5.0f};  // where the layout put it: the slide starts elsewhere
    IntroSlide& slide = object.AddComponent<IntroSlide>();
    slide.startValue = {-800.0f, 300.0f};
    slide.endValue = {0.0f, 300.0f};
    return slide;
  }
  void Run(float seconds) {
    // Runs whole frames until the time is covered, so it may go past the requested time by up to
    // about a frame.
    for (float t = 0.0f; t < seconds; t += kFrame) world().Frame(kFrame);
  }

  World& world() { return game.world(); }
  test::GameTestWorld game;
  LevelManager* levels = nullptr;
  RectTransform* rect = nullptr;
};

TEST_F(IntroSlideTest, StageConditionsDecideWhetherTheElementSlidesIn) {
  // Stage 0 fails either condition, even though its kind is normal. The money stage, 2, fails only
  // LevelTypeRequired, so with both flags set it is held back by that one.
  const struct {
    const char* label;
    bool levelRequired, levelTypeRequired;
    int stage;
    bool moves;
  } cases[] = {
      {"no condition, first start", false, false, 0, true},
      {"stage 1 on, first start", true, false, 0, false},
      {"stage 1 on, stage 1", true, false, 1, true},
      {"stage 1 on, a money stage", true, false, 2, true},
      {"no money stage, first start", false, true, 0, false},
      {"no money stage, stage 1", false, true, 1, true},
      {"no money stage, a money stage", false, true, 2, false},
      {"both, a money stage", true, true, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    IntroSlide& slide = Element(c.stage);
    slide.delay = 0.2f;
    slide.LevelRequired = c.levelRequired;
    slide.LevelTypeRequired = c.levelTypeRequired;
    // One frame is enough for the slide to replace the layout position with its start value, while
    // the 0.2 second delay is still running.
    world().Frame(kFrame);
    EXPECT_EQ(rect->anchoredPosition, slide.startValue) << "every element begins at its start";
    Run(1.5f);
    EXPECT_EQ(rect->anchoredPosition, c.moves ? slide.endValue : slide.startValue);
    EXPECT_TRUE(slide.gameObject().activeSelf()) << "one that stays is never hidden";
    // Element() points rect at a new object for the next case, so the finished one is removed
    // here.
    world().Destroy(slide.gameObject());
  }
}

TEST_F(IntroSlideTest, WaitsItsDelayThenEasesIn) {
  IntroSlide& slide = Element(0);
  slide.delay = 0.5f;
  slide.time = 0.5f;
  // Linear easing makes the midpoint predictable. About 0.77 seconds in, 0.27 of the 0.5 second
  // move has passed, so x is near -800 + 0.53 * 800 = -373, inside the bounds below.
  slide.ease = Ease::Linear;
  world().Frame(kFrame);
  Run(0.45f);
  EXPECT_EQ(rect->anchoredPosition, slide.startValue) << "still waiting";
  Run(0.3f);  // about half way through the move
  EXPECT_GT(rect->anchoredPosition.x, -600.0f);
  EXPECT_LT(rect->anchoredPosition.x, -200.0f);
  EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 300.0f);
  Run(0.4f);
  EXPECT_EQ(rect->anchoredPosition, slide.endValue);
}

TEST_F(IntroSlideTest, ElementThatDoesNotStaySlidesOutToTheMirroredStartWithAnOvershootAndGoes) {
  IntroSlide& slide = Element(0);
  slide.NotStay = true;
  slide.outDelay = 0.5f;
  world().Frame(kFrame);
  // The two checks bracket the pause: the move in is over after about 1.07 seconds, and at about
  // 1.42 the element has not yet begun to leave.
  Run(1.05f);
  EXPECT_EQ(rect->anchoredPosition, slide.endValue);
  Run(0.35f);
  EXPECT_EQ(rect->anchoredPosition, slide.endValue) << "waits its out delay at the end";

  float furthest = 0.0f;
  // The limit of 10 seconds of game time makes an element that is never hidden fail the check
  // below instead of looping forever.
  while (slide.gameObject().activeSelf() && world().time().time < 10.0f) {
    world().Frame(kFrame);
    furthest = std::max(furthest, rect->anchoredPosition.x);
  }
  EXPECT_FALSE(slide.gameObject().activeSelf());
  EXPECT_GT(furthest, 800.0f) << "the out move overshoots before it settles";
  // The exit is the start mirrored in x about the end: -800 becomes 800, while y stays at 300.
  EXPECT_EQ(rect->anchoredPosition, (Vector2{800.0f, 300.0f}));
}

// The shipped start screen: what a first start shows, and what a returning player sees.
TEST(ShippedIntroSlides, FirstStartKeepsTheReturningPlayersElementsOffScreen) {
  for (const int stage : {0, 1}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    test::GameTestWorld game;
    // Stored before the load, so the scene starts up with this stage already in place.
    StoredKeys::Level.Set(game.store(), stage);
    ASSERT_TRUE(game.LoadShippedGame());
    const std::vector<IntroSlide*> slides = game.world().FindObjectsOfType<IntroSlide>();
    ASSERT_FALSE(slides.empty());
    // Five seconds of game time, meant to outlast the longest delay, move and exit in the scene.
    for (int frame = 0; frame < 60 * 5; ++frame) game.world().Frame(kFrame);
    int moved = 0, hidden = 0;
    for (const IntroSlide* slide : slides) {
      const Vector2 at = slide->gameObject().GetComponent<RectTransform>()->anchoredPosition;
      const bool conditional = slide->LevelRequired || slide->LevelTypeRequired;
      // Tested before NotStay, because an element held back by a condition does not leave either
      // and stays visible at its start.
      if (stage == 0 && conditional) {
        EXPECT_EQ(at, slide->startValue) << slide->gameObject().name();
      } else if (slide->NotStay) {
        EXPECT_FALSE(slide->gameObject().activeSelf()) << slide->gameObject().name();
        ++hidden;
      } else {
        EXPECT_EQ(at, slide->endValue) << slide->gameObject().name();
        ++moved;
      }
    }
    EXPECT_GT(moved, 0);
    // This also demands that on a first start no unconditional element is marked NotStay, since
    // such a one would be counted as hidden.
    EXPECT_EQ(hidden > 0, stage == 1) << "a banner comes and goes for a returning player";
  }
}

}  // namespace
}  // namespace sk
