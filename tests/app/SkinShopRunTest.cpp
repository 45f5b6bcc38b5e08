// The spending pilot in the skin shop: before a match it buys the cheapest PRO skin its gems
// cover, wears it and says so; with too few gems it leaves the shop shut.
#include <gtest/gtest.h>

#include <regex>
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
    int wornType, wornId;  // the skin stored as worn after the match
  } cases[] = {
      {19, false, "", 19, "", 0, 0},
      {20, false, "shop: bought PRO skin 0 (skin/sunburst) for 20 gems, 0 left; wearing it", 0, "0PRO", 1, 0},
      {60, true, "shop: bought PRO skin 1 (skin/tidepool) for 35 gems, 25 left; wearing it", 25, "1PRO", 1, 1},
      {34, true, "", 34, "", 0, 0},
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
    EXPECT_EQ(after.store->GetInt("SkinType", -1), c.wornType);
    EXPECT_EQ(after.store->GetInt("SkinID", -1), c.wornId);
    const std::string paid = "paid ";
    const std::size_t at = run.output.find(" money ", run.output.find(paid));
    ASSERT_NE(at, std::string::npos) << run.output;
    const int matchGems = std::stoi(run.output.substr(at + 7));
    EXPECT_EQ(after.store->GetInt("Gems"), c.gemsLeft + matchGems) << "the price is paid once, in gems";
  }
}

// A campaign from a fresh store, a day a match: the gems of the first matches buy a skin, every
// day's free wheel turn is taken, and the store ends with the skin bought and worn.
TEST(SkinShopRun, ACampaignFromAFreshStoreBuysAndWearsASkinAndTakesEachDaysTurn) {
  const TempDir dir{"skin-shop-campaign"};
  const auto run = RunSinkhole("--headless --autopilot --matches 10 --days-per-match 1 --seed 5 --store " +
                               (dir / "settings.db").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::smatch bought;
  ASSERT_TRUE(std::regex_search(run.output, bought, std::regex(R"(shop: bought PRO skin (\d+) )"))) << run.output;
  const std::regex turn(R"(wheel: free turn on 2026-01-\d\d won )");
  EXPECT_EQ(std::distance(std::sregex_iterator(run.output.begin(), run.output.end(), turn), std::sregex_iterator()), 10)
      << run.output;
  const std::string id = bought[1].str();
  for (const std::string& key :
       {" " + id + "PRO=1", std::string(" SkinType=1"), " SkinID=" + id + " ", std::string(" FreeSpin=10 ")})
    EXPECT_NE(run.output.find(key, run.output.find("stored keys:")), std::string::npos) << key << "\n" << run.output;
}

}  // namespace
