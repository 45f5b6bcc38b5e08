#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/ContentFuzzInput.h"

namespace sk::fuzz {
namespace {

std::vector<ContentFile> Split(const std::string& input) {
  return SplitContentInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string RunInput(const std::string& input) {
  return RunContentInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

TEST(ContentFuzzInput, SplitsIntoPlainFilesInsideTheContentFolder) {
  struct Case {
    const char* label;
    std::string input;
    std::vector<std::pair<std::string, std::string>> files;
  };
  const Case cases[] = {
      {"one file", "--- scenes.json\n{}", {{"scenes.json", "{}"}}},
      {"the newline before a mark belongs to neither file",
       "--- a.json\n[1]\n--- b/c.json\n[2]\n",
       {{"a.json", "[1]"}, {"b/c.json", "[2]\n"}}},
      {"an empty file followed at once by the next", "--- a.json\n--- b.json\nx", {{"a.json", ""}, {"b.json", "x"}}},
      {"a mark with no newline after its path", "--- a.json", {{"a.json", ""}}},
      {"bytes before the first mark are ignored", "junk\n--- a.json\n1", {{"a.json", "1"}}},
      {"a mark inside a line is not one", "--- a.json\n\"x--- b.json\"", {{"a.json", "\"x--- b.json\""}}},
      {"no mark at all", "{\"objects\": []}", {}},
      {"paths that leave the folder or are not plain are skipped",
       "--- ../x.json\n1\n--- /etc/x\n2\n--- a/../../x\n3\n--- a//b\n4\n--- ./a\n5\n--- a b\n6\n--- \n7\n"
       "--- a/b/c/d/e/f\n8\n--- ok.json\n9",
       {{"ok.json", "9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::pair<std::string, std::string>> got;
    for (const ContentFile& file : Split(c.input)) got.emplace_back(file.path, file.bytes);
    EXPECT_EQ(got, c.files);
  }
}

TEST(ContentFuzzInput, LoadsTheShippedGameUnderTheInputAndPutsItBackAfterEachRun) {
  EXPECT_EQ(RunInput(""), "");
  // A broken scene list stops the load; the next input sees the shipped one again.
  EXPECT_NE(RunInput("--- scenes/Game.json\n{\"objects\": 3}").find("scenes/Game.json: /"), std::string::npos);
  // An added template breaks the load by its duplicate name; removed again afterwards.
  const std::string added = RunInput("--- templates/extra/Copy.json\n{\"name\": \"Jogger\"}");
  EXPECT_NE(added.find("templates/extra/Copy.json: /name"), std::string::npos) << added;
  EXPECT_EQ(RunInput(""), "");
}

TEST(ContentFuzzInput, AnInputWithItsOwnSceneListIsTheWholeContentFolder) {
  const std::string alone = RunInput("--- scenes.json\n{\"scenes\": [\"scenes/Loading.json\", \"scenes/Game.json\"]}");
  EXPECT_NE(alone.find("scenes/Game.json: /: cannot open the file"), std::string::npos) << alone;
  EXPECT_EQ(
      RunInput(
          "--- scenes.json\n{\"scenes\": [\"a.json\", \"b.json\"]}\n--- b.json\n{\"objects\": [{\"name\": \"B\"}]}"),
      "");
  EXPECT_EQ(RunInput(""), "") << "the shipped content is untouched";
}

// Every input that once crashed, hung or ran out of memory under the fuzzer, and the hand-made
// seeds, read through the same entry as the fuzz target. A regression ends the test binary.
TEST(ContentFuzzInput, ReplaysEveryRecordedInput) {
  for (const char* folder : {SINKHOLE_FUZZ_REGRESSIONS, SINKHOLE_FUZZ_SEEDS}) {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      // Named before the run: a crash leaves this as the last line.
      std::cerr << "replaying " << file.string() << std::endl;
      std::ifstream in(file, std::ios::binary);
      const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string outcome = RunInput(input);
      std::cerr << "  -> " << (outcome.empty() ? "the game started" : outcome) << std::endl;
    }
  }
}

}  // namespace
}  // namespace sk::fuzz
