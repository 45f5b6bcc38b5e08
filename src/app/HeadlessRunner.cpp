/*
 * Runs the game without a window at a fixed time step, prints what happens and returns 0, or 1
 * after a failure. The session is started and taken through its loading scene, and then the run
 * splits: either whole matches played by the match pilot, or a single stretch of frames that the
 * autopilot may steer. Both loops let the pilot act first, run the frame, and then let a log
 * compare the world with what it last saw. Reports go to the given stream and errors to standard
 * error, so the report can be compared between runs.
 */
#include "app/HeadlessRunner.h"

#include <iomanip>
#include <iostream>
#include <optional>
#include <variant>

#include "app/Autopilot.h"
#include "app/LoadingPass.h"
#include "app/MatchLog.h"
#include "app/MatchPilot.h"
#include "app/RunReport.h"
#include "app/StageReport.h"
#include "hole/HoleStats.h"
#include "platform/core/GameClock.h"
#include "platform/storage/Settings.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"

namespace sk::app {

namespace {

// Prints each swallow and each level-up as it happens, with the time of the frame.
class CrowdPhaseLog {
 public:
  explicit CrowdPhaseLog(std::ostream& out) : out_(out) {}

  // Works by comparison with the previous call, so it has to follow each frame for the printed
  // times to be right. If 3 swallows were printed and the list now holds 5, entries 3 and 4 are
  // printed, numbered (4) and (5). An entry whose object is gone is shown as "?".
  void AfterFrame(const World& world) {
    const GameManager* game = GameManager::instance.Get();
    const HoleStats* hole = HoleStats::instance.Get();
    if (game) {
      for (std::size_t i = eaten_; i < game->_eatenNPC.size(); ++i) {
        const GameObject* t = game->_eatenNPC[i].Get();
        Stamp(world) << "swallowed " << (t ? t->name() : "?") << " (" << i + 1 << ")\n";
      }
      eaten_ = game->_eatenNPC.size();
    }
    if (hole && hole->_level != level_) {
      // The first level seen is only remembered: level_ starts at -1, so the starting level is not
      // reported as a level-up.
      if (level_ >= 0) Stamp(world) << "level up to " << hole->_level << "\n";
      level_ = hole->_level;
    }
  }
  std::size_t eaten() const { return eaten_; }

