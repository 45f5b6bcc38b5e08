// What the command line refuses instead of quietly ignoring: options that need others, values
// that mislead, repeats, and a picture asked for where no window opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunCommand.h"
#include "app/CommandLine.h"

namespace {

using sk::app::ParseCommandLine;
using sk::test::Outcome;
using sk::test::RunCommand;

// One command line and a part of the error text it must produce.
struct Refused {
  std::vector<std::string> arguments;
  const char* message;
};

// Parses in-process, so a case costs no program start and the error text can be read directly.
TEST(CommandLine, RefusesWhatWouldHaveNoEffect) {
  // Several rows sit right at a limit: 4294967295 is the largest seed, so 4294967296 is refused,
  // and 2026 is no leap year, so its 29 February is no real date. Others put an option where a
  // value belongs, as in --store --headless, which must be reported as a missing path. The two
  // --headless and --screenshot rows differ in order, since the order must not matter.
  const Refused cases[] = {
      {{"--matches", "3"}, "--matches plays whole matches headless with the autopilot"},
      {{"--headless", "--matches", "3"}, "add --headless --autopilot"},
      {{"--autopilot", "--matches", "3"}, "add --headless --autopilot"},
      {{"--headless", "--autopilot", "--matches", "3", "--frames", "100"}, "--frames does not go with --matches"},
      {{"--headless", "--autopilot", "--extra-time", "decline"}, "--extra-time is an answer of the match pilot"},
      {{"--headless", "--results", "plain"}, "--results is an answer of the match pilot"},
      {{"--headless", "--autopilot", "--spend", "none"}, "--spend is an answer of the match pilot"},
      {{"--headless", "--autopilot", "--matches", "3", "--spend", "all"}, "--spend takes none or greedy, not 'all'"},
      {{"--headless", "--autopilot", "--matches", "3", "--spend"}, "--spend needs none or greedy"},
      {{"--headless", "--frames", "10", "--screenshot", "a.png"}, "--screenshot needs the window"},
      {{"--frames", "10", "--screenshot", "a.png", "--headless"}, "--screenshot needs the window"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames N"},
      {{"--headless", "--debug-keys"}, "--debug-keys needs the window"},
      {{"--ads", "skip"}, "--ads answers the videos of unattended runs"},
      {{"--frames", "0"}, "--frames takes a whole number from 1 up, not '0'"},
      {{"--headless", "--frames", "1.5"}, "--frames takes a whole number from 1 up, not '1.5'"},
      {{"--headless", "--frames", "99999999999"}, "--frames takes a whole number"},
      {{"--seed", "-1"}, "--seed takes a whole number from 0 to 4294967295, not '-1'"},
      {{"--seed", "4294967296"}, "--seed takes"},
      {{"--seed", "+5"}, "--seed takes"},
      {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
      {{"--headless", "--headless"}, "--headless is given twice"},
      {{"--help", "-h"}, "--help is given twice"},
      {{"--store", "--headless"}, "--store needs a file path"},
      {{"--content", "--headless"}, "--content needs a folder"},
      {{"--screenshot", "--frames", "3"}, "--screenshot needs a file path"},
      {{"--matches", "--headless"}, "--matches needs a number"},
      {{"--content"}, "--content needs a folder"},
      {{"--headless", "frames=3"}, "unknown option 'frames=3'"},
      {{"--headless", "--network"}, "--network needs auto, online or offline"},
      {{"--headless", "--network", "maybe"}, "--network takes auto, online or offline, not 'maybe'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--today"}, "--today needs a date"},
      {{"--today", "2026-02-29"}, "--today takes a real date as YYYY-MM-DD, not '2026-02-29'"},
      {{"--today", "14.3.2026"}, "--today takes a real date"},
      {{"--headless", "--days-per-match", "1"}, "--days-per-match moves the date on between matches"},
      {{"--headless", "--autopilot", "--matches", "2", "--days-per-match", "-1"},
       "--days-per-match takes a whole number from 0 to 366, not '-1'"},
  };
  for (const Refused& c : cases) {
    // The arguments joined by spaces name the failing row in the test output.
    std::string line;
    for (const std::string& a : c.arguments) line += a + " ";
    SCOPED_TRACE(line);
    const auto result = ParseCommandLine(c.arguments);
    // A refusal leaves options empty and puts its reason in error.
    EXPECT_FALSE(result.options);
    // Looks for a fragment anywhere in the text, so a row can give just the part that tells its
    // refusal from the others.
    EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
  }
}

// Guards against refusing too much: many rows are near neighbours of refused ones.
TEST(CommandLine, AcceptsTheCombinationsThatTakeEffect) {
  // An empty command line is valid. The seed 4294967295 is the top of its range, and 2028 is a
  // leap year, so its 29 February passes. A path that would look like an option is accepted once
  // ./ stands before it.
  const std::vector<std::string> cases[] = {
      {},
      {"--headless", "--frames", "30", "--seed", "4294967295"},
      {"--frames", "30", "--network", "offline"},
      {"--headless", "--autopilot", "--matches", "12", "--extra-time", "expire", "--results", "plain", "--ads", "skip"},
      {"--headless", "--ads", "script:SHOW,SUCC,CLOSE"},
      {"--autopilot", "--ads", "reward"},
      {"--frames", "262", "--autopilot", "--screenshot", "a.png"},
      {"--frames", "20", "--ads", "skip", "--debug-keys"},
      {"--store", "./--odd-name.db", "--content", "content"},
      {"--headless", "--autopilot", "--matches", "3", "--today", "2026-12-31", "--days-per-match", "1"},
      {"--today", "2028-02-29"},
      // Help and version stop before anything else is looked at.
      {"--help", "--matches", "3"},
      {"--version", "--screenshot", "a.png"},
  };
  for (const auto& arguments : cases) {
    const auto result = ParseCommandLine(arguments);
    // The error text is printed on failure, because it names the rule that refused the row.
    EXPECT_TRUE(result.options) << result.error;
  }
}

TEST(CommandLine, ThePilotSpendsGreedilyUnlessToldNot) {
  // The arguments shared by the rows; they include --matches because --spend is refused without
  // it.
  const std::vector<std::string> matches{"--headless", "--autopilot", "--matches", "2"};
  const struct {
    std::vector<std::string> spend;
    sk::app::SpendChoice expected;
  } cases[] = {
      {{}, sk::app::SpendChoice::Greedy},
      {{"--spend", "greedy"}, sk::app::SpendChoice::Greedy},
      {{"--spend", "none"}, sk::app::SpendChoice::None},
  };
  for (const auto& c : cases) {
    // Each row starts from a new copy, since a second --spend on the same list would be refused as
    // a repeat.
    std::vector<std::string> arguments = matches;
    arguments.insert(arguments.end(), c.spend.begin(), c.spend.end());
    const auto result = ParseCommandLine(arguments);
    // Stops the test here on a refusal, because the next line dereferences options.
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->spend, c.expected);
  }
}

TEST(CommandLine, TheDateAndItsStepReachTheRun) {
  // The date is the last day of a year and the step is 2, a value that cannot be mistaken for the
  // default of 0.
  const auto given = ParseCommandLine(
      {"--headless", "--autopilot", "--matches", "3", "--today", "2026-12-31", "--days-per-match", "2"});
  ASSERT_TRUE(given.options) << given.error;
  // The extra parentheses keep the macro from splitting the braced date at its commas.
  EXPECT_EQ(given.options->today, (sk::CalendarDate{2026, 12, 31}));
  EXPECT_EQ(given.options->daysPerMatch, 2);
  // A second parse without either option shows the defaults: no date and a step of 0.
  const auto plain = ParseCommandLine({"--headless"});
  ASSERT_TRUE(plain.options);
  EXPECT_FALSE(plain.options->today) << "no date given: the front end picks its own";
  EXPECT_EQ(plain.options->daysPerMatch, 0);
}

// The program says no with exit code 2, before it opens a store or a window.
TEST(CommandLine, TheProgramStopsWithExitCodeTwoAndSaysWhy) {
  struct Case {
    std::string environment;  // `env` arguments
    std::string arguments;
    const char* message;
  };
  // Each -u makes env drop one variable, so the program finds no display even when the tests run
  // on a desktop. Rows with an empty environment inherit the variables as they are.
  const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  const Case cases[] = {
      {"", "--matches 3", "--matches plays whole matches headless with the autopilot"},
      {"", "--headless --frames 5 --screenshot never.png", "--screenshot needs the window"},
      {noDisplay, "--frames 5 --screenshot never.png",
       "--screenshot needs the window, and none opens here: no display"},
      {noDisplay, "--frames 5 --debug-keys", "--debug-keys needs the window, and none opens here: no display"},
      {"", "--headless --frames 5 --frames 6", "--frames is given twice"},
      {"", "--headless --store --frames 5", "--store needs a file path"},
  };
  // Nothing may be written there: the refusal comes first.
  const auto unused = std::filesystem::temp_directory_path() / ("sinkhole-cli-" + std::to_string(getpid()));
  // Unlike the parser tests above, this starts the built program, so it also covers the exit code
  // and the refusals that depend on the display.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The store path is appended to each row. In the last row an earlier --store already lacks its
    // value, and the expected message shows that this is reported rather than the repeat.
    const Outcome run = RunCommand("env " + c.environment + " " + SINKHOLE_BINARY + " " + c.arguments + " --store " +
                                   (unused / "s.db").string());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // The message must follow the program's prefix directly, so a row has to give the beginning of
    // the error and not a fragment from its middle.
    EXPECT_NE(run.output.find("sinkhole: " + std::string(c.message)), std::string::npos) << run.output;
    // This text would show that the run had begun in spite of the refusal.
    EXPECT_EQ(run.output.find("autoplaying headless"), std::string::npos) << run.output;
  }
  // The test itself does not create the folder, so finding it would mean that the program wrote
  // its store before refusing.
  EXPECT_FALSE(std::filesystem::exists(unused));
  // The check above does not end the test when it fails, so this still clears whatever was
  // written.
  std::filesystem::remove_all(unused);
}

}  // namespace
