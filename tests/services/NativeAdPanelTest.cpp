/*
 * Checks that an ad panel keeps its card at scale zero until a native ad arrives, and how the ad
 * adapter and the local ad list behave around it. The fixture's LocalAdNetwork answers through the
 * world's MainThreadQueue, so a test can look at the panel before and after the world.Frame that
 * delivers the answer. Enabling the panel sends the request, which is why MakePanel fills the
 * fields first and enables last. The adapter and ad list tests build what they need without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/native/LocalAdNetwork.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdNetwork.h"
#include "services/NativeAdPanel.h"

namespace sk {
namespace {

// An ad whose network refuses both views, as a real SDK does for views it cannot track.
class RefusingAd : public NativeAd {
 public:
  std::string IconImage() const override { return "ad/test"; }
  std::string Headline() const override { return "refused"; }
  bool RegisterIconImageGameObject(GameObject&) override { return false; }
  bool RegisterHeadlineTextGameObject(GameObject&) override { return false; }
};
class RefusingNetwork : public AdNetworkSdk {
 public:
  // The completion callback is dropped, so an ad shown through this network also proves that the
  // panel does not wait for initialisation to be reported.
  void Initialize(std::function<void()>) override {}
  // Answers inside the call instead of through a queue, so the panel has its ad by the time
  // SetActive(true) returns.
  void LoadNativeAd(std::string_view, std::function<void(std::shared_ptr<NativeAd>)> loaded,
                    std::function<void(const AdLoadError&)>) override {
    loaded(std::make_shared<RefusingAd>());
  }
};

class NativeAdPanelTest : public testing::Test {
 protected:
  void SetUp() override {
    // The two units carry different headlines and icons, so the content on the card tells which
    // unit was asked for.
    network = std::make_shared<LocalAdNetwork>(
        world.Service<MainThreadQueue>().Poster(),
        std::vector<LocalNativeAdDef>{{"prod", "每日转盘", "ad/wheel"}, {"test", "测试广告", "ad/test"}});
    world.Service<AdNetworkService>().Attach(network);
  }
  // A fresh panel each time: the card, its icon and its headline under an inactive object that is
  // then enabled, as the scene enables it.
  NativeAdPanel& MakePanel(bool isTest) {
    panelObject = &world.CreateGameObject("NativeAd");
    // The object has to be inactive before the component is added. Otherwise the panel would be
    // enabled with its references and unit ids still unset.
    panelObject->SetActive(false);
    card = &world.CreateGameObject("Card", &panelObject->transform());
    NativeAdPanel& panel = panelObject->AddComponent<NativeAdPanel>();
    panel.img = &world.CreateGameObject("Icon", &card->transform()).AddComponent<Image>();
    panel.title = &world.CreateGameObject("Headline", &card->transform()).AddComponent<Text>();
    panel.icon = card;
    panel.isTest = isTest;
    // With isTest true the panel's id becomes "test", with false it becomes "prod"; both match
    // units of the fixture's network.
    panel.idTest = "test";
    panel.id_android = "prod";
    panelObject->SetActive(true);
    return panel;
  }
  // Visibility is read from the scale: 0 is hidden, 1 is shown.
  float CardScale() const { return card->transform().localScale().x; }

  World world;
  std::shared_ptr<LocalAdNetwork> network;
  // Both pointers follow the panel made last and do not own it; the world does.
  GameObject* panelObject = nullptr;
  GameObject* card = nullptr;
};

TEST_F(NativeAdPanelTest, HiddenUntilTheChosenUnitsAdArrivesThenShowsItsIconAndHeadline) {
  for (bool isTest : {false, true}) {
    SCOPED_TRACE(isTest);
    NativeAdPanel& panel = MakePanel(isTest);
    EXPECT_EQ(panel.id, isTest ? "test" : "prod");
    EXPECT_EQ(CardScale(), 0.0f);
    // Opened after the request was sent, so it holds just what the answer logs.
    LogCapture log;
    world.Frame(0.016f);
    EXPECT_EQ(CardScale(), 1.0f);
    EXPECT_TRUE(panel.nativeAdLoaded);
    EXPECT_EQ(panel.img->sprite, isTest ? "ad/test" : "ad/wheel");
    EXPECT_EQ(panel.title->text, isTest ? "测试广告" : "每日转盘");
    EXPECT_TRUE(log.Contains("Native ad loaded."));
    EXPECT_FALSE(log.Contains("fail"));
  }
}

TEST_F(NativeAdPanelTest, AUnitWithoutAnAdKeepsThePanelHiddenAndEveryEnablingAsksAgain) {
  NativeAdPanel& panel = MakePanel(false);
  world.Frame(0.016f);
  ASSERT_EQ(CardScale(), 1.0f);
  // The new id takes effect at the next enabling, hence the off and on below. The network has no
  // ad for it.
  panel.id_android = "unknown";
  LogCapture log;
  panelObject->SetActive(false);
  panelObject->SetActive(true);
  // The card was at 1 a moment ago; enabling hides it again before any answer is in.
  EXPECT_EQ(CardScale(), 0.0f);
  world.Frame(0.016f);
  EXPECT_EQ(CardScale(), 0.0f);
  EXPECT_TRUE(log.Contains("Native ad failed to load: Code: 3, Message: No fill."));
  // One request from MakePanel and one from the second enabling.
  EXPECT_EQ(network->Requests(), 2);
}

TEST_F(NativeAdPanelTest, RefusedViewsAreLoggedAndTheAdStillShows) {
  // Must come before MakePanel, since the request goes to whichever network is attached when the
  // panel is enabled.
  world.Service<AdNetworkService>().Attach(std::make_shared<RefusingNetwork>());
  LogCapture log;
  MakePanel(false);
  EXPECT_EQ(CardScale(), 1.0f);
  EXPECT_TRUE(log.Contains("native ads show fail"));
  EXPECT_TRUE(log.Contains("fail registar ads show fail"));
}

TEST_F(NativeAdPanelTest, AnAnswerAfterThePanelIsGoneIsDropped) {
  MakePanel(false);
  // The answer is still in the queue here. The next frame delivers it to a panel that no longer
  // exists.
  world.DestroyImmediate(*panelObject);
  LogCapture log;
  world.Frame(0.016f);
  EXPECT_FALSE(log.Contains("Native ad loaded."));
}

TEST(AdNetwork, OneAdapterPerRunSurvivesSceneLoadsAndInitialisesOnce) {
  // The instance is static and outlives a World, so it is cleared at both ends to keep other tests
  // from seeing this adapter.
  AdNetwork::instance = nullptr;
  World world;
  auto network =
      std::make_shared<LocalAdNetwork>(world.Service<MainThreadQueue>().Poster(), std::vector<LocalNativeAdDef>{});
  world.Service<AdNetworkService>().Attach(network);
  GameObject& first = world.CreateGameObject("AdmobManager");
  first.AddComponent<AdNetwork>();
  world.Frame(0.016f);
  EXPECT_TRUE(network->Initialized());
  world.UnloadSceneObjects();
  GameObject& second = world.CreateGameObject("AdmobManager");
  second.AddComponent<AdNetwork>();
  world.Frame(0.016f);
  // Reading first is valid because its object survived the unloading. The second adapter gives
  // way, leaving one in the world.
  EXPECT_EQ(AdNetwork::instance.Get(), first.GetComponent<AdNetwork>());
  EXPECT_EQ(world.FindObjectsOfType<AdNetwork>().size(), 1u);
  AdNetwork::instance = nullptr;
}

TEST(LocalNativeAds, TheShippedAdsLoadAndBrokenFilesSayWhere) {
  auto shipped = LoadLocalNativeAds(std::filesystem::path(SINKHOLE_SOURCE_CONTENT_DIR) / "ads/native.json");
  // The streamed text is evaluated only on failure, which is when the variant holds the message
  // string.
  ASSERT_TRUE(std::holds_alternative<std::vector<LocalNativeAdDef>>(shipped)) << std::get<std::string>(shipped);
  EXPECT_FALSE(std::get<std::vector<LocalNativeAdDef>>(shipped).empty());

  test::TempDir dir{"ads"};
  // Each message names the place of the fault: the number 3 as first entry gives /ads/0, and a
  // missing icon in that entry gives /ads/0/icon. Missing and empty strings share one wording.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\"ads\": [", "not valid JSON"},
      {"{\"ad\": []}", "/ads: expected an array of ads"},
      {"{\"ads\": [3]}", "/ads/0: expected an object"},
      {"{\"ads\": [{\"unit\": \"u\", \"headline\": \"h\"}]}", "/ads/0/icon: expected a non-empty string"},
      {"{\"ads\": [{\"unit\": \"\", \"headline\": \"h\", \"icon\": \"i\"}]}",
       "/ads/0/unit: expected a non-empty string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // loaded.
    std::ofstream(dir.path() / "native.json") << c.text;
    auto loaded = LoadLocalNativeAds(dir.path() / "native.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_NE(std::get<std::string>(loaded).find((dir.path() / "native.json").string() + ": "), std::string::npos);
    EXPECT_NE(std::get<std::string>(loaded).find(c.error), std::string::npos) << std::get<std::string>(loaded);
  }
  // An absent file is not an error: it yields an empty list.
  auto missing = LoadLocalNativeAds(dir.path() / "missing.json");
  ASSERT_TRUE(std::holds_alternative<std::vector<LocalNativeAdDef>>(missing));
  EXPECT_TRUE(std::get<std::vector<LocalNativeAdDef>>(missing).empty());
}

}  // namespace
}  // namespace sk
