#pragma once

#include <string>
#include <vector>

#include "platform/content/JsonFwd.h"

namespace sk {

// The files `value` names in its includes ({"$include": "file.json"}), in document order, each
// once and only if not in `out` already. Does not read them: the caller walks on into each.
void AddIncludedFiles(const Json& value, std::vector<std::string>& out);

}  // namespace sk
