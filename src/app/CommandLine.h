#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sk::app {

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
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& arguments);
std::string UsageText();

}  // namespace sk::app
