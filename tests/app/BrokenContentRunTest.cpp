/*
 * Runs the real program on damaged copies of the shipped content and checks how it stops. Each
 * case copies the content into a temporary folder, applies one edit to the copy, starts a short
 * headless run on it and matches the exit code and the output against what the case expects. The
 * edits work on text or on parsed JSON, whichever can express the fault.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "../TempDir.h"
#include "RunCommand.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A file that cannot be opened gives an empty string here, which the callers' searches or the JSON
// parser then report.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream closes at the end of the statement, so the text is written out before the
// program is started.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// The first `from` in the file becomes `to`.
void ReplaceFirst(const fs::path& file, const std::string& from, const std::string& to) {
  // A failed assertion leaves only this helper: the file stays unchanged and the calling test goes
  // on to its run.
  std::string text = ReadText(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
  WriteText(file, text.replace(at, from.size(), to));
}

// The shipped content with one fault put in, as a player's modded folder might have it: the game
// must stop with a content error (exit 1) naming the file and JSON path, never with a signal.
TEST(BrokenContentRun, StopsWithAContentErrorInsteadOfASignal) {
  struct Case {
    const char* label;
    std::function<void(const fs::path& content)> breakIt;
    const char* expected;  // pattern found in the output
  };
  const Case cases[] = {
      {"a number past a double",
       [](const fs::path& content) {
         // The search text is 9 characters long, so the insertion lands right before the old
         // value: "speed": V becomes "speed": 1e400, "x": V. The old value moves to a spare key
         // and the text keeps its JSON form.
         const fs::path file = content / "scenes/game/hole/HoleStats.json";
         std::string text = ReadText(file);
         const std::size_t at = text.find("\"speed\": ");
         ASSERT_NE(at, std::string::npos);
         text.insert(at + 9, "1e400, \"x\": ");
         WriteText(file, text);
       },
       R"(scenes/game/hole/HoleStats\.json: /level/0/Normal/speed: expected a number within the range of a double)"},
      {"a child including its own file",
       [](const fs::path& content) {
         // Makes the file its own child, so resolving includes would never end; the expected
         // message spells out the chain from the scene to the repeated file.
         const fs::path file = content / "scenes/game/Cameras.json";
         Json cameras = Json::parse(ReadText(file));
         cameras["children"].push_back({{"$include", "scenes/game/Cameras.json"}});
         WriteText(file, cameras.dump());
       },
       R"(scenes/game/Cameras\.json: /children/\d+: \$include "scenes/game/Cameras\.json": .*)"
       R"(scenes/Game\.json -> scenes/game/Cameras\.json -> scenes/game/Cameras\.json)"},
      {"children 20,000 deep",
       [](const fs::path& content) {
         // Built from the inside out: each pass wraps the text so far as the single child of a new
         // object, far past the 128 levels named in the expected message.
         std::string deep = R"({"name": "leaf"})";
         for (int i = 0; i < 20000; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
         WriteText(content / "scenes/game/Cameras.json", deep);
       },
       R"(scenes/game/Cameras\.json: /children/0/.*: expected values nested at most 128 deep \(included from scenes/Game\.json: /objects/\d+\))"},
      {"an empty include",
       [](const fs::path& content) {
         ReplaceFirst(content / "scenes/Game.json", "\"scenes/game/Cameras.json\"", "\"\"");
       },
       R"(scenes/Game\.json: /objects/\d+: \$include "": expected a path inside the content folder)"},
      {"a wheel sector that takes money away",
       [](const fs::path& content) {
         // The closing brace in the search text keeps it from matching a longer number such as
         // 1000.
         ReplaceFirst(content / "scenes/game/ui/LuckyPopUp.json", "\"argument\": 100}", "\"argument\": -100000}");
       },
       R"(scenes/game/ui/LuckyPopUp\.json: /components/\d+/Sectors/0/RewardCallback/0/argument: expected 0 to)"},
      {"a wheel sector bound to a method that pays nothing",
       [](const fs::path& content) {
         ReplaceFirst(content / "scenes/game/ui/LuckyPopUp.json", "\"RewardGem\"", "\"TurnWheelButtonClick\"");
       },
       R"(scenes/game/ui/LuckyPopUp\.json: /components/\d+/Sectors/\d+/RewardCallback/0/method: expected RewardCoins)"},
      {"a skin card past its family's list",
       [](const fs::path& content) {
         // Both keys are matched together, so the edit hits a PRO card and not another family's
         // card with the same number.
         ReplaceFirst(content / "scenes/game/ui/Shop.json", "\"idskins\": 1, \"typeSkin\": \"PRO\"",
                      "\"idskins\": 99, \"typeSkin\": \"PRO\"");
       },
       R"(the card 'UI/SHOP/ProShop/\w+' to name a skin of the catalogue .*; its idskins and typeSkin name 99 of PRO)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const sk::test::TempDir dir("broken-content");
    const fs::path& work = dir.path();
    // A fresh copy for each case keeps the faults from adding up and leaves the source content
    // untouched.
    fs::copy(SINKHOLE_SOURCE_CONTENT_DIR, work / "content", fs::copy_options::recursive);
    c.breakIt(work / "content");
    const sk::test::Outcome run = sk::test::RunSinkhole(
        "--headless --frames 10 --content " + (work / "content").string() + " --store " + (work / "store.db").string());
    EXPECT_EQ(run.exitCode, 1) << run.output.substr(0, 2000);
    // A search, not a full match: the pattern may stand anywhere in the output. Failure messages
    // show just the first 2000 characters, while the search reads them all.
    EXPECT_TRUE(std::regex_search(run.output, std::regex(c.expected))) << run.output.substr(0, 2000);
  }
}

}  // namespace
