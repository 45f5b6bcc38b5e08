/*
 * Drives the static Sdk calls against DesktopSdk and checks which native method is called, which
 * states come back and on which thread. Install puts a DesktopSdk without delay behind Sdk. Its
 * worker thread sends the results, WaitIdle waits until they are sent, and the next world.Frame
 * hands them to the callback on the main thread. The tests near the end call DesktopSdk directly
 * with a ThreadProbe, so results reach the probe on the worker thread with no frame in between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/native/MainThreadQueue.h"
#include "services/DesktopSdk.h"
#include "services/Sdk.h"

namespace Vx {
namespace {

using States = std::vector<AdState>;

class SdkTest : public testing::Test {
 protected:
  // The installed SDK is static state. Leaving it in place would let it leak into the next test,
  // and the one that needs nothing installed would fail.
  void TearDown() override { Sdk::Uninstall(); }

  DesktopSdk& Install(DesktopSdkDef def) {
    // Replaces whatever delay the test passed, so no fixture test waits on real time.
    def.delay = std::chrono::milliseconds(0);
    auto sdk = std::make_shared<DesktopSdk>(std::move(def));
    Sdk::Install(sdk, world);
    // The reference outlives the local pointer because Sdk holds the object until TearDown.
    return *sdk;
  }

  // What a rewarded feature does with the result: count the grants, ignore the rest.
  AdCallback Rewarded() {
    return [this](AdState state) {
      received.push_back(state);
      // Once false it stays false, so a single result on a wrong thread is remembered to the end.
      onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
      if (state == AdState::SUCC) ++grants;
    };
  }

  // Lets the stand-in send everything, then runs a frame to deliver it.
  void Settle(DesktopSdk& sdk) {
    // Waiting comes first: a frame run earlier could miss results the worker has not sent yet.
    sdk.WaitIdle();
    world.Frame(0.016f);
  }

  sk::World world;
  const std::thread::id mainThread = std::this_thread::get_id();
  States received;
  bool onMainThread = true;
  int grants = 0;
};

TEST_F(SdkTest, AlwaysRewardGrantsOnceOnTheMainThread) {
  DesktopSdk& sdk = Install({.policy = DesktopSdkPolicy::AlwaysReward});
  testing::internal::CaptureStdout();
  Sdk::showVideo(Rewarded());
  Settle(sdk);
  // One line per result, in the order of the states below: 2 is SHOW, 1 is SUCC, 3 is CLOSE.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ">>>>>>>>>>>>>>>>>>2\n>>>>>>>>>>>>>>>>>>1\n>>>>>>>>>>>>>>>>>>3\n");
  EXPECT_EQ(received, (States{AdState::SHOW, AdState::SUCC, AdState::CLOSE}));
  EXPECT_EQ(grants, 1);
  EXPECT_TRUE(onMainThread);
}

TEST_F(SdkTest, NeverRewardGrantsNothing) {
  DesktopSdk& sdk = Install({.policy = DesktopSdkPolicy::NeverReward});
  Sdk::showVideo(Rewarded());
  Settle(sdk);
  // The video still opens and closes; only the SUCC between them is absent.
  EXPECT_EQ(received, (States{AdState::SHOW, AdState::CLOSE}));
  EXPECT_EQ(grants, 0);
}

struct ScriptCase {
  const char* name;
  // The states sent in answer to a single show call.
  States script;
  int grants;
};

class SdkScript : public SdkTest, public testing::WithParamInterface<ScriptCase> {};

TEST_P(SdkScript, GrantsOnlyOnSucc) {
  // The definition takes a list of answers, one per show call. This list has a single answer.
  DesktopSdk& sdk = Install({.policy = DesktopSdkPolicy::Scripted, .script = {GetParam().script}});
  Sdk::showVideo(Rewarded());
  Settle(sdk);
  EXPECT_EQ(grants, GetParam().grants);
}

// In SuccTwice the script sends SUCC twice but one grant is expected, since a repeated SUCC
// reaches the callback once.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SdkScript,
    testing::Values(ScriptCase{"ShowClickClose", {AdState::SHOW, AdState::CLICK, AdState::CLOSE}, 0},
                    ScriptCase{"ShowSuccClose", {AdState::SHOW, AdState::SUCC, AdState::CLOSE}, 1},
                    ScriptCase{"Error", {AdState::ERROR}, 0},
                    ScriptCase{"SuccTwice", {AdState::SHOW, AdState::SUCC, AdState::SUCC, AdState::CLOSE}, 1}),
    [](const testing::TestParamInfo<ScriptCase>& test) { return test.param.name; });

TEST_F(SdkTest, ScriptedAnswersAreTakenInOrderAndRunOut) {
  // Two answers for three calls. The first two calls use them up in order.
  DesktopSdk& sdk = Install({.policy = DesktopSdkPolicy::Scripted,
                             .script = {{AdState::SHOW, AdState::CLOSE}, {AdState::SHOW, AdState::SUCC}}});
  Sdk::showVideo(Rewarded());
  Sdk::showVideo(Rewarded());
  // Opened just before the third call, so the one error counted below comes from running out of
  // answers. That call adds nothing to received.
  sk::LogCapture log;
  Sdk::showVideo(Rewarded());
  Settle(sdk);
  EXPECT_EQ(received, (States{AdState::SHOW, AdState::CLOSE, AdState::SHOW, AdState::SUCC}));
  EXPECT_EQ(grants, 1);
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(SdkTest, InterstitialWithoutCallbackLogsNothing) {
  DesktopSdk& sdk = Install({});
  testing::internal::CaptureStdout();
  Sdk::showInter();
  Settle(sdk);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The call itself is still recorded; it is the results that pass in silence without a callback.
  EXPECT_EQ(sdk.Calls(), std::vector<std::string>{"showInter"});
}

TEST_F(SdkTest, EachOperationCallsItsNativeMethod) {
  struct Case {
    std::function<void()> operation;
    const char* method;
  };
  // Calls with and without a callback share one native method. showMoreGame is the row whose
  // native name differs from the operation.
  const Case cases[] = {
      {[] { Sdk::showVideo({}); }, "showVideo"},
      {[] { Sdk::showInter(); }, "showInter"},
      {[] { Sdk::showInter([](AdState) {}); }, "showInter"},
      {[] { Sdk::showBanner(); }, "showBanner"},
      {[] { Sdk::showBanner([](AdState) {}); }, "showBanner"},
      {[] { Sdk::hideBanner(); }, "hideBanner"},
      {[] { Sdk::hideInter(); }, "hideInter"},
      {[] { Sdk::showInterVideo(); }, "showInterVideo"},
      {[] { Sdk::showInterVideo([](AdState) {}); }, "showInterVideo"},
      {[] { Sdk::showPrivacy(); }, "showPrivacy"},
      {[] { Sdk::showMoreGame(); }, "jumpLeisureSubject"},
  };
  DesktopSdk& sdk = Install({});
  sk::LogCapture log;
  std::vector<std::string> expected;
  // No frame is needed in the loop, because the calls are recorded as they are made and do not
  // depend on results.
  for (const Case& c : cases) {
    c.operation();
    expected.push_back(c.method);
  }
  EXPECT_EQ(sdk.Calls(), expected);
  EXPECT_TRUE(log.Errors().empty());
  // Two showBanner calls came before the single hideBanner, so one hide is enough however often
  // the banner was shown.
  EXPECT_FALSE(sdk.BannerShown());
}

TEST_F(SdkTest, BeforeInstallNothingIsShownAndTheMisuseIsLogged) {
  sk::LogCapture log;
  Sdk::showVideo(Rewarded());
  // Gives anything that might have been queued a chance to arrive before the empty list is
  // checked.
  world.Frame(0.016f);
  EXPECT_TRUE(received.empty());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("showVideo"), std::string::npos);
}

TEST_F(SdkTest, ResultsAfterTheWorldIsGoneAreDropped) {
  // Built by hand because Install would tie it to the fixture's world, which lives too long for
  // this case.
  auto sdk = std::make_shared<DesktopSdk>(DesktopSdkDef{.delay = std::chrono::milliseconds(0)});
  {
    sk::World shortLived;
    Sdk::Install(sdk, shortLived);
  }
  // The SDK is still installed, but the world it delivers to has ended. The results have nowhere
  // to go and must not reach the callback.
  Sdk::showVideo(Rewarded());
  sdk->WaitIdle();
  EXPECT_TRUE(received.empty());
}

class DesktopSdkInteractive : public SdkTest {
 protected:
  void SetUp() override { sdk = &Install({.policy = DesktopSdkPolicy::Interactive}); }
  DesktopSdk* sdk = nullptr;
};

TEST_F(DesktopSdkInteractive, AVideoWaitsForTheFrontEnd) {
  struct Case {
    bool watched;
    States results;
  };
  for (const Case& c :
       {Case{true, {AdState::SHOW, AdState::SUCC, AdState::CLOSE}}, Case{false, {AdState::SHOW, AdState::CLOSE}}}) {
    // Each round starts from an empty list, so the second is not compared with the states of the
    // first.
    received.clear();
    Sdk::showVideo(Rewarded());
    Settle(*sdk);
    // SHOW arrives at once, and the rest is held until Finish says whether the video was watched.
    EXPECT_EQ(received, States{AdState::SHOW});
    ASSERT_TRUE(sdk->PendingRequest());
    EXPECT_EQ(sdk->PendingRequest()->method, "showVideo");
    EXPECT_TRUE(sdk->PendingRequest()->rewarded);
    // True adds SUCC and CLOSE, false adds CLOSE alone. Either way the request is no longer
    // pending afterwards.
    EXPECT_TRUE(sdk->Finish(c.watched));
    Settle(*sdk);
    EXPECT_EQ(received, c.results) << "watched " << c.watched;
    EXPECT_FALSE(sdk->PendingRequest());
  }
  // With nothing pending, Finish does nothing and reports false.
  EXPECT_FALSE(sdk->Finish(true));
}

TEST_F(DesktopSdkInteractive, ASecondShowWhileOneIsPendingIsRefused) {
  Sdk::showInter();
  Sdk::showVideo(Rewarded());
  Settle(*sdk);
  // showInter was given no callback, so the ERROR belongs to the video. The first request stays
  // pending, unchanged by the refused one.
  EXPECT_EQ(received, States{AdState::ERROR});
  ASSERT_TRUE(sdk->PendingRequest());
  EXPECT_EQ(sdk->PendingRequest()->method, "showInter");
  EXPECT_FALSE(sdk->PendingRequest()->rewarded);
  // Hiding withdraws the pending interstitial without a Finish.
  Sdk::hideInter();
  EXPECT_FALSE(sdk->PendingRequest());
}

TEST_F(DesktopSdkInteractive, BannersShowAtOnce) {
  Sdk::showBanner(Rewarded());
  Settle(*sdk);
  EXPECT_EQ(received, States{AdState::SHOW});
  EXPECT_TRUE(sdk->BannerShown());
  // A banner does not occupy the single pending place, so it needs no Finish.
  EXPECT_FALSE(sdk->PendingRequest());
  Sdk::hideBanner();
  EXPECT_FALSE(sdk->BannerShown());
}

// Records the thread each result arrives on.
class ThreadProbe : public sk::NativeProxy {
 public:
  // Runs on the worker without a lock. The lists may be read only after WaitIdle or once the SDK
  // is destroyed.
  void OnResult(std::int32_t value) override {
    values.push_back(value);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<int> values;
  std::vector<std::thread::id> threads;
};

TEST(DesktopSdk, AnswersComeFromAWorkerThreadAfterTheDelay) {
  DesktopSdk sdk({.policy = DesktopSdkPolicy::AlwaysReward, .delay = std::chrono::milliseconds(20)});
  auto probe = std::make_shared<ThreadProbe>();
  const auto start = std::chrono::steady_clock::now();
  sdk.CallStatic("showVideo", probe);
  sdk.WaitIdle();
  // Only a lower bound, so a slow machine cannot fail the test.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  EXPECT_EQ(probe->values, (std::vector<int>{2, 1, 3}));
  for (std::thread::id id : probe->threads) EXPECT_NE(id, std::this_thread::get_id());
}

// Every match shows and hides the banner: over a long run the record of calls stays bounded.
TEST(DesktopSdk, KeepsOnlyTheNewestCalls) {
  DesktopSdk sdk({.delay = std::chrono::milliseconds(0)});
  // Each round makes two calls, so six times kKeptCalls are made in total. The size may end
  // anywhere from one to two times kKeptCalls, which leaves room for trimming in batches.
  const std::size_t rounds = 3 * DesktopSdk::kKeptCalls;
  for (std::size_t i = 0; i < rounds; ++i) {
    sdk.CallStatic("showBanner", std::make_shared<ThreadProbe>());
    sdk.CallStatic("hideBanner");
  }
  sdk.WaitIdle();
  const std::vector<std::string>& calls = sdk.Calls();
  EXPECT_GE(calls.size(), DesktopSdk::kKeptCalls);
  EXPECT_LE(calls.size(), 2 * DesktopSdk::kKeptCalls);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "hideBanner");
  EXPECT_FALSE(sdk.BannerShown());
}

TEST(DesktopSdk, UnknownMethodsAreLoggedAndIgnored) {
  DesktopSdk sdk({.delay = std::chrono::milliseconds(0)});
  auto probe = std::make_shared<ThreadProbe>();
  sk::LogCapture log;
  // Three different misuses: a proxy for a method that takes none, no proxy for one that needs it,
  // and an unknown name. Each logs one error and none is recorded as a call.
  sdk.CallStatic("showPrivacy", probe);
  sdk.CallStatic("showVideo");
  sdk.CallStatic("launchRockets");
  sdk.WaitIdle();
  EXPECT_TRUE(probe->values.empty());
  EXPECT_TRUE(sdk.Calls().empty());
  EXPECT_EQ(log.Errors().size(), 3u);
}

TEST(DesktopSdk, DestroyingItDropsAnswersNotYetSent) {
  auto probe = std::make_shared<ThreadProbe>();
  {
    // With ten seconds of delay the answer is still waiting when the scope ends.
    DesktopSdk sdk({.delay = std::chrono::milliseconds(10'000)});
    sdk.CallStatic("showVideo", probe);
  }
  EXPECT_TRUE(probe->values.empty());
  // The test holds the last reference, so nothing is left that could call the probe later.
  EXPECT_EQ(probe.use_count(), 1);
}

}  // namespace
}  // namespace Vx
