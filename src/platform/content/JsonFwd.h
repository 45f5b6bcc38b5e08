#pragma once

// The JSON value type by name only. The library's full header costs every file that includes it
// about a second of compiling, so only the files that read or build JSON include it
// (<nlohmann/json.hpp>); the rest see this.
#include <nlohmann/json_fwd.hpp>

namespace sk {

using Json = nlohmann::json;

}  // namespace sk
