/*
 * Checks which look the shop posts and selects in its first frames, for an empty store and for
 * stored values. The table writes raw numbers to the store before loading, then compares the
 * recorded posts with the shop's selected index and family. A stored pair that the catalogue
 * cannot satisfy must come out as the plain look at index 0 together with one logged error.
 */
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "progression/StoredKeys.h"

namespace sk::test {
namespace {

using Choices = std::vector<SkinChoice>;

class ShopTest : public ShopFixture {};

TEST_F(ShopTest, AFreshStorePostsThePlainLookOnceAtStart) {
  Load();
  // The second frame is there to catch a repeated post, which would make the list longer than one
  // entry.
  Frames(2);
  EXPECT_EQ(heard->posts, (Choices{{0, SkinFamily::Plain}}));
  EXPECT_EQ(shop->selectedSkin, 0);
  EXPECT_EQ(shop->selectedType, SkinFamily::Plain);
  EXPECT_FALSE(StoredKeys::SkinType.IsStored(store()));  // storing is the applier's part
}

// The type and id are plain ints so that a row can hold values outside the enum and the catalogue.
struct StoredChoice {
  int type, id;
  SkinChoice posted;
  bool logged;
};

class StoredChoiceTest : public ShopFixture, public ::testing::WithParamInterface<StoredChoice> {};

TEST_P(StoredChoiceTest, IsRestoredAndPostedOrReplacedByThePlainLook) {
  const StoredChoice& c = GetParam();
  StoredKeys::SkinType.Set(store(), c.type);
  StoredKeys::SkinID.Set(store(), c.id);
  Load();
  // Capturing starts after Load, so errors logged while loading are not counted.
  LogCapture log;
  Frames(1);
  EXPECT_EQ(heard->posts, Choices{c.posted});
  EXPECT_EQ(shop->selectedSkin, c.posted.id);
  EXPECT_EQ(shop->selectedType, c.posted.family);
  EXPECT_EQ(log.Errors().size(), c.logged ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Shop, StoredChoiceTest,
                         ::testing::Values(StoredChoice{1, 2, {2, SkinFamily::Pro}, false},
                                           StoredChoice{2, 1, {1, SkinFamily::Hacker}, false},
                                           // The plain look at another index takes that index's buffs.
                                           StoredChoice{0, 2, {2, SkinFamily::Plain}, false},
                                           // The catalogue has three skins of each family.
                                           StoredChoice{1, 3, {0, SkinFamily::Plain}, true},
                                           StoredChoice{2, 40, {0, SkinFamily::Plain}, true},
                                           // Damaged values give no family or index the player did not choose.
                                           StoredChoice{7, 1, {0, SkinFamily::Plain}, true},
                                           StoredChoice{-1, 1, {0, SkinFamily::Plain}, true},
                                           StoredChoice{2, -1, {0, SkinFamily::Plain}, true}));

}  // namespace
}  // namespace sk::test
