#pragma once

#include <string>
#include <string_view>

namespace sk::desktop {

// Code points of UTF-8 text. A malformed sequence (stray continuation byte, truncated or
// overlong form, surrogate, past U+10FFFF) becomes one U+FFFD per bad byte and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace sk::desktop
