/*
 * Boils the end of a run down to one number that can be compared between runs, by feeding physics,
 * random, hole, swallowed names and settings into a single hash in a fixed order.
 */
#include "app/RunReport.h"

#include <cstdio>
#include <cstring>

#include "hole/HoleStats.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/Settings.h"
#include "stage/GameManager.h"

namespace sk::app {

namespace {

// Mixes in one byte at a time by xor and multiply, wrapping at 64 bits, so the order of the input
// matters.
struct Hasher {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  // Hashes the raw bytes, so T must have no padding or pointers, whose bytes could differ between
  // equal runs.
  template <class T>
  void Value(const T& value) {
    Bytes(&value, sizeof value);
  }
  void Text(const std::string& text) { Bytes(text.data(), text.size()); }
};

}  // namespace

std::uint64_t FinalStateHash(World& world) {
  Hasher hash;
  hash.Value(world.Service<PhysicsWorld>().StateHash());
  hash.Value(Random::StateHash());
  if (const HoleStats* hole = HoleStats::instance.Get()) {
    hash.Value(hole->currentExp);
    hash.Value(hole->_level);
    hash.Value(hole->transform().position());
  }
  if (const GameManager* game = GameManager::instance.Get())
    for (const Ref<GameObject>& eaten : game->_eatenNPC)
      if (const GameObject* t = eaten.Get()) hash.Text(t->name());
  for (const SettingsStore::Entry& entry : world.Service<Settings>().store().Entries()) {
    hash.Text(entry.key);
    if (const int* i = std::get_if<int>(&entry.value))
      hash.Value(*i);
    else
      hash.Value(std::get<float>(entry.value));
  }
  return hash.h;
}

std::string HexHash(std::uint64_t hash) {
  // Sixteen digits and the terminator need 17 characters; 255 becomes "00000000000000ff".
  char text[19];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace sk::app
