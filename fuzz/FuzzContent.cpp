// libFuzzer entry: every input is a set of content files (see ContentFuzzInput.h).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fuzz/ContentFuzzInput.h"
#include "fuzz/ContentMutator.h"

namespace {

// The shipped JSON files, which a mutation may turn a value into an include of.
const std::vector<std::string>& ShippedFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    const std::filesystem::path root = SINKHOLE_SOURCE_CONTENT_DIR;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        out.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    return out;
  }();
  return files;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sk::fuzz::RunContentInput(data, size);
  return 0;
}

// Half the mutations change one JSON value, so that most inputs stay content the loader reads
// deeply; the other half are libFuzzer's own byte mutations (dictionary, compared values).
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  std::minstd_rand rng(seed);
  if (rng() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  const auto mutated = sk::fuzz::MutateContentValue(std::string_view(reinterpret_cast<const char*>(data), size),
                                                    static_cast<std::uint32_t>(rng()), ShippedFiles());
  if (!mutated || mutated->size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, mutated->data(), mutated->size());
  return mutated->size();
}
