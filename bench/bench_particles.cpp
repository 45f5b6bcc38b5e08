#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// `systems` effects of `perSystem` live particles each, none dying during the run: every frame
// moves, fades and sizes every particle. A boss fight shows a few dozen effects of 10 to 60.
void BM_ParticleFrame(benchmark::State& state) {
  const int systems = static_cast<int>(state.range(0));
  const int perSystem = static_cast<int>(state.range(1));
  sk::World world;
  for (int i = 0; i < systems; ++i) {
    auto& effect = world.CreateGameObject("Effect").AddComponent<sk::ParticleSystem>();
    effect.burstCount = perSystem;
    effect.maxParticles = perSystem;
    effect.lifetime = {1e6f, 1e6f};
    effect.spreadAngle = 180.0f;
    effect.gravityFactor = 0.5f;
    effect.Play();
  }
  for (auto _ : state) world.Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * systems * perSystem);
}
BENCHMARK(BM_ParticleFrame)->Args({8, 40})->Args({40, 60})->Args({1, 5000})->Unit(benchmark::kMicrosecond);

// A removal puff spawned, played out and removed, as each dead crowd member leaves one.
void BM_ParticleSpawnToRemoval(benchmark::State& state) {
  sk::World world;
  sk::GameObject& puff = world.CreateTemplate("RemovalPuff");
  auto& system = puff.AddComponent<sk::ParticleSystem>();
  system.burstCount = 18;
  system.lifetime = {0.4f, 0.8f};
  system.duration = 0.0f;  // a burst only, as the shipped puff
  system.spreadAngle = 180.0f;
  for (auto _ : state) {
    world.Instantiate(puff);
    for (int i = 0; i < 50; ++i) world.Frame(kFrame);
  }
  if (world.ObjectCount() > 1)
    state.SkipWithError(("a puff outlived its particles: " + std::to_string(world.ObjectCount())).c_str());
}
BENCHMARK(BM_ParticleSpawnToRemoval)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