 private:
  std::ostream& Stamp(const World& world) {
    return out_ << std::fixed << std::setprecision(2) << std::setw(7) << world.time().time << " s  ";
  }
  std::ostream& out_;
  std::size_t eaten_ = 0;
  int level_ = -1;
};

// True only when the holder exists and has no children. A missing manager or holder gives false,
// so that a stage that is not there does not pass for an emptied one.
bool CrowdIsGone() {
  const LevelManager* levels = LevelManager::instance.Get();
  const GameObject* holder = levels ? levels->Holder.Get() : nullptr;
  return holder && holder->transform().childCount() == 0;
}

// Long enough for the slowest match: a full countdown with extra time, the release and a fight.
constexpr int kFramesPerMatchLimit = 60 * 60 * 5;
// The loading scene takes one frame here (the game scene is parsed at once); a minute is a fault.
constexpr int kLoadingFramesLimit = 60 * 60;

void PrintStoredKeys(World& world, std::ostream& out) {
  out << "stored keys:";
  for (const SettingsStore::Entry& entry : world.Service<Settings>().store().Entries()) {
    out << " " << entry.key << "=";
    // A stored value can be one of several types; the generic lambda prints whichever the entry
    // holds.
    std::visit([&](auto value) { out << value; }, entry.value);
  }
  out << "\n";
}

int PlayMatches(GameSession& session, const HeadlessRun& run, std::ostream& out) {
  World& world = session.world();
  MatchPilot pilot(world, run.choices);
  pilot.ReportTo(out);
  MatchLog log(out);
  int framesThisMatch = 0;
  int matchesBefore = 0;
  while (log.matchesDone() < run.matches) {
    // Video answers come from the stand-in's worker; waiting for it keeps a seed's run repeatable.
    session.ads().WaitIdle();
    // Acts before the frame, so that the frame run next already sees what the pilot did.
    pilot.Act();
    if (!session.Frame(GameSession::kFrameSeconds)) {
      std::cerr << "sinkhole: " << session.Error() << "\n";
      return 1;
    }
    log.AfterFrame(world);
    if (log.matchesDone() != matchesBefore) {
      matchesBefore = log.matchesDone();
      // Before the next match opens its wheel, which asks the date once.
      world.Service<GameClock>().AdvanceDays(run.daysPerMatch);
      // The frame count starts again with each finished match, so the limit applies to one match
      // and not to the whole run.
      framesThisMatch = 0;
    } else if (++framesThisMatch > kFramesPerMatchLimit) {
      std::cerr << "sinkhole: match " << log.matchesDone() + 1 << " did not end within " << kFramesPerMatchLimit
                << " frames\n";
      return 1;
    }
  }
  out << "played " << log.matchesDone() << " matches (" << std::fixed << std::setprecision(1) << world.time().time
      << " s of game time); seen: boss won " << (log.sawBossWon() ? "yes" : "no") << ", boss lost "
      << (log.sawBossLost() ? "yes" : "no") << ", freeze " << (log.sawFreeze() ? "yes" : "no") << ", money "
      << (log.sawMoney() ? "yes" : "no") << "; stages cleared " << log.stagesCleared() << ", furthest stage "
      << log.furthestStage() << "\n";
  PrintStoredKeys(world, out);
  out << "final state hash " << HexHash(FinalStateHash(world)) << "\n";
  return 0;
}

}  // namespace

int RunHeadless(const GameSession::Config& config, const HeadlessRun& run, std::ostream& out) {
  GameSession::Config headless = config;
  // A seed's course must not depend on how quickly a loader thread gets going.
  headless.parseScenesAtOnce = true;
  auto started = GameSession::Start(headless);
  if (auto* error = std::get_if<std::string>(&started)) {
    std::cerr << "sinkhole: " << *error << "\n";
    return 1;
  }
  // The session is still owned by started, which has to stay alive as long as this reference is
  // used.
  GameSession& session = *std::get<std::unique_ptr<GameSession>>(started);
  World& world = session.world();
  out << "seed " << config.seed << ", store " << config.storePath.string() << ", content "
      << config.contentRoot.string() << "\n";
  std::string loadError;
  const std::optional<LoadingPass> loading = RunLoadingPass(session, kLoadingFramesLimit, loadError);
  if (!loading) {
    std::cerr << "sinkhole: " << loadError << "\n";
    return 1;
  }
  out << DescribeLoadingPass(*loading) << "\n";
  out << DescribeStage(world);
  // This branch ignores run.frames: the number of matches decides when it ends.
  if (run.autopilot && run.matches > 0) return PlayMatches(session, run, out);

  std::optional<Autopilot> pilot;
  // Created only now, when the loading pass has made the game scene the active one.
  if (run.autopilot) pilot.emplace(world);
  CrowdPhaseLog log(out);
  int frame = 0;
  for (; frame < run.frames; ++frame) {
    if (pilot) pilot->Steer();
    if (!session.Frame(GameSession::kFrameSeconds)) {
      std::cerr << "sinkhole: " << session.Error() << "\n";
      return 1;
    }
    log.AfterFrame(world);
    if (pilot && CrowdIsGone()) {
      // The break skips the loop's own increment, so the frame just run is counted here: a crowd
      // gone in the round with frame at 99 is reported as 100 frames.
      ++frame;
      break;
    }
  }
  out << "ran " << frame << " frames (" << std::fixed << std::setprecision(2) << world.time().time
      << " s of game time)\n";
  if (run.autopilot) {
    const GameManager* game = GameManager::instance.Get();
    // The first number is what the log has counted, the second the list's size at the end, or 0
    // without a game manager.
    out << "swallowed " << log.eaten() << " crowd members (" << (game ? game->_eatenNPC.size() : 0)
        << " in the swallowed list)\n";
    out << "final state hash " << HexHash(FinalStateHash(world)) << "\n";
  }
  return 0;
}

}  // namespace sk::app
