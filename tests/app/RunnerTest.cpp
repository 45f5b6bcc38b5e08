/*
 * Tests the command line at two levels. The CommandLine tests call ParseCommandLine directly and
 * read back either its options or its error text. The Runner tests go through RunSinkhole and
 * judge only the exit code and the printed output: 0 for a finished run, 1 for content that does
 * not load, 2 for bad flags. Runs that name a store put it in a temporary directory, so they share
 * no saved progress.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../TempDir.h"
#include "RunCommand.h"
#include "app/CommandLine.h"

namespace {

using sk::test::Outcome;
using sk::test::RunSinkhole;
using sk::test::TempDir;

TEST(CommandLine, ParsesFlagsAndRefusesBadOnes) {
  auto ok = sk::app::ParseCommandLine({"--headless", "--frames", "30", "--seed", "7", "--store", "/tmp/x.db"});
  // Stops the test here if parsing failed, since the checks below dereference the options.
  ASSERT_TRUE(ok.options);
  EXPECT_TRUE(ok.options->headless);
  EXPECT_EQ(ok.options->frames, 30);
  EXPECT_EQ(ok.options->seed, 7u);
  EXPECT_EQ(ok.options->storePath, "/tmp/x.db");

  // Each row pairs arguments with a fragment of the expected message, so the rest of the wording
  // may change. A flag with its value missing says "needs", while an unsuitable value gets another
  // message. 99999999999 is all digits but lies past 4294967295, the largest 32-bit unsigned
  // number.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--frames"}, "--frames needs"},
      {{"--frames", "-3"}, "whole number"},
      {{"--frames", "ten"}, "whole number"},
      {{"--seed", "99999999999"}, "--seed takes"},
      {{"--store"}, "--store needs"},
      {{"--fly"}, "unknown option '--fly'"},
      {{"--matches", "0"}, "--matches takes"},
      {{"--extra-time", "maybe"}, "--extra-time takes"},
      {{"--results", "both"}, "--results takes"},
      {{"--ads", "script:SHOW,WIN"}, "--ads takes"},
      {{"--ads", "script:"}, "--ads takes"},
  };
  for (const auto& [arguments, message] : bad) {
    auto result = sk::app::ParseCommandLine(arguments);
    EXPECT_FALSE(result.options);
    EXPECT_NE(result.error.find(message), std::string::npos) << result.error;
  }
}

TEST(CommandLine, ReadsTheMatchPilotsAnswersAndAnAdScript) {
  auto ok = sk::app::ParseCommandLine({"--headless", "--autopilot", "--matches", "12", "--extra-time", "decline",
                                       "--results", "plain", "--ads", "script:SHOW,SUCC,CLOSE;SHOW,CLOSE"});
  ASSERT_TRUE(ok.options) << ok.error;
  EXPECT_EQ(ok.options->matches, 12);
  EXPECT_EQ(ok.options->extraTime, sk::app::ExtraTimeAnswer::Decline);
  EXPECT_EQ(ok.options->results, sk::app::ResultsChoice::Plain);
  EXPECT_EQ(ok.options->ads, sk::app::AdAnswer::Scripted);
  using Vx::AdState;
  // Semicolons part one inner list from the next and commas part the states within it, so the
  // argument above gives a list of three states, then one of two.
  const std::vector<std::vector<AdState>> script = {{AdState::SHOW, AdState::SUCC, AdState::CLOSE},
                                                    {AdState::SHOW, AdState::CLOSE}};
  EXPECT_EQ(ok.options->adScript, script);
}

TEST(Runner, HelpVersionAndBadFlags) {
  const Outcome help = RunSinkhole("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  const Outcome version = RunSinkhole("--version");
  EXPECT_EQ(version.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(version.output.rfind("sinkhole ", 0), 0u);
  const Outcome bad = RunSinkhole("--headless --frames");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("--frames needs"), std::string::npos);
}

TEST(Runner, HeadlessRunPicksTheStageAndSpawnsIt) {
  const TempDir dir{"runner"};
  // The folder "not-yet" is deliberately not created here; the run itself has to make it.
  const auto store = dir / "not-yet" / "settings.db";
  const Outcome run = RunSinkhole("--headless --frames 30 --seed 3 --store " + store.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("stage 0 of"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("boss '"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("ran 30 frames"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(store)) << "the store and its folder are made on first launch";
}

TEST(Runner, HeadlessRunStartsInTheLoadingSceneWhichFillsItsBarAndHandsOverToTheGame) {
  const TempDir dir{"runner-loading"};
  const Outcome run = RunSinkhole("--headless --frames 120 --store " + (dir / "settings.db").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::size_t loading = run.output.find("loading scene: bar at 100% after 1 frame, then the game scene\n");
  ASSERT_NE(loading, std::string::npos) << run.output;
  EXPECT_LT(loading, run.output.find("stage 0 of")) << "the stage is picked once the game scene is up";
  EXPECT_NE(run.output.find("ran 120 frames"), std::string::npos) << "the loading frame is not one of them";
}

TEST(Runner, BrokenContentStopsWithTheFileAndAnExitCode) {
  // The store gets a directory of its own, so the content folder holds nothing but the broken
  // file.
  const TempDir dir{"runner-broken"}, storeDir{"runner-store"};
  {
    std::FILE* f = std::fopen((dir / "scenes.json").c_str(), "w");
    // The array and the object are left open, which makes the text invalid JSON.
    std::fputs("{\"scenes\": [", f);
    // Closing flushes the buffered text to disk before the run below reads it.
    std::fclose(f);
  }
  const Outcome run = RunSinkhole("--headless --frames 1 --content " + dir.path().string() + " --store " +
                                  (storeDir / "settings.db").string());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("scenes.json: /: expected valid JSON"), std::string::npos) << run.output;
}

}  // namespace
