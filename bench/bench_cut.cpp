#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/physics/Polygon2D.h"
#include "platform/physics/internal/StarHoleTriangulation.h"

namespace {

using sk::Vector2;

// A 20 x 20 ground minus a 64-gon hole of radius 2 at `centre`, as the cut ground is rebuilt
// each physics step.
std::vector<std::vector<Vector2>> GroundMinusHole(Vector2 centre) {
  std::vector<Vector2> hole;
  for (int i = 0; i < 64; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 64;
    hole.push_back(
        {centre.x + 2.0f * static_cast<float>(std::cos(a)), centre.y + 2.0f * static_cast<float>(std::sin(a))});
  }
  return {{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, hole};
}

void Cut(benchmark::State& state, Vector2 centre) {
  const auto paths = GroundMinusHole(centre);
  sk::Tessellator& tess = sk::Tessellator::ThisThread();
  sk::Mesh2D mesh;
  for (auto _ : state) {
    if (!sk::TriangulateFilled(paths, mesh, tess)) state.SkipWithError("triangulation failed");
    benchmark::DoNotOptimize(mesh.indices.data());
  }
  state.counters["triangles"] = mesh.TriangleCount();
}

void BM_CutHoleInside(benchmark::State& state) { Cut(state, {0.3f, -0.7f}); }
void BM_CutHoleCrossingEdge(benchmark::State& state) { Cut(state, {10.0f, 1.3f}); }

// What reusing one tessellator per thread saves over making one per rebuild.
void BM_CutHoleInsideFreshTessellator(benchmark::State& state) {
  const auto paths = GroundMinusHole({0.3f, -0.7f});
  sk::Mesh2D mesh;
  for (auto _ : state) {
    sk::Tessellator tess;
    if (!sk::TriangulateFilled(paths, mesh, tess)) state.SkipWithError("triangulation failed");
    benchmark::DoNotOptimize(mesh.indices.data());
  }
}

// The same hole by rays from its centre, the way the cut ground takes a hole inside it.
void BM_CutHoleInsideByRays(benchmark::State& state) {
  const auto paths = GroundMinusHole({0.3f, -0.7f});
  sk::Mesh2D mesh;
  for (auto _ : state) {
    if (!sk::TriangulateRectangleWithStarHole(-10, -10, 10, 10, paths[1], mesh)) state.SkipWithError("not taken");
    benchmark::DoNotOptimize(mesh.indices.data());
  }
  state.counters["triangles"] = mesh.TriangleCount();
}

}  // namespace

BENCHMARK(BM_CutHoleInside)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutHoleCrossingEdge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutHoleInsideFreshTessellator)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutHoleInsideByRays)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
