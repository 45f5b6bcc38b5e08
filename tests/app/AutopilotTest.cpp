#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "../TempDir.h"
#include "RunCommand.h"

namespace {

std::string RunAutopilot(int seed) {
  const sk::test::TempDir dir{"autopilot"};
  const std::string command = std::string(SINKHOLE_BINARY) + " --headless --autopilot --seed " + std::to_string(seed) +
                              " --store " + (dir / "settings.db").string();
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

// The seeded runs' final hashes, pinned: a change that means to leave the game's behaviour alone
// (a rename, a move, another compiler) must leave these as they are. A change that alters a
// course on purpose updates the value here in the same commit and says why.
TEST(Autopilot, SeededRunsEndInTheirPinnedHashes) {
  struct Case {
    const char* arguments;
    const char* hash;
  };
  const Case cases[] = {
      {"--seed 1", "67c71a279552a6fa"},
      {"--seed 2", "d8b8ef0119620366"},
      {"--matches 2", "07f430e20e238ebc"},
      // A pilot that spends nothing plays the course of the time before the pilot spent.
      {"--matches 2 --spend none", "1d9d0e48e0be3465"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const sk::test::TempDir dir{"pinned-hash"};
    const sk::test::Outcome run = sk::test::RunSinkhole(std::string("--headless --autopilot ") + c.arguments +
                                                        " --store " + (dir / "s.db").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Capture(run.output, R"(final state hash ([0-9a-f]{16})\s*$)"), c.hash) << run.output;
  }
}

}  // namespace
