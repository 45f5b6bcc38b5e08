#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "../TempDir.h"
#include "game/RegisterGameTypes.h"
#include "platform/EngineTypes.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"
#include "platform/storage/SettingsStore.h"

namespace sk::test {

// A world that knows the game's component types and saves into a fresh store of its own,
// removed with it.
class GameTestWorld {
 public:
  GameTestWorld() {
    RegisterEngineTypes(registry_);
    RegisterGameTypes(registry_);
    world_ = std::make_unique<World>();
    SettingsStore::OpenResult opened =
        SettingsStore::Open(dir_ / "settings.db", {.errorSink = [](std::string_view line) { Log::Error(line); }});
    EXPECT_TRUE(opened) << opened.error;
    world_->Service<Settings>().Attach(std::move(opened.store));
  }
  ~GameTestWorld() { world_.reset(); }
  GameTestWorld(const GameTestWorld&) = delete;
  GameTestWorld& operator=(const GameTestWorld&) = delete;

  World& world() { return *world_; }
  SettingsStore& store() { return world_->Service<Settings>().store(); }
  const TypeRegistry& registry() const { return registry_; }

  // The shipped templates and game scene, built as the game builds them.
  ::testing::AssertionResult LoadShippedGame() {
    ContentLibrary library(registry_, SINKHOLE_SOURCE_CONTENT_DIR);
    if (auto error = library.LoadTemplates(*world_)) return ::testing::AssertionFailure() << error->Message();
    if (auto error = library.BuildScene(*world_, 1)) return ::testing::AssertionFailure() << error->Message();
    return ::testing::AssertionSuccess();
  }

 private:
  TempDir dir_{"stage-test"};
  TypeRegistry registry_;
  std::unique_ptr<World> world_;
};

}  // namespace sk::test
