#pragma once

#include <cstddef>

namespace sk {

// Asks for the first lines of an object a loop will reach a few iterations later. Passes over
// thousands of crowd members meet each member's objects scattered over the heap, and a miss
// that starts early overlaps the work on the members before it.
inline constexpr std::size_t kCacheLine = 64;

inline void Prefetch(const void* object, std::size_t lines = 1) {
  const char* p = static_cast<const char*>(object);
  for (std::size_t i = 0; i < lines; ++i) __builtin_prefetch(p + kCacheLine * i);
}

// Every line of the object.
template <class T>
void PrefetchWhole(const T* object) {
  Prefetch(object, (sizeof(T) + kCacheLine - 1) / kCacheLine);
}

// How far ahead the passes over members ask: enough to cover a miss, not so far that the lines
// are gone again before use.
inline constexpr std::size_t kPrefetchAhead = 6;

}  // namespace sk
