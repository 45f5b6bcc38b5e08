#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "../../TempDir.h"
#include "platform/content/RegisterType.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scenes/SceneManager.h"

namespace {

// Asks for a scene load from inside a frame, as the results screen does.
class Reloader : public sk::Behaviour {
 public:
  int target = 1;
  void Update() override { world().Service<sk::SceneManager>().LoadScene(target); }
  static void Reflect(sk::Reflector<Reloader>& r) { r.Field("target", &Reloader::target); }
};

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root / "scenes");
    std::ofstream(root / "scenes.json") << R"({"scenes": ["scenes/Loading.json", "scenes/Game.json"]})";
    std::ofstream(root / "scenes/Loading.json") << R"({"objects": [{"name": "Loading"}]})";
    std::ofstream(root / "scenes/Game.json") << R"({"objects": [{"name": "Map"}, {"name": "Reload", "active": false,
               "components": [{"type": "Reloader"}]}]})";
    registry.Register<Reloader>("Reloader");
    ASSERT_FALSE(library.LoadTemplates(world).has_value());
    scenes.SetContent(&library);
  }

  sk::test::TempDir dir{"scenes"};
  std::filesystem::path root = dir.path();
  sk::TypeRegistry registry;
  sk::World world;
  sk::ContentLibrary library{registry, root};
  sk::SceneManager& scenes = world.Service<sk::SceneManager>();
};

TEST_F(SceneManagerTest, LoadReplacesSceneObjectsAndKeepsSurvivors) {
  scenes.LoadScene(0);
  ASSERT_NE(world.Find("Loading"), nullptr);
  sk::GameObject& music = world.CreateGameObject("Music");
  world.DontDestroyOnLoad(music);

  scenes.LoadScene(1);
  EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
  EXPECT_EQ(world.Find("Loading"), nullptr);
  EXPECT_NE(world.Find("Map"), nullptr);
  EXPECT_NE(world.Find("Music"), nullptr);
}

TEST_F(SceneManagerTest, LoadAskedDuringAFrameHappensAtItsEnd) {
  scenes.LoadScene(1);
  sk::Ref<sk::GameObject> oldMap = world.Find("Map");
  sk::GameObject* reload = nullptr;
  for (sk::GameObject* r : world.Roots())
    if (r->name() == "Reload") reload = r;
  ASSERT_NE(reload, nullptr);
  reload->SetActive(true);
  world.Frame(0.016f);
  EXPECT_FALSE(scenes.LoadInFlight()) << "the load asked for in the frame is done at its end";
  EXPECT_FALSE(oldMap) << "the old scene is gone after the frame";
  EXPECT_NE(world.Find("Map"), nullptr);
  EXPECT_EQ(scenes.LoadsCompleted(), 2);
}

TEST_F(SceneManagerTest, BackgroundLoadReportsProgressAndFinishes) {
  scenes.LoadScene(0);
  EXPECT_FALSE(scenes.LoadInFlight()) << "a load outside a frame is over at once";
  auto load = scenes.LoadSceneAsync(1);
  EXPECT_TRUE(scenes.LoadInFlight());
  float last = 0.0f;
  int frames = 0;
  // Frames are far quicker than a thread start; pace them like a real frame loop would.
  while (!load->isDone() && frames < 500) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(load->progress(), last);
    last = load->progress();
    EXPECT_NE(world.Find("Loading"), nullptr) << "the old scene stays until the new one is ready";
    world.Frame(0.016f);
    ++frames;
  }
  ASSERT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_NE(world.Find("Map"), nullptr);
  EXPECT_FALSE(scenes.LoadInFlight());
}

// The worker reads every file the scene includes, not only the scene's own, and the progress
// rises file by file while it does: the pieces are padded so that each read takes a while. Once
// all is read the files may go: the switch on the main thread reads nothing more.
TEST_F(SceneManagerTest, BackgroundLoadReadsEveryIncludedFileAndReportsEach) {
  constexpr int kPieces = 6;
  std::string objects;
  for (int i = 0; i < kPieces; ++i) {
    const std::string file = "scenes/piece" + std::to_string(i) + ".json";
    objects += std::string(i ? ", " : "") + R"({"$include": ")" + file + R"("})";
    std::ofstream(root / file) << std::string(4'000'000, ' ') << R"({"name": "Piece)" << i << R"("})";
  }
  std::ofstream(root / "scenes/Game.json") << R"({"objects": [)" << objects << "]}";
  scenes.LoadScene(0);
  auto load = scenes.LoadSceneAsync(1);
  std::vector<float> seen;
  while (load->progress() < 0.9f) {
    if (seen.empty() || seen.back() != load->progress()) seen.push_back(load->progress());
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the bar never goes back";
  // The first file read gives 1 / (kPieces + 1) at once; the pieces' reads each add a share.
  const auto between = std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 0.9f; });
  EXPECT_GE(between, kPieces / 2) << "the bar does not fill as the files are read";
  for (int i = 0; i < kPieces; ++i) std::filesystem::remove(root / ("scenes/piece" + std::to_string(i) + ".json"));
  // The worker still hands its result over after the bar reached 0.9: on a busy machine that
  // can take more than one frame.
  for (int frames = 0; !load->isDone() && frames < 2500; ++frames) {
    world.Frame(0.016f);
    if (!load->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(load->isDone()) << (scenes.LastError() ? scenes.LastError()->Message() : "");
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  for (int i = 0; i < kPieces; ++i) EXPECT_NE(world.Find("Piece" + std::to_string(i)), nullptr) << i;
}

TEST_F(SceneManagerTest, BackgroundLoadParsedAtOnceSwitchesAtTheEndOfItsFirstFrame) {
  scenes.SetParseOnCallingThread(true);
  scenes.LoadScene(0);
  auto load = scenes.LoadSceneAsync(1);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "read before the call returns";
  EXPECT_FALSE(load->isDone());
  EXPECT_NE(world.Find("Loading"), nullptr) << "the switch still waits for the frame's end";
  world.Frame(0.016f);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
  EXPECT_NE(world.Find("Map"), nullptr);
}

TEST_F(SceneManagerTest, MissingSceneIsAnErrorNotACrash) {
  scenes.LoadScene(0);
  sk::LogCapture log;
  scenes.LoadScene(7);
  ASSERT_TRUE(scenes.LastError().has_value());
  EXPECT_FALSE(scenes.LoadInFlight()) << "a failed load is over too";
  EXPECT_NE(scenes.LastError()->Message().find("build index 7"), std::string::npos);
  EXPECT_NE(world.Find("Loading"), nullptr) << "a load that cannot start leaves the scene as it was";
}

}  // namespace
