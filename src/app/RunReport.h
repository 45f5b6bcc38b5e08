#pragma once

#include <cstdint>
#include <string>

namespace sk {
class World;
}

namespace sk::app {

// A hash of the run's final state: every dynamic body's pose and velocity, the hole's counters,
// the swallowed list, the random generator and every stored key. Equal seeds give equal hashes.
std::uint64_t FinalStateHash(World& world);
std::string HexHash(std::uint64_t hash);

}  // namespace sk::app
