#include "app/CommandLine.h"

#include <charconv>
#include <limits>

namespace sk::app {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out, T low, T high) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

std::string UsageText() {
  return "Usage: sinkhole [options]\n"
         "\n"
         "  --headless         run without a window (tests, balance runs)\n"
         "  --autopilot        play the crowd phase by itself and print what it swallows\n"
         "  --frames N         run N frames, then stop (default 600; with --autopilot, until the\n"
         "                     crowd is gone or 3600 frames)\n"
         "  --seed S           seed of the random draws, for repeatable runs (default 1)\n"
         "  --store PATH       saved progress file (default: the user's data directory)\n"
         "  --content DIR      content folder (default: the installed or checked-out content/)\n"
         "  --help             show this help\n"
         "  --version          show the version\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  Options options;
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= arguments.size()) return false;
      out = arguments[++i];
      return true;
    };
    std::string text;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--autopilot") {
      options.autopilot = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--frames") {
      if (!value(text)) return fail("--frames needs a number of frames");
      if (!ParseNumber(text, options.frames, 0, std::numeric_limits<int>::max()))
        return fail("--frames takes a whole number from 0 up, not '" + text + "'");
      options.framesGiven = true;
    } else if (arg == "--seed") {
      if (!value(text)) return fail("--seed needs a number");
      if (!ParseNumber(text, options.seed, std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max()))
        return fail("--seed takes a whole number from 0 to 4294967295, not '" + text + "'");
    } else if (arg == "--store") {
      if (!value(options.storePath) || options.storePath.empty()) return fail("--store needs a file path");
    } else if (arg == "--content") {
      if (!value(options.contentPath) || options.contentPath.empty()) return fail("--content needs a folder");
    } else {
      return fail("unknown option '" + arg + "'");
    }
  }
  return {options, ""};
}

}  // namespace sk::app
