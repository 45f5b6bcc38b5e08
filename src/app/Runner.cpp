/*
 * Turns the command line into a session configuration and picks how the game runs. Bad options,
 * help and version end the run early; otherwise a window is tried unless headless was asked for,
 * and headless play is both the other choice and the fallback when no window opens. The window
 * gets its own copy of the configuration, so its changes never reach the fallback.
 */
#include "app/Runner.h"

#include <cstdio>
#include <iostream>

#include "BuildInfo.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/desktop/DesktopApp.h"
#include "platform/content/ContentLibrary.h"
#include "platform/storage/SettingsStore.h"

namespace sk::app {

// Returns 2 when the options are wrong or need a window that will not open, 0 for help and
// version, and otherwise the code of the run itself.
int RunFromCommandLine(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  ParseResult parsed = ParseCommandLine(arguments);
  if (!parsed.options) {
    std::cerr << "sinkhole: " << parsed.error << "\nTry 'sinkhole --help' for the options.\n";
    return 2;
  }
  const Options& options = *parsed.options;
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.version) {
    std::cout << "sinkhole " << SINKHOLE_VERSION << "\n";
    return 0;
  }

  GameSession::Config config;
  config.seed = options.seed;
  config.today = options.today;
  // An empty path means none was given, so the default store is used; the content root below works
  // the same way.
  config.storePath = options.storePath.empty() ? DefaultStorePath() : std::filesystem::path(options.storePath);
  config.contentRoot = options.contentPath.empty() ? FindContentRoot(argc > 0 ? argv[0] : "sinkhole")
                                                   : std::filesystem::path(options.contentPath);

  switch (options.ads) {
    case AdAnswer::Reward:
      config.ads.policy = Vx::DesktopSdkPolicy::AlwaysReward;
      break;
    case AdAnswer::Skip:
      config.ads.policy = Vx::DesktopSdkPolicy::NeverReward;
      break;
    case AdAnswer::Scripted:
      config.ads.policy = Vx::DesktopSdkPolicy::Scripted;
      config.ads.script = options.adScript;
      break;
  }
  // A network answer given on the command line wins. Without one, a headless run is forced online,
  // so it does not depend on the machine's connection, while a windowed run asks the system.
  switch (options.networkGiven ? options.network : options.headless ? NetworkAnswer::Online : NetworkAnswer::Auto) {
    case NetworkAnswer::Auto:
      config.network = NetworkMode::AskSystem;
      break;
    case NetworkAnswer::Online:
      config.network = NetworkMode::ForceOnline;
      break;
    case NetworkAnswer::Offline:
      config.network = NetworkMode::ForceOffline;
      break;
  }
  // Headless runs answer at once; the runner waits for each answer to keep runs repeatable.
  config.ads.delay = std::chrono::milliseconds(0);

  HeadlessRun run;
  run.autopilot = options.autopilot;
  run.matches = options.matches;
  run.daysPerMatch = options.daysPerMatch;
  run.choices = {.extraTime = options.extraTime, .results = options.results, .spend = options.spend};
  if (!options.headless) {
    desktop::DesktopRun window;
    window.frames = options.framesGiven ? options.frames : 0;
    window.autopilot = options.autopilot;
    window.debugKeys = options.debugKeys;
    window.screenshotPath = options.screenshotPath;
    GameSession::Config windowConfig = config;
    // A date fixed on the command line stays fixed; only without one does the window follow the
    // local calendar.
    windowConfig.followLocalDate = !options.today;
    // A player at the window watches the ads; fixed-length and autopiloted runs keep the
    // answers given on the command line.
    if (!options.autopilot && !options.framesGiven) {
      // Replaces both the policy chosen above and the zero delay, which would leave a player no
      // wait at all.
      windowConfig.ads.policy = Vx::DesktopSdkPolicy::Interactive;
      windowConfig.ads.delay = Vx::DesktopSdkDef{}.delay;
    }
    std::string whyNot;
    // An empty result means that no window opened, with the reason in whyNot; a window that did
    // run ends the function here with its exit code.
    if (std::optional<int> code = desktop::RunDesktop(windowConfig, window, std::cout, whyNot)) return *code;
    // A picture or the debug keys were asked for: autoplaying headless instead would give neither.
    if (const char* windowOnly = !options.screenshotPath.empty() ? "--screenshot"
                                 : options.debugKeys             ? "--debug-keys"
                                                                 : nullptr) {
      std::cerr << "sinkhole: " << windowOnly << " needs the window, and none opens here: " << whyNot << "\n";
      return 2;
    }
    // No window here: show the game playing itself instead.
    std::cout << "sinkhole: " << whyNot << "; autoplaying headless\n";
    // Must come before the frame count is chosen, because that choice depends on it.
    run.autopilot = true;
  }
  // A given count is kept, and so is the options' own value when nobody steers. An autopiloted run
  // without a count gets 3600 frames, and so does the fallback from a missing window.
  run.frames = options.framesGiven || !run.autopilot ? options.frames : 3600;
  return RunHeadless(config, run, std::cout);
}

}  // namespace sk::app
