/*
 * Exercises the small UI animation components on a canvas, with time advanced frame by frame.
 * Components are added to elements built by the fixture, then checked through their transforms,
 * the count of active tweens, the recorded sounds and the calls noted by a probe. Several
 * components start working as soon as they become active, so a number of tests configure them on a
 * hidden object or inside an activation batch and wake them afterwards. The shared singleton
 * instances are cleared around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../progression/EffectClips.h"
#include "effects/CanvasMotion.h"
#include "effects/CoinFlight.h"
#include "effects/DelayedReveal.h"
#include "effects/FloatingLabel.h"
#include "effects/MultiplierPointer.h"
#include "effects/RotateEffect.h"
#include "effects/SquashButton.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progression/SoundManager.h"
#include "progression/UiManager.h"

namespace sk {
namespace {

// Stands in for a click target: Reflect exposes Pay by name, so a button action of "Results",
// "Pay", 2 ends up as the entry "Pay 2" in calls.
class TapProbe : public Behaviour {
 public:
  void Pay(int times) { calls.push_back("Pay " + std::to_string(times)); }
  static void Reflect(Reflector<TapProbe>& r) { r.Method("Pay", &TapProbe::Pay); }
  std::vector<std::string> calls;
};

// A portrait canvas "UI", a sound holder that records what plays, and a probe at "Results".
class UiMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSingletons();
    registry.Register<TapProbe>("TapProbe");
    registry.Register<SquashButton>("AnimBtn");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    probe = &world.CreateGameObject("Results").AddComponent<TapProbe>();
    // The clips and the audio source are assigned before the batch closes at the end of SetUp.
    World::ActivationBatch batch(world);
    GameObject& holder = world.CreateGameObject("SoundManager");
    auto& sounds = holder.AddComponent<SoundManager>();
    sounds._effectSound = holder.AddComponent<AudioSource>();
    sounds._clipArr = test::EffectClips();
  }
  void TearDown() override { ResetSingletons(); }
  // These statics outlive the fixture, so a reference left from one test would otherwise reach the
  // next.
  static void ResetSingletons() {
    SoundManager::instance = nullptr;
    UiManager::instance = nullptr;
    MultiplierPointer::instance = nullptr;
  }

  // Without a parent the element goes directly under the canvas, and its position is then relative
  // to the canvas rather than to another element.
  RectTransform& Element(const std::string& name, Transform* parent = nullptr, Vector2 at = {}) {
    GameObject& object = world.CreateGameObject(name, parent ? parent : &canvas.transform());
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchoredPosition = at;
    return rect;
  }
  // A 200 x 100 button at the canvas centre whose Button carries `buttonActions`.
  Button& MakeButton(std::vector<Button::ClickAction> buttonActions) {
    RectTransform& rect = Element("Multiply");
    rect.sizeDelta = {200, 100};
    rect.gameObject().AddComponent<Image>();
    Button& button = rect.gameObject().AddComponent<Button>();
    button.onClick = std::move(buttonActions);
    return button;
  }
  // Press and release fall in separate frames, so the input is processed once with the pointer
  // down and once with it up. The point must lie over the centred button.
  void Tap() {
    input.PointerDown({540, 960});
    world.Frame(0.02f);
    input.PointerUp();
    world.Frame(0.02f);
  }
  void Run(float seconds, float dt = 0.02f) {
    // The small margin keeps float error in the running sum from adding a frame: 0.1 s at 0.02 s
    // is five frames, not six. Zero seconds runs none.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt) world.Frame(dt);
  }
  std::vector<std::string> Played() {
    std::vector<std::string> clips;
    for (const auto& played : world.Service<Audio>().recording()->played()) clips.push_back(played.clip);
    return clips;
  }
  std::size_t ActiveTweens() { return world.Service<Tweens>().manager().ActiveCount(); }

  TypeRegistry registry;
  // World must stay above input and canvas, because members are initialised in declaration order
  // and both are taken from it.
  World world;
  Input& input = world.Service<Input>();
  GameObject& canvas = world.CreateGameObject("UI");
  TapProbe* probe = nullptr;
};

// ---- SquashButton ---------------------------------------------------------------------------------

TEST_F(UiMotionTest, SquashButtonRunsTheActionsOnceWhereverTheyWereAuthored) {
  // The same action is authored on one component or the other; in both cases a tap must pay
  // exactly once, neither lost nor doubled.
  struct Case {
    const char* where;
    bool onButton;
  } cases[] = {{"on the Button", true}, {"on the AnimBtn", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    probe->calls.clear();
    const Button::ClickAction pay{"Results", "Pay", 2};
    Button& button = MakeButton(c.onButton ? std::vector{pay} : std::vector<Button::ClickAction>{});
    GameObject& object = button.gameObject();
    {
      // The batch closes at the end of this block, after onClick is set, so the component does not
      // start with an empty list.
      World::ActivationBatch batch(world);
      SquashButton& anim = object.AddComponent<SquashButton>();
      if (!c.onButton) anim.onClick = {pay};
    }
    SquashButton& anim = *object.GetComponent<SquashButton>();
    Tap();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Pay 2"}));

    // What the results screen does once the payout has begun.
    anim.SetEnabled(false);
    Tap();
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(probe->calls.size(), 1u) << "a disabled AnimBtn leaves the button inert";

    anim.SetEnabled(true);
    Tap();
    EXPECT_EQ(probe->calls.size(), 2u);
    // Both cases place their button at the same spot, so the first must be gone before the second
    // is tapped.
    world.DestroyImmediate(object);
  }
}

TEST_F(UiMotionTest, SquashButtonSquashesOnRealTimeAndASecondTapRestartsFromTheCurrentScale) {
  Button& button = MakeButton({{"Results", "Pay", 1}});
  world.CreateGameObject("unused");  // the button's path must still reach it
  button.gameObject().AddComponent<SquashButton>();
  Transform& t = button.transform();
  world.SetTimeScale(0.0f);  // the results screen may run with the game paused

  ASSERT_TRUE(button.Click());
  Run(0.1f);
  EXPECT_NEAR(t.localScale().x, 0.9f, 1e-4f);
  Run(0.14f);  // the way back begins in the frame after the squash ends
  EXPECT_EQ(t.localScale(), Vector3::One());

  ASSERT_TRUE(button.Click());
  Run(0.04f);
  const float midway = t.localScale().x;
  ASSERT_LT(midway, 1.0f);
  ASSERT_GT(midway, 0.9f);
  // This click interrupts a squash that is two frames in. It still pays, which is why three calls
  // are counted at the end although one animation was cut short.
  ASSERT_TRUE(button.Click());
  world.Frame(0.02f);
  EXPECT_LT(t.localScale().x, midway) << "goes on down from where it was, not from 1.0";
  Run(0.08f);
  EXPECT_NEAR(t.localScale().x, 0.9f, 1e-4f) << "a full 0.1 s squash after the second tap";
  Run(0.14f);
  EXPECT_EQ(t.localScale(), Vector3::One());
  EXPECT_EQ(probe->calls.size(), 3u);
  // Zero here shows that the interrupted tween was dropped rather than left running beside its
  // replacement.
  EXPECT_EQ(ActiveTweens(), 0u);
}

TEST_F(UiMotionTest, SquashButtonWithoutAButtonSaysSo) {
  LogCapture log;
  Element("Lonely").gameObject().AddComponent<SquashButton>();
  EXPECT_TRUE(log.Contains("AnimBtn 'Lonely': no Button"));
}

// ---- CoinFlight ----------------------------------------------------------------------------

TEST_F(UiMotionTest, CoinsPopFlyToTheirCounterAndShrink) {
  RectTransform& gold = Element("Gold", nullptr, {300, 800});
  RectTransform& gem = Element("Gem", nullptr, {-300, 800});
  GameObject& hud = world.CreateGameObject("Hud");
  hud.SetActive(false);  // a stand-in: only its icon fields are read
  UiManager& ui = hud.AddComponent<UiManager>();
  ui.ic_golds = gold.transform();
  ui.ic_gems = gem.transform();
  UiManager::instance = ui;

  for (bool isGold : {true, false}) {
    SCOPED_TRACE(isGold ? "gold" : "gems");
    RectTransform& payout = Element("FlyingCoin", nullptr, {0, -200});
    // Hidden while it is being built, so that the flight begins with its coins and isGold already
    // in place.
    payout.gameObject().SetActive(false);
    std::vector<RectTransform*> coins;
    for (int i = 0; i < 3; ++i) {
      coins.push_back(&Element("Coin", &payout.transform(), {100.0f * i, 0}));
      coins.back()->transform().SetLocalScale(Vector3::Zero());
    }
    payout.gameObject().AddComponent<CoinFlight>().isGold = isGold;
    payout.gameObject().SetActive(true);

    // The checkpoints follow the flight from activation: full size by 0.3 s, at the counter by 0.8
    // s, shrunk to nothing by 1.3 s.
    Run(0.3f);
    for (RectTransform* coin : coins) EXPECT_NEAR(coin->transform().localScale().x, 1.0f, 1e-4f);
    Run(0.5f);
    const RectTransform& counter = isGold ? gold : gem;
    for (RectTransform* coin : coins) {
      // Coins are children of the payout and the counter is not, so their anchored positions have
      // different origins; both are converted to canvas positions before comparing.
      const Vector2 at = PivotOnCanvas(*coin);
      const Vector2 want = PivotOnCanvas(counter);
      EXPECT_NEAR(at.x, want.x, 1e-2f);
      EXPECT_NEAR(at.y, want.y, 1e-2f);
    }
    Run(0.5f);
    for (RectTransform* coin : coins) EXPECT_EQ(coin->transform().localScale(), Vector3::Zero());
    world.DestroyImmediate(payout.gameObject());
  }
  // Two payouts of three coins give two entries, so the sound belongs to the payout and not to the
  // single coin.
  EXPECT_EQ(Played(),
            (std::vector<std::string>{test::EffectClip(SoundEffect::Coins), test::EffectClip(SoundEffect::Coins)}));
}

TEST_F(UiMotionTest, CoinsWithNoChildrenOnlyPlayTheCoinSound) {
  LogCapture log;
  // SetUp cleared the UiManager instance, so there is no counter to look up here; with nothing to
  // fly, that must not be logged as an error.
  Element("Empty").gameObject().AddComponent<CoinFlight>();
  EXPECT_EQ(ActiveTweens(), 0u);
  EXPECT_EQ(Played(), (std::vector<std::string>{test::EffectClip(SoundEffect::Coins)}));
  EXPECT_TRUE(log.Errors().empty()) << "no counter is needed when nothing flies";
}

// ---- MultiplierPointer -------------------------------------------------------------------------

TEST_F(UiMotionTest, PointerSwingsBetweenItsStartAndMinusNinety) {
  // One sweep takes 1 s whatever the start angle, and the way back another. From 40 the midpoint
  // is (40 - 90) / 2 = -25. A start of 120 is read as 120 - 360 = -240, the same direction, while
  // 90 is read unchanged.
  struct Case {
    float start;
    std::vector<std::pair<float, float>> readings;  // seconds since enabling, angle
  } cases[] = {
      {90.0f, {{0.0f, 90.0f}, {0.5f, 0.0f}, {1.0f, -90.0f}, {1.5f, 0.0f}, {2.0f, 90.0f}, {2.5f, 0.0f}}},
      {120.0f, {{0.0f, -240.0f}, {1.0f, -90.0f}, {2.0f, -240.0f}}},
      {40.0f, {{0.0f, 40.0f}, {0.5f, -25.0f}, {1.0f, -90.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    RectTransform& pointer = Element("Pointer");
    pointer.transform().SetEulerAngles({0, 0, c.start});
    MultiplierPointer& swing = pointer.gameObject().AddComponent<MultiplierPointer>();
    EXPECT_EQ(MultiplierPointer::instance.Get(), &swing);
    float elapsed = 0.0f;
    for (const auto& [at, reading] : c.readings) {
      world.Frame(0.0f);  // Update reads after the tween of the frame before
      // Readings are given in seconds since enabling, so the time already run is subtracted; for
      // the reading at 0 no frame is run here.
      Run(at - elapsed, 0.05f);
      elapsed = at;
      // A frame of zero length lets Update pick up the final rotation without moving the pointer
      // further.
      world.Frame(0.0f);
      EXPECT_NEAR(swing.angle, reading, 0.05f) << "at " << at << " s";
    }
    world.DestroyImmediate(pointer.gameObject());
  }
}

TEST_F(UiMotionTest, PointerStopsWhereItIsWhenDisabled) {
  RectTransform& pointer = Element("Pointer");
  pointer.transform().SetEulerAngles({0, 0, 90});
  pointer.gameObject().AddComponent<MultiplierPointer>();
  Run(0.5f);
  pointer.gameObject().SetActive(false);
  const Quaternion held = pointer.transform().rotation();
  // Checked before another frame runs: deactivating must end the tween at once, or it would go on
  // turning a hidden pointer.
  EXPECT_EQ(ActiveTweens(), 0u);
  Run(0.5f);
  EXPECT_EQ(pointer.transform().rotation(), held);
}

// ---- RotateEffect ----------------------------------------------------------------------------

TEST_F(UiMotionTest, RotateEffectSpinsWhileItsFirstChildStaysUpright) {
  // Zero children covers the case where there is no first child to hold upright; the parent must
  // still spin.
  for (int children : {0, 2}) {
    SCOPED_TRACE(children);
    RectTransform& shine = Element("Shine");
    std::vector<Transform*> kids;
    for (int i = 0; i < children; ++i) kids.push_back(&Element("Icon", &shine.transform()).transform());
    // Set before the component is added, so that 10 degrees is the start rotation it has to
    // preserve.
    if (children) kids[0]->SetEulerAngles({0, 0, 10});
    shine.gameObject().AddComponent<RotateEffect>().speed = 90.0f;
    Run(0.5f);
    // 90 degrees a second for 0.5 s gives 45.
    EXPECT_NEAR(shine.transform().eulerAngles().z, 45.0f, 1e-2f);
    if (children) {
      EXPECT_NEAR(kids[0]->eulerAngles().z, 10.0f, 1e-2f) << "the first child keeps its start rotation";
      EXPECT_NEAR(kids[1]->eulerAngles().z, 45.0f, 1e-2f) << "the others turn with it";
    }
    world.DestroyImmediate(shine.gameObject());
  }
}

// ---- DelayedReveal ---------------------------------------------------------------------------

TEST_F(UiMotionTest, DelayedRevealShowsTheButtonThreeSecondsAfterEveryEnabling) {
  GameObject& noTks = Element("noTks").gameObject();
  noTks.SetActive(false);
  RectTransform& panel = Element("Reward");
  panel.gameObject().SetActive(false);
  DelayedReveal& reveal = panel.gameObject().AddComponent<DelayedReveal>();
  reveal.plainPayoutButton = noTks;
  reveal.delay = 0.5f;  // authored, and not what decides

  panel.gameObject().SetActive(true);
  Run(2.9f);
  EXPECT_FALSE(noTks.activeSelf());
  Run(0.2f);
  EXPECT_TRUE(noTks.activeSelf());

  // Closed before its time: the button stays hidden, and the next opening waits 3 s again.
  noTks.SetActive(false);
  panel.gameObject().SetActive(false);
  panel.gameObject().SetActive(true);
  Run(2.0f);
  panel.gameObject().SetActive(false);
  // By now 4 s have passed since the opening, so a wait that survived the closing would already
  // have shown the button.
  Run(2.0f);
  EXPECT_FALSE(noTks.activeSelf());
  panel.gameObject().SetActive(true);
  // Hidden at 2.9 s shows that the 2 s from the cut-short opening were not carried over.
  Run(2.9f);
  EXPECT_FALSE(noTks.activeSelf());
  Run(0.2f);
  EXPECT_TRUE(noTks.activeSelf());
}

// ---- FloatingLabel ----------------------------------------------------------------------------------

TEST_F(UiMotionTest, FloatingLabelRisesOnceAndGoes) {
  RectTransform& label = Element("Label", nullptr, {20, 100});
  // The label is hidden until riseTo is set, so the rise starts with the intended target.
  label.gameObject().SetActive(false);
  label.gameObject().AddComponent<FloatingLabel>().riseTo = 400.0f;
  // The label destroys itself at the end of its rise, so its end is observed through this Ref; the
  // label reference is dead by then.
  const Ref<GameObject> object(&label.gameObject());
  label.gameObject().SetActive(true);
  // The rise from 100 to 400 takes about half a second: at 0.48 s the label still exists, above
  // 300, and at 0.52 s it is gone.
  Run(0.48f);
  ASSERT_TRUE(object);
  EXPECT_GT(label.anchoredPosition.y, 300.0f);
  EXPECT_EQ(label.anchoredPosition.x, 20.0f);
  Run(0.04f);
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace sk
