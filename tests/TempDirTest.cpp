#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "TempDir.h"

namespace sk::test {
namespace {

// Two suites on one machine ask for the same label: each gets a folder of its own, and removing
// one leaves the other's files in place.
TEST(TempDir, SameLabelGivesSeparateFoldersEachRemovedWithItsOwner) {
  std::filesystem::path kept;
  {
    const TempDir first{"store"};
    TempDir second{"store"};
    ASSERT_NE(first.path(), second.path());
    std::ofstream(first / "settings.db") << "first";
    std::ofstream(second / "settings.db") << "second";
    const TempDir moved = std::move(second);
    kept = moved.path();
    {
      const TempDir third{"a/../b c"};
      EXPECT_EQ(third.path().parent_path(), std::filesystem::temp_directory_path()) << third.path();
      std::filesystem::create_directories(third / "nested");
    }
    EXPECT_TRUE(std::filesystem::exists(first / "settings.db"));
    EXPECT_TRUE(std::filesystem::exists(moved / "settings.db")) << "a move hands the folder over";
    EXPECT_FALSE(std::filesystem::exists(first.path() / "nested"));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace sk::test
