/*
 * Tests the analytics component's start: it sends one event with the number of earlier starts,
 * raises the stored counter, and asks the SDK to check its dependencies. The check may end on
 * another thread, so its outcome must reach the component or the log through a later frame of the
 * main thread. A test SDK runs the check on a real thread, and Join fixes the point at which it is
 * known to have ended.
 */
#include <gtest/gtest.h>

#include <thread>

#include "../stage/GameTestWorld.h"
#include "platform/core/Log.h"
#include "platform/native/AnalyticsSdk.h"
#include "progression/StoredKeys.h"
#include "services/Analytics.h"

namespace sk {
namespace {

// An SDK whose dependency check ends with `status` on a thread of its own, as a real one may.
class ThreadedAnalytics : public RecordingAnalytics {
 public:
  explicit ThreadedAnalytics(AnalyticsDependencyStatus status) : status_(status) {}
  // A std::thread destroyed while still joinable ends the program, so the destructor has to wait
  // for it.
  ~ThreadedAnalytics() override { Join(); }
  // The callback runs on the new thread. For an available status the base class does its own check
  // first, with an empty callback, so that done is called only once, from here.
  void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> done) override {
    checker_ = std::thread([this, done] {
      if (status_ == AnalyticsDependencyStatus::Available) RecordingAnalytics::CheckAndFixDependencies({});
      done(status_);
    });
  }
  // Can be called again, or with no check started, because only a joinable thread is waited for.
  void Join() {
    if (checker_.joinable()) checker_.join();
  }

 private:
  AnalyticsDependencyStatus status_;
  std::thread checker_;
};

class AnalyticsTest : public testing::Test {
 protected:
  // Adds another component to the same world and runs a frame for its start. The store lives on
  // between calls, so the count goes on from one to the next.
  Analytics& StartOne() {
    Analytics& analytics = game.world().CreateGameObject("AnalyticManager").AddComponent<Analytics>();
    game.world().Frame(0.016f);
    return analytics;
  }
  // Casting to a reference throws if the service holds some other kind of SDK, so a wrong setup
  // fails here instead of giving an empty list.
  std::vector<AnalyticsEvent> Events() {
    return dynamic_cast<RecordingAnalytics&>(game.world().Service<AnalyticsService>().sdk()).Events();
  }

  test::GameTestWorld game;
};

TEST_F(AnalyticsTest, EachStartReportsTheStartsBeforeItAndCountsItself) {
  StartOne();
  StartOne();
  // Replaces the 2 left by the first two starts. The third start must report 41 and store 42,
  // which shows that the number comes from the store.
  StoredKeys::JoinGame.Set(game.store(), 41);
  StartOne();
  EXPECT_EQ(Events(), (std::vector<AnalyticsEvent>{{"start_level", "total_join", 0},
                                                   {"start_level", "total_join", 1},
                                                   {"start_level", "total_join", 41}}));
  EXPECT_EQ(StoredKeys::JoinGame.Get(game.store()), 42);
}

TEST_F(AnalyticsTest, TheCounterStopsAtItsTopInsteadOfWrapping) {
  StoredKeys::JoinGame.Set(game.store(), StoredKeys::kCounterMax);
  StartOne();
  EXPECT_EQ(Events().back().value, StoredKeys::kCounterMax);
  EXPECT_EQ(StoredKeys::JoinGame.Get(game.store()), StoredKeys::kCounterMax);
}

TEST_F(AnalyticsTest, ACheckEndingOnAnotherThreadSetsTheAppOrLogsOnTheMainThreadWhyNot) {
  struct Case {
    AnalyticsDependencyStatus status;
    bool hasApp;
    const char* error;
  };
  for (const Case& c : {Case{AnalyticsDependencyStatus::Available, true, nullptr},
                        Case{AnalyticsDependencyStatus::UnavailableMissing, false,
                             "Could not resolve all analytics dependencies: UnavailableMissing"}}) {
    SCOPED_TRACE(DependencyStatusName(c.status));
    auto sdk = std::make_shared<ThreadedAnalytics>(c.status);
    // Attached before the component starts, so that its start uses this SDK. A new one for each
    // case keeps the event count at 1.
    game.world().Service<AnalyticsService>().Attach(sdk);
    LogCapture log;
    Analytics& analytics = StartOne();
    // The event went without waiting for the check.
    EXPECT_EQ(sdk->Events().size(), 1u);
    // After this the check has surely ended, so an empty log means that the line is waiting for a
    // frame and not that the thread is slow.
    sdk->Join();
    EXPECT_TRUE(log.Errors().empty());  // the log line waits for the main thread
    game.world().Frame(0.016f);
    EXPECT_EQ(analytics.app() != nullptr, c.hasApp);
    if (c.error)
      EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
    else
      EXPECT_TRUE(log.Errors().empty());
  }
}

TEST_F(AnalyticsTest, ACheckThatEndsAfterTheComponentIsGoneHarmsNothing) {
  auto sdk = std::make_shared<ThreadedAnalytics>(AnalyticsDependencyStatus::Available);
  game.world().Service<AnalyticsService>().Attach(sdk);
  Analytics& analytics = StartOne();
  game.world().Destroy(analytics.gameObject());
  game.world().Frame(0.016f);
  // Waits for the check to end, and the frame after it lets work queued for the main thread run
  // with the component already gone.
  sdk->Join();
  game.world().Frame(0.016f);
  EXPECT_EQ(sdk->Events().size(), 1u);
}

}  // namespace
}  // namespace sk
