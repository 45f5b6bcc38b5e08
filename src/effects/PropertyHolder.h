/*
 * Declares a component of plain authored values, one of them a three-way status, and the table
 * pairing each status with its name.
 */
#pragma once

#include <cstdint>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"

namespace sk {

// Authored values some scene objects carry; nothing in the game reads them.
class PropertyHolder : public Behaviour {
 public:
  enum class Status : std::int32_t { A = 0, B = 1, C = 2 };

  Status state = Status::A;
  std::int32_t valForAB = 0;
  std::int32_t valForA = 0;
  std::int32_t valForC = 0;
  bool controllable = false;

  static void Reflect(Reflector<PropertyHolder>& r);
};

}  // namespace sk

// Kept by hand beside the enum: a new Status value needs its own row here to have a name.
template <>
struct sk::EnumNames<sk::PropertyHolder::Status> {
  static constexpr std::pair<std::string_view, sk::PropertyHolder::Status> kValues[] = {
      {"A", sk::PropertyHolder::Status::A},
      {"B", sk::PropertyHolder::Status::B},
      {"C", sk::PropertyHolder::Status::C},
  };
};
