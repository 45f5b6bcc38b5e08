// What the game does at start with a store it must not use: it says why, exits with 1 and
// leaves what is there as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../TempDir.h"
#include "RunCommand.h"
#include "platform/storage/SettingsStore.h"

namespace {

using sk::SettingsStore;
using sk::test::RunSinkhole;
using sk::test::TempDir;

TEST(SavedProgressRun, AFolderNamedAsTheStoreIsLeftAlone) {
  const TempDir dir{"run-store-folder"};
  const auto store = dir / "progress";
  std::filesystem::create_directories(store / "photos");
  const auto run = RunSinkhole("--headless --frames 1 --store " + store.string());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find(store.string() + ": it is not a file"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::is_directory(store / "photos"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
}

TEST(SavedProgressRun, ASecondGameOnOneStoreIsRefused) {
  const TempDir dir{"run-store-in-use"};
  const auto file = dir / "settings.db";
  SettingsStore::OpenResult first = SettingsStore::Open(file, {});
  ASSERT_TRUE(first) << first.error;
  ASSERT_TRUE(first.store->SetInt("money", 1234));
  const auto run = RunSinkhole("--headless --autopilot --matches 1 --store " + file.string());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("another game is running on this saved progress"), std::string::npos) << run.output;
  first.store.reset();
  SettingsStore::OpenResult after = SettingsStore::Open(file, {});
  ASSERT_TRUE(after) << after.error;
  EXPECT_EQ(after.store->GetInt("money"), 1234) << "the second game wrote nothing";
  EXPECT_FALSE(after.store->HasKey("attempt"));
}

// A stage written as the real 2.0 by another program is stage 2, not the first stage.
TEST(SavedProgressRun, AStageWrittenAsARealIsPlayed) {
  const TempDir dir{"run-store-real-stage"};
  const auto file = dir / "settings.db";
  {
    SettingsStore::OpenResult store = SettingsStore::Open(file, {});
    ASSERT_TRUE(store) << store.error;
    ASSERT_TRUE(store.store->SetFloat("Level", 2.0f));
  }
  const auto run = RunSinkhole("--headless --frames 1 --store " + file.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("stage 2 of "), std::string::npos) << run.output;
}

// Stored upgrade factors far past what the buttons sell (a size of 1e15 made every match hang,
// for good, since it stays stored) are played at the top of their range: the match ends.
TEST(SavedProgressRun, AMatchWithAbsurdStoredUpgradesEnds) {
  const TempDir dir{"run-store-absurd-upgrades"};
  const auto file = dir / "settings.db";
  {
    SettingsStore::OpenResult store = SettingsStore::Open(file, {});
    ASSERT_TRUE(store) << store.error;
    ASSERT_TRUE(store.store->SetInt("Level", 1));
    ASSERT_TRUE(store.store->SetFloat("upgradeSize", 1e15f));
    ASSERT_TRUE(store.store->SetFloat("upgradePower", 3e38f));
    ASSERT_TRUE(store.store->SetFloat("offsetY", 1e30f));
    ASSERT_TRUE(store.store->SetInt("upgradeTime", 2000000000));
  }
  const auto run = sk::test::RunCommand("timeout 120 " + std::string(SINKHOLE_BINARY) +
                                        " --headless --autopilot --matches 1 --store " + file.string());
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("played 1 matches"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("'upgradeSize' is 1e+15"), std::string::npos) << "reported" << run.output;
}

}  // namespace
