#pragma once

#include <cstdint>

namespace sk {

// The most one stage may spawn: crowd members over all its groups, or pieces of a bonus map.
// Chosen from the crowd benchmark (bench_game_crowd): a frame costs about 1.7 ms for 1,000
// members and 15 ms for 5,000, the whole frame at 60 Hz. 2,000 costs twice the 1,000 figure
// (about 4 ms), leaving most of the frame to the hole, the drawing and a slower phone, and it is
// more than 30 times the largest shipped stage (56 members): room for any stage a designer means.
inline constexpr std::int32_t kMaxSpawnPerStage = 2000;

// How far from the map's centre authored spawn areas may lie; the shipped map is 20 by 40.
inline constexpr float kMaxSpawnCoordinate = 1000.0f;

}  // namespace sk
