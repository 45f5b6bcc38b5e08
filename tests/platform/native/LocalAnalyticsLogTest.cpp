/*
 * Exercises LocalAnalyticsLog against a real temporary folder and a clock the test sets by hand.
 * Logged events are read back from the file as exact JSON lines. The dependency check runs
 * separately and reports through a callback, and DefaultApp stays null unless that check succeeds.
 * The failure case puts a plain file in the way of the folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "../../TempDir.h"
#include "platform/core/Log.h"
#include "platform/native/LocalAnalyticsLog.h"

namespace sk {
namespace {

// A missing file yields an empty string, so a log that was never written shows up as a text
// mismatch.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LocalAnalyticsLogTest : public testing::Test {
 protected:
  LocalAnalyticsLogDef Def(std::filesystem::path file) {
    // The clock reads the fixture's now at call time, so moving now forward changes the stamp of
    // later events on the same log.
    return {.file = std::move(file), .now = [this] { return now; }};
  }
  std::chrono::system_clock::time_point now{};
  test::TempDir dir{"analytics"};
};

TEST_F(LocalAnalyticsLogTest, WritesOneJsonLinePerEventWithItsTimeAndStartsAgainWhenDeleted) {
  // The LL suffix makes the product 64-bit; in a 32-bit int it would overflow. The extra 250 ms
  // shows up as .250Z.
  now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798201989 * 1000LL + 250));
  const std::filesystem::path file = dir.path() / "player" / "analytics.jsonl";
  LocalAnalyticsLog log(Def(file));
  log.LogEvent("start_level", "total_join", 0);
  // Crosses a minute: 12:33:09 plus 61 s is 12:34:10, with the milliseconds kept.
  now += std::chrono::seconds(61);
  log.LogEvent("start_level", "total_join", 1);
  EXPECT_EQ(ReadAll(file),
            "{\"time\":\"2026-12-25T12:33:09.250Z\",\"event\":\"start_level\",\"params\":{\"total_join\":0}}\n"
            "{\"time\":\"2026-12-25T12:34:10.250Z\",\"event\":\"start_level\",\"params\":{\"total_join\":1}}\n");

  // The player may delete the log; nothing complains and the next event begins a new one.
  LogCapture capture;
  // Removes the folder as well as the file, so the next event has to recreate both.
  std::filesystem::remove_all(dir.path() / "player");
  log.LogEvent("start_level", "total_join", 2);
  EXPECT_TRUE(capture.Errors().empty());
  EXPECT_EQ(ReadAll(file),
            "{\"time\":\"2026-12-25T12:34:10.250Z\",\"event\":\"start_level\",\"params\":{\"total_join\":2}}\n");
}

TEST_F(LocalAnalyticsLogTest, TheDependencyCheckAnswersOnAWorkerThreadAndThenHasAnApp) {
  LocalAnalyticsLog log(Def(dir.path() / "new-folder" / "analytics.jsonl"));
  EXPECT_EQ(log.DefaultApp(), nullptr);
  std::thread::id answeredOn;
  AnalyticsDependencyStatus status = AnalyticsDependencyStatus::UnavailableOther;
  log.CheckAndFixDependencies([&](AnalyticsDependencyStatus s) {
    answeredOn = std::this_thread::get_id();
    status = s;
  });
  // The callback writes to locals of this test from another thread, so it must have finished
  // before they are read or go out of scope.
  log.WaitIdle();
  EXPECT_EQ(status, AnalyticsDependencyStatus::Available);
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  EXPECT_NE(log.DefaultApp(), nullptr);
}

TEST_F(LocalAnalyticsLogTest, AFolderThatCannotBeMadeFailsTheCheckAndEventsAreLoggedAsLost) {
  // A plain file where the folder should be.
  std::ofstream(dir.path() / "blocked") << "x";
  LocalAnalyticsLog log(Def(dir.path() / "blocked" / "analytics.jsonl"));
  // Starts as the opposite of the expected result, so a callback that never ran would fail the
  // test.
  AnalyticsDependencyStatus status = AnalyticsDependencyStatus::Available;
  log.CheckAndFixDependencies([&](AnalyticsDependencyStatus s) { status = s; });
  log.WaitIdle();
  EXPECT_EQ(status, AnalyticsDependencyStatus::UnavailablePermission);
  EXPECT_EQ(log.DefaultApp(), nullptr);

  // Opened after the check, so the single error counted is the one for the lost event.
  LogCapture capture;
  log.LogEvent("start_level", "total_join", 0);
  ASSERT_EQ(capture.Errors().size(), 1u);
  EXPECT_NE(capture.Errors()[0].find("start_level"), std::string::npos);
}

}  // namespace
}  // namespace sk
