// Shipped content with one authored value changed the way a designer might leave it: each change
// loaded before, and left a match that could never end (or spawned until memory ran out). Now
// the load stops with a content error naming the file and the field.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "GameTestWorld.h"
#include "platform/content/ContentLibrary.h"

namespace sk {
namespace {

using nlohmann::json;

struct Mutation {
  const char* file;                 // under the content folder
  const char* pointer;              // the value changed
  std::optional<json> value;        // none: the key is removed
  const char* errorPath;            // where the error must point
  const char* errorFile = nullptr;  // the file it must name, when not `file`
};

void PrintTo(const Mutation& m, std::ostream* out) {
  *out << m.file << " " << m.pointer << " = " << (m.value ? m.value->dump() : "(removed)");
}

// A copy of the shipped content in a folder of its own, removed with it.
class ContentCopy {
 public:
  ContentCopy() {
    static std::atomic<int> counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("sinkhole-playable-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::copy(SINKHOLE_SOURCE_CONTENT_DIR, root_, std::filesystem::copy_options::recursive);
  }
  ~ContentCopy() { std::filesystem::remove_all(root_); }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  const std::filesystem::path& root() const { return root_; }

  void Apply(const Mutation& m) {
    const std::filesystem::path path = root_ / m.file;
    json document = json::parse(std::ifstream(path));
    const json::json_pointer pointer(m.pointer);
    if (m.value) {
      document[pointer] = *m.value;
    } else {
      json& parent = document[pointer.parent_pointer()];
      if (parent.is_array())
        parent.erase(std::stoul(pointer.back()));
      else
        parent.erase(pointer.back());
    }
    std::ofstream(path) << document.dump(1);
  }

 private:
  std::filesystem::path root_;
};

std::optional<ContentError> LoadGame(test::GameTestWorld& game, const std::filesystem::path& root) {
  ContentLibrary library(game.registry(), root);
  if (auto error = library.LoadTemplates(game.world())) return error;
  return library.BuildScene(game.world(), 1);
}

json Group(int number) {
  return {{"PrefabNPC", "@Stroller"}, {"MinX", -1}, {"MaxX", 1}, {"MinZ", -1}, {"MaxZ", 1}, {"number", number}};
}

class PlayableContent : public ::testing::TestWithParam<Mutation> {};

TEST_P(PlayableContent, LoadStopsWithAnErrorAtTheField) {
  const Mutation& m = GetParam();
  ContentCopy content;
  content.Apply(m);
  test::GameTestWorld game;
  LogCapture log;
  const std::optional<ContentError> error = LoadGame(game, content.root());
  ASSERT_TRUE(error.has_value()) << "the changed content loaded";
  EXPECT_EQ(error->file, m.errorFile ? m.errorFile : m.file) << error->Message();
  EXPECT_EQ(error->jsonPath, m.errorPath) << error->Message();
  EXPECT_TRUE(error->expected.starts_with("expected ")) << error->Message();
}

const char* const kControls = "scenes/game/hole/HoleControls.json";
const char* const kStats = "scenes/game/hole/HoleStats.json";
const char* const kHole = "scenes/game/Hole.json";
const char* const kOutline = "scenes/game/Hole2D.json";
const char* const kStages = "catalogue/stages.json";
const char* const kGame = "scenes/Game.json";
const char* const kGolem = "templates/bosses/Golem.json";
const char* const kBoss = "bases/Boss.json";
const char* const kMember = "bases/CrowdMember.json";

INSTANTIATE_TEST_SUITE_P(
    HoleAndGround, PlayableContent,
    ::testing::Values(
        Mutation{kControls, "/_rb", std::nullopt, "/_rb"},
        Mutation{kControls, "/_joystick", std::nullopt, "/_joystick"},
        Mutation{kStats, "/level", json::array(), "/level"},
        Mutation{kStats, "/level/1/Normal/speed", 0, "/level/1/Normal/speed"},
        Mutation{kStats, "/level/2/Freeze/maxExp", -1, "/level/2/Freeze/maxExp"},
        Mutation{kStats, "/level/3/Money/sizeLvl", 3.5e38, "/level/3/Money/sizeLvl"},
        // The swallow trigger with nothing on it, or with a solid box instead of a trigger.
        Mutation{kHole, "/children/3/components", json::array(), "/components/2"},
        Mutation{kHole, "/children/3/components/0/isTrigger", false, "/components/2"},
        Mutation{kHole, "/components/2/_2DHole", std::nullopt, "/components/2/_2DHole"},
        Mutation{kOutline, "/components/0/paths/0/5/0", 3.5e38, "/components/0/paths/0/5/0"},
        Mutation{kOutline, "/components/0/paths/0", json::parse("[[0, 0], [1, 0]]"), "/components/2/_2DHole", kHole},
        Mutation{"scenes/game/Ground2D.json", "/components/0/cellSize", 0.001, "/components/0/cellSize"},
        Mutation{"scenes/game/Ground.json", "/components/0/planeCell", 0.001, "/components/0/planeCell"}));

INSTANTIATE_TEST_SUITE_P(
    Stages, PlayableContent,
    ::testing::Values(
        Mutation{kStages, "/1/npc/0/number", 2147483647, "/1/npc/0/number"},
        Mutation{kStages, "/1/npc/0/number", 2001, "/1/npc/0/number"},
        Mutation{kStages, "/1/npc/0/number", -1, "/1/npc/0/number"},
        Mutation{kStages, "/1/npc", json::array({Group(1500), Group(1500)}), "/1/npc"},
        Mutation{kStages, "/1/npc/0/MinX", 3.5e38, "/1/npc/0/MinX"},
        Mutation{kStages, "/1/npc/0/MaxX", -10, "/1/npc/0/MaxX"},
        Mutation{kStages, "/1/npc/0/PrefabNPC", std::nullopt, "/1/npc/0/PrefabNPC"},
        Mutation{kStages, "/1/npc/0/PrefabNPC", "@Golem", "/1/npc/0/PrefabNPC"},
        Mutation{kStages, "/1/boss/prefabBoss", std::nullopt, "/1/boss/prefabBoss"},
        Mutation{kStages, "/1/boss/prefabBoss", "@Stroller", "/1/boss/prefabBoss"},
        Mutation{kStages, "/3/freezeMap", std::nullopt, "/3/freezeMap/prefabFreezeMap"},
        Mutation{kStages, "/5/moneyMap", std::nullopt, "/5/moneyMap/prefabMoneyMap"},
        // A money stage without its type is a normal one, which needs a boss.
        Mutation{kStages, "/5/type", std::nullopt, "/5/boss/prefabBoss"},
        Mutation{kGame, "/objects/2/components/0/dataLevel", json::array(), "/objects/2/components/0/dataLevel"},
        Mutation{kGame, "/objects/2/components/0/SpawnManager", std::nullopt, "/objects/2/components/0/SpawnManager"}));

INSTANTIATE_TEST_SUITE_P(
    GameScene, PlayableContent,
    ::testing::Values(
        // Without the manager of the match or of the stages.
        Mutation{kGame, "/objects/1/components", json::array(), "/objects"},
        Mutation{kGame, "/objects/2/components", json::array(), "/objects"},
        // A second hole beside the first.
        Mutation{kGame, "/objects/-", json::parse(R"({"$include": "scenes/game/Hole.json"})"), "/objects"},
        Mutation{kGame, "/objects/1/components/0/Hole", std::nullopt, "/objects/1/components/0/Hole"},
        // The hole's catchment solid, or shrunk to nothing; the hole below the ground.
        Mutation{kHole, "/components/1/isTrigger", false, "/components/2"},
        Mutation{kHole, "/components/1/radius", 0, "/components/1/radius"},
        Mutation{kHole, "/position/1", -1, "/components/2"},
        // A boss and a crowd member whose shapes, body or tag the fight cannot use.
        Mutation{kGolem, "/scale", 0, "/0/boss/prefabBoss", kStages}, Mutation{kGolem, "/scale", 3.5e38, "/scale"},
        Mutation{kGolem, "/position/0", 3.5e38, "/position/0"},
        Mutation{kBoss, "/components/0/mass", 3.5e38, "/components/0/mass"},
        Mutation{kBoss, "/components/1/center/1", 3.5e38, "/components/1/center/1"},
        Mutation{kBoss, "/tag", std::nullopt, "/0/boss/prefabBoss", kStages},
        Mutation{kMember, "/tag", std::nullopt, "/0/npc/0/PrefabNPC", kStages},
        // A release jump that ends back in the opening.
        Mutation{kGame, "/objects/1/components/0/ease/2/1", 0, "/objects/1/components/0/ease"}));

const char* const kSkins = "catalogue/skins.json";
const char* const kShop = "scenes/game/ui/Shop.json";

// A skin catalogue whose entries the hole cannot wear, and cards naming skins it does not have.
INSTANTIATE_TEST_SUITE_P(
    Skins, PlayableContent,
    ::testing::Values(Mutation{kSkins, "/hacker", json::array(), "/hacker"},
                      Mutation{kSkins, "/pro/-", json::parse(R"({"type": "PRO", "icon": "", "Skin": ""})"), "/pro"},
                      Mutation{kSkins, "/hacker/2/buffSize", -100, "/hacker/2/buffSize"},
                      Mutation{kSkins, "/hacker/1/buffTimer", 500, "/hacker/1/buffTimer"},
                      Mutation{kSkins, "/hacker/4/buffSpeed", 3.5e38, "/hacker/4/buffSpeed"},
                      Mutation{kShop, "/children/2/children/7/components/4/idskins", 6, "/objects", kGame},
                      Mutation{kShop, "/children/3/children/1/components/4/idskins", -1,
                               "/children/3/children/1/components/4/idskins"},
                      Mutation{kShop, "/children/3/children/1/components/4/Price", -3,
                               "/children/3/children/1/components/4/Price"}));

const char* const kSounds = "scenes/game/SoundManager.json";

// Every sound effect needs its clip: one missing from the end of the list, or left unnamed.
INSTANTIATE_TEST_SUITE_P(
    Sounds, PlayableContent,
    ::testing::Values(Mutation{kSounds, "/components/2/_clipArr/13", std::nullopt, "/components/2/_clipArr"},
                      Mutation{kSounds, "/components/2/_clipArr/4", "", "/components/2/_clipArr/4"}));

}  // namespace
}  // namespace sk
