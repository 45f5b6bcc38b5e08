/*
 * Produces every draw by advancing one shared four-word state in NextBits, which Value and both
 * Range overloads build on. A repeatable run needs the same seed and the same sequence of calls.
 * The float Range uses up a draw even when its bounds are equal, while the integer one returns
 * early without drawing.
 */
#include "platform/core/Random.h"

namespace sk {
namespace {

struct State {
  std::uint32_t s[4];
};

std::uint32_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
}

State MakeState(std::uint32_t seed) {
  State state{};
  std::uint64_t x = seed;
  // SplitMix advances x by reference, so the four words differ although they come from one seed.
  for (std::uint32_t& word : state.s) word = SplitMix(x);
  // An all-zero state would only ever step to itself and yield zeros.
  if ((state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0) state.s[0] = 1;
  return state;
}

State& Generator() {
  static State state = MakeState(0x5EED);
  return state;
}

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::Seed(std::uint32_t seed) { Generator() = MakeState(seed); }

std::uint32_t Random::NextBits() {
  State& st = Generator();
  std::uint32_t* s = st.s;
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  // The order matters: these steps read words that the lines before them have just changed.
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

float Random::Value() {
  // 24 bits over 2^24 - 1 steps: both 0 and 1 can come out, as the bounds are inclusive.
  constexpr float kSteps = 16777215.0f;
  return static_cast<float>(NextBits() >> 8) / kSteps;
}

float Random::Range(float a, float b) {
  const float t = Value();
  const float value = a + (b - a) * t;
  // Rounding must not push the draw past either bound.
  if (a <= b) return value < a ? a : (value > b ? b : value);
  return value > a ? a : (value < b ? b : value);
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Widened before subtracting, so bounds far apart cannot overflow int. Range(3, 7) has span 4;
  // bits 0x80000000 scale to 2^33, whose upper half is 2, giving 5.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Lemire's multiply-shift: unbiased enough for game draws and cheap.
  const std::uint64_t scaled = static_cast<std::uint64_t>(NextBits()) * span;
  return static_cast<int>(a + static_cast<std::int64_t>(scaled >> 32));
}

std::uint64_t Random::StateHash() {
  const State& st = Generator();
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t word : st.s) h = (h ^ word) * 1099511628211ull;
  return h;
}

}  // namespace sk
