#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sk::fuzz {

// Changes one JSON value in one file of a fuzz input and writes the input out again, so that
// most mutations stay readable content instead of breaking the JSON text: a number becomes an
// extreme one (also one outside a double's range), a value is copied from elsewhere, wrapped in
// children, turned into an include of another file, an array element is repeated or dropped, a
// key removed. Empty when no file of the input is JSON (the caller mutates bytes instead).
// `includeTargets` are the files an include may name.
std::optional<std::string> MutateContentValue(std::string_view input, std::uint32_t seed,
                                              const std::vector<std::string>& includeTargets);

}  // namespace sk::fuzz
