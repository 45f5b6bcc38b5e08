// The outside services as the shipped program runs them: the analytics log beside the saved progress.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../TempDir.h"
#include "RunCommand.h"

namespace {

std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  // With exceptions turned off, a malformed line becomes a discarded value instead of throwing,
  // and still counts as a line. A file that cannot be opened yields no lines, so the size check in
  // the test reports it.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

TEST(ServicesRun, ThreeMatchesLeaveThreeStartEventsWithTheirJoinCountsInTheLocalLog) {
  sk::test::TempDir dir{"analytics-run"};
  const auto run = sk::test::RunSinkhole("--headless --autopilot --matches 3 --seed 3 --store " +
                                         (dir.path() / "settings.db").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("joingame=3"), std::string::npos) << run.output;
  const std::vector<nlohmann::json> events = ReadJsonLines(dir.path() / "analytics.jsonl");
  ASSERT_EQ(events.size(), 3u);
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(events[i].dump());
    EXPECT_EQ(events[i].value("event", ""), "start_level");
    // The count is the number of matches joined earlier: 0, 1, 2 for the three events, while the
    // printed total ends at 3. The default of -1 matches none of them, so an absent count fails.
    EXPECT_EQ(events[i]["params"].value("total_join", -1), static_cast<int>(i));
    EXPECT_TRUE(events[i]["time"].is_string());
  }
}

}  // namespace
