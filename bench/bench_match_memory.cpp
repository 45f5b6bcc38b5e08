// Memory over a long headless run: the match pilot plays 1,000 whole matches from a fresh store
// in one process, as `--headless --autopilot --matches 1000` does, and prints every 100 matches
// the resident size, its anonymous part (what the program allocated; on a machine short of
// memory the kernel drops code pages from VmRSS, never these) and the heap in use. Anything kept
// per match or per scene load shows up as growth after the first hundred, which fill the pools
// and caches once.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "app/GameSession.h"
#include "app/MatchLog.h"
#include "app/MatchPilot.h"
#include "platform/core/Log.h"

namespace {

using namespace sk;

// Allocated through malloc, mapped blocks included (a long vector lives in one).
long HeapKilobytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

struct Memory {
  long residentKb = ProcStatusKilobytes("VmRSS");
  long anonymousKb = ProcStatusKilobytes("RssAnon");
  long heapKb = HeapKilobytes();
};

void Print(int matches, const Memory& m) {
  std::fprintf(stderr, "after %4d matches: VmRSS %6ld kB, RssAnon %6ld kB, heap in use %6ld kB\n", matches,
               m.residentKb, m.anonymousKb, m.heapKb);
}

void BM_ResidentMemoryOverMatches(benchmark::State& state) {
  const int matches = static_cast<int>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / ("sinkhole-bench-memory-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Log::SetInfoEnabled(false);
  app::GameSession::Config config;
  config.storePath = dir / "settings.db";
  config.contentRoot = SINKHOLE_SOURCE_CONTENT_DIR;
  config.ads.delay = std::chrono::milliseconds(0);
  Memory afterWarmUp, atEnd;
  for (auto _ : state) {
    auto started = app::GameSession::Start(config);
    if (auto* error = std::get_if<std::string>(&started)) {
      state.SkipWithError(error->c_str());
      break;
    }
    app::GameSession& session = *std::get<std::unique_ptr<app::GameSession>>(started);
    World& world = session.world();
    std::ostringstream lines;
    app::MatchLog log(lines);
    app::MatchPilot pilot(world, {});
    Print(0, Memory{});
    int printed = 0;
    while (log.matchesDone() < matches) {
      session.ads().WaitIdle();
      pilot.Act();
      if (!session.Frame(app::GameSession::kFrameSeconds)) {
        state.SkipWithError(session.Error().c_str());
        break;
      }
      log.AfterFrame(world);
      // The match lines are not what is measured; keep their buffer from growing.
      lines.str("");
      if (log.matchesDone() != printed && log.matchesDone() % 100 == 0) {
        printed = log.matchesDone();
        const Memory now;
        Print(printed, now);
        if (printed == 100) afterWarmUp = now;
        atEnd = now;
      }
    }
  }
  std::filesystem::remove_all(dir);
  auto perMatch = [&](long before, long after) {
    return matches > 100 ? static_cast<double>(after - before) * 1024.0 / (matches - 100) : 0.0;
  };
  state.counters["rss_at_end_kB"] = static_cast<double>(atEnd.residentKb);
  state.counters["rss_B_per_match"] = perMatch(afterWarmUp.residentKb, atEnd.residentKb);
  state.counters["anon_B_per_match"] = perMatch(afterWarmUp.anonymousKb, atEnd.anonymousKb);
  state.counters["heap_B_per_match"] = perMatch(afterWarmUp.heapKb, atEnd.heapKb);
}
BENCHMARK(BM_ResidentMemoryOverMatches)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
