#pragma once

#include <cstdint>

namespace sk {

// What a post on the event bus is about; new events are added as further values.
enum class EventId : std::int32_t {
  OnChangeSkin = 0,  // a skin was chosen (also once at scene start); the argument is a MessageSkin
};

}  // namespace sk
