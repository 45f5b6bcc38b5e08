/*
 * Turns the program's argument list into an Options value, or into one error message when
 * something in it is wrong. The parser walks the arguments from left to right, lets an option that
 * needs a value take the argument after it, and converts that text with small helpers for ranged
 * numbers, fixed words and ad scripts. The names it meets go into a set, which serves first to
 * refuse repeats and then to check which options go together. That second check waits for the end
 * of the walk, because options may come in any order. The first problem found ends the parse.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <set>
#include <string_view>

namespace sk::app {

namespace {

// The whole text has to be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves end short of the text's end and is refused, as are an empty text, a leading space
// or plus sign, and a value too large for T. Both low and high are allowed values. The result goes
// to out only on success, so a refused text leaves the earlier value there.
template <class T>
bool ParseNumber(const std::string& text, T& out, T low, T high) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

// One row of a word table for ParseWord: the spelling on the command line and the value it stands
// for. The view does not own its text, so the rows are built from string literals.
template <class T>
struct Word {
  std::string_view word;
  T value;
};

// Sets `out` to the value of the word `text` is; false when it is none of `words`.
template <class T>
bool ParseWord(const std::string& text, T& out, std::initializer_list<Word<T>> words) {
  for (const Word<T>& w : words)
    if (w.word == text) {
      // The match is exact, capitals included, and out keeps its earlier value when no row fits.
      out = w.value;
      return true;
    }
  return false;
}

// "SHOW,SUCC,CLOSE;SHOW,CLOSE": one request's results per group.
std::optional<std::vector<std::vector<Vx::AdState>>> ParseAdScript(std::string_view text) {
  // One group exists from the start, so back() is valid before any semicolon has been seen.
  std::vector<std::vector<Vx::AdState>> script(1);
  std::size_t start = 0;
  // The test is <= so that a separator at the very end still leads to one more round, with an
  // empty word that matches no result name: "SHOW," and an empty text are refused rather than read
  // as shorter scripts.
  while (start <= text.size()) {
    // In "SHOW,SUCC;CLOSE" the separators are found at 4 and 9; after that none is left and min
    // turns npos into the size, 15. The semicolon at 9 opens a second group, which gives {SHOW,
    // SUCC} and {CLOSE}, and start then becomes 16, which ends the loop.
    const std::size_t end = std::min(text.find_first_of(",;", start), text.size());
    const std::string_view word = text.substr(start, end - start);
    if (word == "ERROR")
      script.back().push_back(Vx::AdState::ERROR);
    else if (word == "SUCC")
      script.back().push_back(Vx::AdState::SUCC);
    else if (word == "SHOW")
      script.back().push_back(Vx::AdState::SHOW);
    else if (word == "CLOSE")
      script.back().push_back(Vx::AdState::CLOSE);
    else if (word == "CLICK")
      script.back().push_back(Vx::AdState::CLICK);
    else
      return std::nullopt;
    if (end < text.size() && text[end] == ';') script.emplace_back();
    start = end + 1;
  }
  return script;
}

}  // namespace

// The defaults and ranges are plain text here, while the values that count are the initialisers in
// Options and the limits passed to ParseNumber below, so a change to one of those needs the same
// change in this text and in the option's error message.
std::string UsageText() {
  return "Usage: sinkhole [options]\n"
         "\n"
         "  --headless         run without a window (tests, balance runs)\n"
         "  --autopilot        play the crowd phase by itself and print what it swallows\n"
         "  --frames N         run N frames (N from 1), then stop (default 600; with --autopilot,\n"
         "                     until the crowd is gone or 3600 frames; the window: until closed)\n"
         "  --seed S           seed of the random draws, for repeatable runs (default 1)\n"
         "  --store PATH       saved progress file (default: the user's data directory)\n"
         "  --content DIR      content folder (default: the installed or checked-out content/)\n"
         "  --matches N        with --headless --autopilot: play N whole matches from the saved\n"
         "                     progress (not with --frames)\n"
         "  --extra-time WHAT  with --matches: the pilot's answer to the extra-time offer: accept\n"
         "                     (with a video), decline or expire (default accept)\n"
         "  --results WHICH    with --matches: the pilot's results button, plain or multiply\n"
         "                     (default multiply)\n"
         "  --spend HOW        with --matches: what the pilot spends before each match, none or\n"
         "                     greedy (the tutorials, the cheapest upgrade it can afford until\n"
         "                     none is, and the boosts when the videos pay; default greedy)\n"
         "  --ads ANSWER       rewarded videos of unattended runs (--headless, --autopilot or\n"
         "                     --frames): reward, skip, or script:S1;S2;... where each Si lists one\n"
         "                     request's results, e.g. SHOW,SUCC,CLOSE\n"
         "  --screenshot PATH  with the window and --frames N: write the last frame as a PNG\n"
         "  --debug-keys       in the window: keys S (spawn) and M (boss stage) reach the game\n"
         "  --today YYYY-MM-DD the game's date, for the daily free wheel turn (default: the local\n"
         "                     date in the window; headless runs start on 2026-01-01, so that a\n"
         "                     seeded run never depends on the day it runs)\n"
         "  --days-per-match N with --matches: the date moves on N days (0 to 366) after each match\n"
         "  --network ANSWER   the connectivity check: auto (ask the system's routing tables),\n"
         "                     online or offline (default: auto in the window, online headless)\n"
         "  --help             show this help\n"
         "  --version          show the version\n"
         "\n"
         "Each option is given once. Options that do not go together, and --screenshot or\n"
         "--debug-keys where no window opens, stop with exit code 2.\n";
}

namespace {

// Options that only mean something together with others: each is refused, with what it needs,
// rather than left without effect. Empty when the combination is sound.
std::string CheckCombination(const Options& o, const std::set<std::string>& given) {
  // Asks whether the option was typed, which the value in Options cannot tell when someone gives
  // the default explicitly.
  auto has = [&](const char* option) { return given.count(option) > 0; };
  // Comes first because the later checks build on it: once it has passed, --matches implies
  // --headless and --autopilot, so options that depend on all three need to look for --matches
  // alone.
  if (has("--matches") && (!o.headless || !o.autopilot))
    return "--matches plays whole matches headless with the autopilot: add --headless --autopilot";
  if (has("--matches") && o.framesGiven) return "--frames does not go with --matches: every match is played to its end";
  for (const char* pilotsAnswer : {"--extra-time", "--results", "--spend"})
    if (has(pilotsAnswer) && !has("--matches"))
      return std::string(pilotsAnswer) +
             " is an answer of the match pilot: it needs --headless --autopilot --matches N";
  if (has("--days-per-match") && !has("--matches"))
    return "--days-per-match moves the date on between matches: it needs --headless --autopilot --matches N";
  for (const char* windowOnly : {"--screenshot", "--debug-keys"})
    if (has(windowOnly) && o.headless)
      return std::string(windowOnly) + " needs the window: it does not go with --headless";
  // Headless runs were refused just above, so a window is certain here. The test is on framesGiven
  // and not on frames, which holds 600 even when nobody asked for a limit.
  if (has("--screenshot") && !o.framesGiven)
    return "--screenshot needs --frames N: the picture is the last of N frames";
  // A player at the window answers the videos; the stand-in's answers are for unattended runs.
  if (has("--ads") && !o.headless && !o.autopilot && !o.framesGiven)
    return "--ads answers the videos of unattended runs: add --headless, --autopilot or --frames N";
  return "";
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  Options options;
  std::set<std::string> given;
  // A failure carries no options at all, so values stored before the problem was found never reach
  // the caller.
  auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // An option's value never starts with "--": that is the next option, and the value is missing.
    auto value = [&](std::string& out) {
      // Looks at the next argument without taking it. A single dash is let through, so "--frames
      // -5" gets as far as ParseNumber and is refused there for its range, with a message that
      // quotes it.
      if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) return false;
      // Moves the loop's own index on, so that the value is not read again as an option in the
      // next round.
      out = arguments[++i];
      return true;
    };
    // Both spellings share one name in the set, so "-h --help" counts as a repeat.
    const std::string name = arg == "-h" ? "--help" : arg;
    if (name.starts_with("--") && !given.insert(name).second) return fail(name + " is given twice");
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
      if (!ParseNumber(text, options.frames, 1, std::numeric_limits<int>::max()))
        return fail("--frames takes a whole number from 1 up, not '" + text + "'");
      options.framesGiven = true;
    } else if (arg == "--seed") {
      if (!value(text)) return fail("--seed needs a number");
      // The low bound is spelled as a uint32_t because T is deduced from out and from both bounds,
      // which must agree; a plain 0 would be an int and would not compile.
      if (!ParseNumber(text, options.seed, std::uint32_t{0}, std::numeric_limits<std::uint32_t>::max()))
        return fail("--seed takes a whole number from 0 to 4294967295, not '" + text + "'");
    } else if (arg == "--store") {
      if (!value(options.storePath) || options.storePath.empty()) return fail("--store needs a file path");
    } else if (arg == "--content") {
      if (!value(options.contentPath) || options.contentPath.empty()) return fail("--content needs a folder");
    } else if (arg == "--matches") {
      if (!value(text)) return fail("--matches needs a number of matches");
      if (!ParseNumber(text, options.matches, 1, 100000))
        return fail("--matches takes a whole number from 1 to 100000, not '" + text + "'");
    } else if (arg == "--extra-time") {
      if (!value(text)) return fail("--extra-time needs accept, decline or expire");
      if (!ParseWord(text, options.extraTime,
                     {{"accept", ExtraTimeAnswer::Accept},
                      {"decline", ExtraTimeAnswer::Decline},
                      {"expire", ExtraTimeAnswer::Expire}}))
        return fail("--extra-time takes accept, decline or expire, not '" + text + "'");
    } else if (arg == "--results") {
      if (!value(text)) return fail("--results needs plain or multiply");
      if (!ParseWord(text, options.results, {{"plain", ResultsChoice::Plain}, {"multiply", ResultsChoice::Multiply}}))
        return fail("--results takes plain or multiply, not '" + text + "'");
    } else if (arg == "--spend") {
      if (!value(text)) return fail("--spend needs none or greedy");
      if (!ParseWord(text, options.spend, {{"none", SpendChoice::None}, {"greedy", SpendChoice::Greedy}}))
        return fail("--spend takes none or greedy, not '" + text + "'");
    } else if (arg == "--ads") {
      // A script is taken only if its whole text parses. One bad word makes ParseAdScript return
      // nothing, and the chain then falls through to the same error as an unknown answer.
      if (!value(text)) return fail("--ads needs reward, skip or script:...");
      if (text == "reward") {
        options.ads = AdAnswer::Reward;
      } else if (text == "skip") {
        options.ads = AdAnswer::Skip;
      } else if (auto script =
                     text.starts_with("script:") ? ParseAdScript(std::string_view(text).substr(7)) : std::nullopt) {
        // The 7 cut off above is the length of "script:", so only the groups themselves were
        // parsed.
        options.ads = AdAnswer::Scripted;
        options.adScript = std::move(*script);
      } else {
        return fail("--ads takes reward, skip or script:SHOW,SUCC,CLOSE;..., not '" + text + "'");
      }
    } else if (arg == "--screenshot") {
      if (!value(options.screenshotPath) || options.screenshotPath.empty())
        return fail("--screenshot needs a file path");
    } else if (arg == "--today") {
      if (!value(text)) return fail("--today needs a date, YYYY-MM-DD");
      // The result may be stored before it is tested, since a failure returns without the options.
      options.today = ParseCalendarDate(text);
      if (!options.today) return fail("--today takes a real date as YYYY-MM-DD, not '" + text + "'");
    } else if (arg == "--days-per-match") {
      if (!value(text)) return fail("--days-per-match needs a number of days");
      if (!ParseNumber(text, options.daysPerMatch, 0, 366))
        return fail("--days-per-match takes a whole number from 0 to 366, not '" + text + "'");
    } else if (arg == "--debug-keys") {
      options.debugKeys = true;
    } else if (arg == "--network") {
      if (!value(text)) return fail("--network needs auto, online or offline");
      if (!ParseWord(
              text, options.network,
              {{"auto", NetworkAnswer::Auto}, {"online", NetworkAnswer::Online}, {"offline", NetworkAnswer::Offline}}))
        return fail("--network takes auto, online or offline, not '" + text + "'");
      options.networkGiven = true;
    } else {
      // Stray words and single-dash arguments other than -h end here too; there are no positional
      // arguments.
      return fail("unknown option '" + arg + "'");
    }
  }
  // Help and version print and stop; nothing else they are given with takes effect.
  if (!options.help && !options.version) {
    // Only the combination check is skipped for help and version: an unknown option, a repeat or a
    // malformed value beside them has already failed in the loop.
    if (std::string wrong = CheckCombination(options, given); !wrong.empty()) return fail(wrong);
  }
  return {options, ""};
}

}  // namespace sk::app
