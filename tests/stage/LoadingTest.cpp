#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "GameTestWorld.h"
#include "platform/scenes/SceneManager.h"
#include "platform/sequence/Sequences.h"
#include "platform/ui/Image.h"
#include "progression/StoredKeys.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"
#include "stage/Loading.h"

namespace sk {
namespace {

// A loader following a stand-in load that the test moves by hand.
class LoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& holder = world().CreateGameObject("Loading");
    bar = &world().CreateGameObject("Bar", &holder.transform()).AddComponent<Image>();
    bar->fillAmount = 0.3f;
    loader = &holder.AddComponent<Loading>();
    loader->SetEnabled(false);  // no Start: no real load beside the stand-in
    loader->LoadingBar = bar;
  }

  void Follow() {
    Loading::Progress standIn{[this] { return progress; }, [this] { return done; }};
    StartSequence(*loader, Loading::FollowLoad(loader, std::move(standIn)));
  }

  World& world() { return game.world(); }

  test::GameTestWorld game;
  Image* bar = nullptr;
  Loading* loader = nullptr;
  float progress = 0.0f;
  bool done = false;
};

TEST_F(LoadingTest, BarShowsTheLoadAgainstNineTenths) {
  Follow();
  const struct {
    float progress;
    float fill;
  } steps[] = {{0.0f, 0.0f}, {0.45f, 0.5f}, {0.9f, 1.0f}, {0.95f, 1.0f}};
  for (const auto& step : steps) {
    progress = step.progress;
    world().Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount, step.fill) << "progress " << step.progress;
  }

  // Once done, the bar is left alone.
  done = true;
  world().Frame(1.0f / 60.0f);
  progress = 0.0f;
  world().Frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
}

TEST_F(LoadingTest, LoadDoneBeforeTheFirstLookLeavesTheBarAsAuthored) {
  done = true;
  progress = 1.0f;
  Follow();
  world().Frame(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.3f);
}

// The shipped scenes with the scene manager, as the front end runs them.
class ShippedScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(library.LoadTemplates(world()));
    scenes().SetContent(&library);
  }
  // Ends with no background load running: it would read the library after it is gone.
  void TearDown() override {
    while (scenes().LoadInFlight()) {
      world().Frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void MarkLoads() { loadsBefore = scenes().LoadsCompleted(); }
  // True once a load counted after MarkLoads made `index` the active scene. The parse runs on
  // a worker thread, so frames are spaced out to give it time on a busy machine.
  bool RunUntilScene(int index) {
    for (int frame = 0; frame < 30000; ++frame) {
      if (scenes().ActiveSceneIndex() == index && scenes().LoadsCompleted() > loadsBefore) return true;
      world().Frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  World& world() { return game.world(); }
  SceneManager& scenes() { return world().Service<SceneManager>(); }

  test::GameTestWorld game;
  ContentLibrary library{game.registry(), SINKHOLE_SOURCE_CONTENT_DIR};
  int loadsBefore = 0;
};

TEST_F(ShippedScenes, LoadingSceneFillsItsBarAndMovesOnToTheGame) {
  scenes().LoadScene(0);
  ASSERT_EQ(scenes().ActiveSceneIndex(), 0) << (scenes().LastError() ? scenes().LastError()->Message() : "");
  const Loading* loading = world().FindObjectOfType<Loading>();
  ASSERT_NE(loading, nullptr);
  ASSERT_TRUE(loading->LoadingBar);
  EXPECT_EQ(loading->LoadingBar->fillMethod, FillMethod::Horizontal);

  MarkLoads();
  ASSERT_TRUE(RunUntilScene(1));
  EXPECT_FALSE(scenes().LastError().has_value());
  EXPECT_TRUE(GameManager::instance);
}

TEST_F(ShippedScenes, ClearSaveForgetsEverythingAndStartsOverFromTheLoadingScene) {
  scenes().LoadScene(1);
  ASSERT_EQ(scenes().ActiveSceneIndex(), 1) << (scenes().LastError() ? scenes().LastError()->Message() : "");
  StoredKeys::Level.Set(game.store(), 3);
  StoredKeys::Money.Set(game.store(), 500);

  MarkLoads();
  GameManager::instance->ClearSave();
  EXPECT_TRUE(game.store().Entries().empty());
  ASSERT_TRUE(RunUntilScene(0));
  MarkLoads();
  ASSERT_TRUE(RunUntilScene(1));
  EXPECT_EQ(LevelManager::instance->LevelCount, 0);
}

}  // namespace
}  // namespace sk
