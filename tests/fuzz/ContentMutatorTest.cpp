#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "fuzz/ContentFuzzInput.h"
#include "fuzz/ContentMutator.h"

namespace sk::fuzz {
namespace {

std::vector<ContentFile> Split(const std::string& input) {
  return SplitContentInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// A mutation that breaks the JSON text or loses a file would only feed the loader's first check.
TEST(ContentMutator, ChangesOneValueAndKeepsEveryFileAndItsJsonReadable) {
  const std::string input =
      "--- scenes.json\n{\"scenes\": [\"Game.json\"]}\n"
      "--- Game.json\n{\"objects\": [{\"name\": \"Hole\", \"speed\": 4.5, \"on\": true}]}\n"
      "--- notes.txt\nnot json";
  std::set<std::string> outcomes;
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(seed);
    const std::optional<std::string> mutated = MutateContentValue(input, seed, {"Other.json"});
    ASSERT_TRUE(mutated.has_value());
    const std::vector<ContentFile> files = Split(*mutated);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].path, "scenes.json");
    EXPECT_EQ(files[1].path, "Game.json");
    EXPECT_EQ(files[2].bytes, "not json") << "a file that is not JSON is left as it is";
    for (int i : {0, 1}) {
      // Numbers outside a double's range are written raw on purpose: no JSON reader takes them.
      const std::string& text = files[i].bytes;
      if (text.find("e400") != std::string::npos || text.find("e-400") != std::string::npos) continue;
      EXPECT_FALSE(nlohmann::json::parse(text, nullptr, false).is_discarded()) << text;
    }
    outcomes.insert(*mutated);
  }
  EXPECT_GT(outcomes.size(), 20u) << "the seed chooses among many mutations";
}

TEST(ContentMutator, LeavesAnInputWithoutJsonToTheByteMutations) {
  EXPECT_FALSE(MutateContentValue("--- a.txt\nplain words", 1, {}).has_value());
  EXPECT_FALSE(MutateContentValue("no files at all", 1, {}).has_value());
}

}  // namespace
}  // namespace sk::fuzz
