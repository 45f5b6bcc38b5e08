#pragma once

#include <cstdint>

namespace sk {

// The engine's one random generator (xoshiro128**), seedable so that runs repeat exactly.
// Main thread only.
class Random {
 public:
  static void Seed(std::uint32_t seed);
  // Uniform float in [a, b], both bounds included; Range(a, a) is a.
  static float Range(float a, float b);
  // Uniform integer in [a, b): the upper bound is excluded; Range(a, a) (or b < a) yields a.
  static int Range(int a, int b);
  // Uniform float in [0, 1], both included.
  static float Value();
  static std::uint32_t NextBits();
  // Full generator state, so a run's hash can include it.
  static std::uint64_t StateHash();
};

}  // namespace sk
