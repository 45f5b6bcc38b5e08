#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace sk {

// A handle to an engine object: a slot index plus the slot's generation. Zero is empty.
struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr bool IsEmpty() const { return index == 0; }
  constexpr std::uint64_t Key() const { return (std::uint64_t{generation} << 32) | index; }
  friend constexpr auto operator<=>(const ObjectId&, const ObjectId&) = default;
};

}  // namespace sk

template <>
struct std::hash<sk::ObjectId> {
  std::size_t operator()(const sk::ObjectId& id) const noexcept { return std::hash<std::uint64_t>{}(id.Key()); }
};
