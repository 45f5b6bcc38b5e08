// libFuzzer entry: every input is a set of content files laid over the shipped content.
#include "fuzz/ContentFuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sk::fuzz::RunContentInput(data, size);
  return 0;
}
