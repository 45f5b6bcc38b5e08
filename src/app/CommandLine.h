#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameClock.h"
#include "services/AdState.h"

namespace sk::app {

// How the autopilot answers the extra-time offer at a time-out.
enum class ExtraTimeAnswer { Accept, Decline, Expire };
// Which results button the autopilot presses.
enum class ResultsChoice { Plain, Multiply };
// Whether the match pilot spends between matches: nothing, or like a player (the tutorials'
// gifts, the cheapest upgrade it can afford until none is, the three boosts' videos).
enum class SpendChoice { None, Greedy };
// How the stand-in for the publisher's SDK answers rewarded videos in a headless run.
enum class AdAnswer { Reward, Skip, Scripted };
// What the connectivity check is told: the operating system's answer, or a forced one.
enum class NetworkAnswer { Auto, Online, Offline };

struct Options {
  bool headless = false;
  bool autopilot = false;
  bool help = false;
  bool version = false;
  int frames = 600;
  bool framesGiven = false;
  std::uint32_t seed = 1;
  std::string storePath;    // empty: the user's data directory
  std::string contentPath;  // empty: found next to the program
  int matches = 0;          // 0: play one crowd phase (or the window's own course)
  ExtraTimeAnswer extraTime = ExtraTimeAnswer::Accept;
  ResultsChoice results = ResultsChoice::Multiply;
  SpendChoice spend = SpendChoice::Greedy;
  AdAnswer ads = AdAnswer::Reward;
  std::vector<std::vector<Vx::AdState>> adScript;  // with AdAnswer::Scripted: one list per request
  std::string screenshotPath;                      // empty: no screenshot
  bool debugKeys = false;                          // keys S and M reach the game's debug keys
  std::optional<CalendarDate> today;               // empty: the window's local date, a fixed one headless
  int daysPerMatch = 0;                            // with --matches: days the clock moves on after each match
  // Unless given: Auto at the window, Online headless, so that seeded runs do not depend on the machine.
  NetworkAnswer network = NetworkAnswer::Auto;
  bool networkGiven = false;
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();

}  // namespace sk::app
