// The match pilot's daily wheel turn through the command line: one free turn per game day, the
// date given by --today and moved on by --days-per-match, never the day the test runs.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../TempDir.h"
#include "RunCommand.h"

namespace {

using sk::test::RunSinkhole;

// The dates of the free turns the pilot reports, in order.
std::vector<std::string> FreeTurnDates(const std::string& output) {
  std::vector<std::string> dates;
  const std::regex line(R"(wheel: free turn on (\d{4}-\d{2}-\d{2}) won \d+ (money|gems))");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
    dates.push_back((*it)[1].str());
  return dates;
}

std::string StoredKeysLine(const std::string& output) {
  std::smatch match;
  return std::regex_search(output, match, std::regex(R"(stored keys:[^\n]*)")) ? match[0].str() : "";
}

TEST(WheelRun, ThePilotTakesOneFreeTurnPerGameDayAcrossTheTurnOfTheYear) {
  struct Case {
    const char* dates;
    std::vector<std::string> turns;
    const char* stored;  // what the keys hold after the last turn
  };
  const Case cases[] = {
      {"--today 2026-12-30 --days-per-match 1",
       {"2026-12-30", "2026-12-31", "2027-01-01"},
       "FreeSpin=1 FreeSpinYear=2027"},
      // One game day for all three matches: the second and third find the turn taken.
      {"--today 2026-12-30", {"2026-12-30"}, "FreeSpin=364 FreeSpinYear=2026"},
      // No date given: a headless run starts on its fixed date, whenever it runs.
      {"--days-per-match 2", {"2026-01-01", "2026-01-03", "2026-01-05"}, "FreeSpin=5 FreeSpinYear=2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dates);
    const sk::test::TempDir dir{"wheel-run"};
    const auto run = RunSinkhole(std::string("--headless --autopilot --matches 3 ") + c.dates + " --store " +
                                 (dir / "settings.db").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FreeTurnDates(run.output), c.turns) << run.output;
    EXPECT_NE(StoredKeysLine(run.output).find(c.stored), std::string::npos) << StoredKeysLine(run.output);
  }
}

TEST(WheelRun, APilotThatSpendsNothingLeavesTheWheelAlone) {
  const sk::test::TempDir dir{"wheel-run-none"};
  const auto run =
      RunSinkhole("--headless --autopilot --matches 1 --spend none --store " + (dir / "settings.db").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(FreeTurnDates(run.output).empty()) << run.output;
  EXPECT_EQ(StoredKeysLine(run.output).find("FreeSpin"), std::string::npos) << StoredKeysLine(run.output);
}

}  // namespace
