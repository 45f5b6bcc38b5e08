#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/TempDir.h"
#include "platform/storage/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A store of 100 keys, about what the game keeps, in a temporary directory removed afterwards.
// The directory is under TMPDIR: point that at the disk whose speed matters.
struct BenchStore {
  BenchStore() {
    sk::SettingsStore::OpenResult result = sk::SettingsStore::Open(dir / "settings.db");
    if (!result) {
      std::abort();
    }
    store = std::move(result.store);
    for (int i = 0; i < 100; ++i) {
      store->SetInt("level." + std::to_string(i), i);
    }
  }
  ~BenchStore() { store.reset(); }

  sk::test::TempDir dir{"bench-settings"};
  std::unique_ptr<sk::SettingsStore> store;
};

void BM_SetIntWriteThrough(benchmark::State& state) {
  BenchStore bench;
  int value = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store->SetInt("coins", ++value));
  }
}
BENCHMARK(BM_SetIntWriteThrough)->Unit(benchmark::kMicrosecond);

void BM_GetIntCached(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.store->GetInt("level.42"));
  }
}
BENCHMARK(BM_GetIntCached);

}  // namespace

BENCHMARK_MAIN();
