#include "../TempDir.h"
#include "RunCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

std::string RunAutopilot(int seed) {
  const sk::test::TempDir dir{"autopilot"};
  const std::string command = std::string(SINKHOLE_BINARY) + " --headless --autopilot --seed " +
                              std::to_string(seed) + " --store " + (dir / "settings.db").string();
  return sk::test::RunCommand(command).output;
}

std::string Capture(const std::string& text, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "";
}

TEST(Autopilot, PlaysTheCrowdPhaseAndTheSameSeedGivesTheSameRun) {
  const std::string first = RunAutopilot(11);
  const std::string second = RunAutopilot(11);
  const std::string swallowed = Capture(first, R"(swallowed (\d+) crowd members \((\d+) in the swallowed list\))");
  ASSERT_FALSE(swallowed.empty()) << first;
  EXPECT_GT(std::stoi(swallowed), 0) << first;
  EXPECT_EQ(swallowed, Capture(first, R"(\((\d+) in the swallowed list\))")) << "the count is the list";
  EXPECT_NE(first.find("level up to"), std::string::npos) << first;
  const std::string hash = Capture(first, R"(final state hash ([0-9a-f]{16}))");
  ASSERT_FALSE(hash.empty()) << first;
  EXPECT_EQ(hash, Capture(second, R"(final state hash ([0-9a-f]{16}))")) << second;
  // Every swallow line of the run, in order, is the same.
  EXPECT_EQ(first.substr(first.find("stage ")), second.substr(second.find("stage ")));
}

}  // namespace
