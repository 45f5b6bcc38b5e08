// The spending pilot in the skin shop: before a match it buys the cheapest PRO skin its gems
// cover, wears it and says so; with too few gems it leaves the shop shut.
#include <gtest/gtest.h>

#include <string>

#include "../TempDir.h"
#include "RunCommand.h"
#include "platform/storage/SettingsStore.h"

namespace {

using sk::SettingsStore;
using sk::test::RunSinkhole;
using sk::test::TempDir;

TEST(SkinShopRun, TheSpendingPilotBuysTheCheapestProSkinItsGemsCover) {
  // The shipped PRO skins cost 20, 35, 50, ... gems.
  const struct {
    int gems;
    bool firstOwned;
    const char* said;  // empty: nothing bought
    int gemsLeft;
    const char* boughtKey;
  } cases[] = {
      {19, false, "", 19, ""},
      {20, false, "shop: bought PRO skin 0 (skin/sunburst) for 20 gems, 0 left; wearing it", 0, "0PRO"},
      {60, true, "shop: bought PRO skin 1 (skin/tidepool) for 35 gems, 25 left; wearing it", 25, "1PRO"},
      {34, true, "", 34, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gems) + " gems");
    const TempDir dir{"skin-shop-run"};
    const auto file = dir / "settings.db";
    {
      SettingsStore::OpenResult store = SettingsStore::Open(file, {});
      ASSERT_TRUE(store) << store.error;
      ASSERT_TRUE(store.store->SetInt("Gems", c.gems));
      if (c.firstOwned) {
        ASSERT_TRUE(store.store->SetInt("0PRO", 1));
      }
    }
    // The plain payout, so that the match's own gems are counted apart from what was left.
    const auto run =
        RunSinkhole("--headless --autopilot --matches 1 --results plain --seed 3 --store " + file.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string said = c.said;
    if (said.empty())
      EXPECT_EQ(run.output.find("shop:"), std::string::npos) << run.output;
    else
      EXPECT_NE(run.output.find(said + "\n"), std::string::npos) << run.output;

    SettingsStore::OpenResult after = SettingsStore::Open(file, {});
    ASSERT_TRUE(after) << after.error;
    if (*c.boughtKey) {
      EXPECT_EQ(after.store->GetInt(c.boughtKey), 1);
    }
    EXPECT_EQ(after.store->HasKey("1PRO"), std::string(c.boughtKey) == "1PRO");
    const std::string paid = "paid ";
    const std::size_t at = run.output.find(" money ", run.output.find(paid));
    ASSERT_NE(at, std::string::npos) << run.output;
    const int matchGems = std::stoi(run.output.substr(at + 7));
    EXPECT_EQ(after.store->GetInt("Gems"), c.gemsLeft + matchGems) << "the price is paid once, in gems";
  }
}

}  // namespace
