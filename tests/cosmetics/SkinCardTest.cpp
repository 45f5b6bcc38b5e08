/*
 * Checks skin cards through their buttons: what a card shows from the store, how videos or gems
 * unlock it, and how a click on an unlocked card chooses its skin. The tests load the shop, create
 * cards, run a frame so that they take up their state, and then click. Results are read from the
 * card's look, the store, the recorded video requests and the posts in `heard`. Those posts begin
 * with the plain look from the scene start, so a count of one means that no card has posted.
 */
#include <ostream>
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "progression/StoredKeys.h"

namespace sk::test {
namespace {

using Choices = std::vector<SkinChoice>;
using Texts = std::vector<std::string>;

class SkinCardTest : public ShopFixture {
 protected:
  // The card's look after a frame: marker shown, lock shown, price label.
  struct Look {
    bool marker, lock;
    std::string price;
    friend bool operator==(const Look&, const Look&) = default;
    friend void PrintTo(const Look& l, std::ostream* os) {
      *os << "{marker " << l.marker << ", lock " << l.lock << ", \"" << l.price << "\"}";
    }
  };
  // The marker and the lock are read from their objects' active flags, so a frame has to run after
  // a change before the look is compared.
  Look LookOf(const CardParts& c) { return {c.marker->activeSelf(), c.lock->activeSelf(), c.price->text}; }
  // A video request answered with `state`, and the card's wait after it.
  void Watch(Vx::AdState state) {
    // Requests are answered by their position in the order they were made. Each call therefore
    // needs exactly one click that asked for a video before it, or the index points at the wrong
    // request.
    sdk->Answer(videos_++, state);
    Seconds(0.2f);
  }

 private:
  std::size_t videos_ = 0;
};

TEST_F(SkinCardTest, ACardStartsLockedOrUnlockedFromTheStore) {
  Load();
  StoredKeys::SkinOwned(1, SkinFamily::Pro).Set(store(), 1);
  StoredKeys::SkinWatchedAds(2, SkinFamily::Pro).Set(store(), 4);
  StoredKeys::SkinWatchedAds(1, SkinFamily::Hacker).Set(store(), 2);
  StoredKeys::SkinOwned(2, SkinFamily::Hacker).Set(store(), 1);  // the owned key counts for every family
  StoredKeys::SkinOwned(0, SkinFamily::Pro).Set(store(), 5);     // only 1 is a purchase
  // The stored values are read against each row's price. Hacker 1 has two watched videos, so it is
  // locked at price 3 and unlocked at price 2. Pro 0 holds an owned value of 5, which is no
  // purchase, so it is locked at 150, yet at price 0 its count of 0 already reaches the price.
  const struct {
    SkinFamily family;
    int id, price;
    bool unlocked;
    std::string label;
  } cases[] = {
      {SkinFamily::Pro, 0, 150, false, "150"},  {SkinFamily::Pro, 1, 150, true, "150"},  // bought
      {SkinFamily::Pro, 2, 4, true, "4"},  // a stored count reaching its price
      {SkinFamily::Pro, 0, 0, true, "0"},  // free
      {SkinFamily::Hacker, 0, 3, false, "0/3"}, {SkinFamily::Hacker, 1, 3, false, "2/3"},
      {SkinFamily::Hacker, 1, 2, true, "2/2"},  {SkinFamily::Hacker, 2, 3, true, "0/3"},
      {SkinFamily::Plain, 0, 5, true, "0/5"},  // the plain look is never locked
  };
  std::vector<CardParts> cards;
  for (const auto& c : cases) cards.push_back(Card(c.family, c.id, c.price));
  Frames(1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(cards[i].card->Unlocked, cases[i].unlocked);
    const bool chosen = cases[i].family == SkinFamily::Plain;  // the fresh store's choice
    EXPECT_EQ(LookOf(cards[i]), (Look{chosen, !cases[i].unlocked, cases[i].label}));
  }
}

TEST_F(SkinCardTest, ThreeWatchedVideosUnlockAHackerCardForGood) {
  Load();
  CardParts card = Card(SkinFamily::Hacker, 2, 3);
  Frames(1);
  for (int watched = 1; watched <= 3; ++watched) {
    card.button->Click();
    // This stops the test if the click made no request, because the next line answers the request
    // by its index.
    ASSERT_EQ(sdk->Count("showVideo"), watched);
    sdk->Answer(watched - 1, Vx::AdState::SUCC);
    // Two frames are shorter than the card's wait, so the count must still be the old one here.
    Frames(2);
    EXPECT_EQ(card.card->watchedAds, watched - 1) << "counted only after the card's wait";
    Seconds(0.2f);
    EXPECT_EQ(card.card->watchedAds, watched);
    EXPECT_EQ(StoredKeys::SkinWatchedAds(2, SkinFamily::Hacker).Get(store()), watched);
  }
  EXPECT_EQ(LookOf(card), (Look{false, false, "3/3"}));
  EXPECT_EQ(heard->posts.size(), 1u) << "unlocking chooses nothing";
  card.button->Click();
  EXPECT_EQ(sdk->Count("showVideo"), 3) << "an unlocked card asks for no more videos";
  EXPECT_EQ(heard->posts.back(), (SkinChoice{2, SkinFamily::Hacker})) << "it is chosen instead";

  // A second card for the same skin has to build its state from the stored count of 3 and the
  // shop's current choice, which is why its marker is shown as well.
  CardParts later = Card(SkinFamily::Hacker, 2, 3);  // the next scene's card
  Frames(1);
  EXPECT_TRUE(later.card->Unlocked);
  EXPECT_EQ(LookOf(later), (Look{true, false, "3/3"}));
}

TEST_F(SkinCardTest, AVideoThatDoesNotSucceedCountsNothing) {
  Load();
  CardParts card = Card(SkinFamily::Hacker, 0, 2);
  Frames(1);
  // Every round needs a fresh request, so this also shows that a failed video leaves the card
  // ready to ask again.
  for (Vx::AdState state : {Vx::AdState::ERROR, Vx::AdState::SHOW, Vx::AdState::CLOSE, Vx::AdState::CLICK}) {
    card.button->Click();
    Watch(state);
  }
  EXPECT_EQ(card.card->watchedAds, 0);
  // A count of 0 on the card would not reveal a zero written to the store, so the key itself is
  // checked.
  EXPECT_FALSE(StoredKeys::SkinWatchedAds(0, SkinFamily::Hacker).IsStored(store()));
  EXPECT_EQ(LookOf(card), (Look{false, true, "0/2"}));
}

TEST_F(SkinCardTest, AProCardCostingExactlyTheGemsIsBoughtAndChosenByTheNextClick) {
  Load();
  // Exactly the price: 150 gems against 150 must be enough and leave 0.
  ui->_gems = 150;
  CardParts card = Card(SkinFamily::Pro, 1, 150);
  Frames(1);
  card.button->Click();
  EXPECT_TRUE(card.card->Unlocked);
  EXPECT_EQ(ui->_gems, 0);
  EXPECT_EQ(StoredKeys::Gems.Get(store()), 0);
  // A balance of 0 could also be read from a key that was never written, so the write is checked
  // separately.
  EXPECT_TRUE(StoredKeys::Gems.IsStored(store()));
  EXPECT_EQ(StoredKeys::SkinOwned(1, SkinFamily::Pro).Get(store()), 1);
  EXPECT_EQ(sdk->Count("showVideo"), 0);
  Frames(1);
  EXPECT_EQ(LookOf(card), (Look{false, false, "150"}));
  EXPECT_EQ(heard->posts, (Choices{{0, SkinFamily::Plain}})) << "buying chooses nothing";

  card.button->Click();
  EXPECT_EQ(heard->posts, (Choices{{0, SkinFamily::Plain}, {1, SkinFamily::Pro}}));
  EXPECT_EQ(shop->selectedSkin, 1);
  EXPECT_EQ(shop->selectedType, SkinFamily::Pro);
  EXPECT_EQ(ui->_gems, 0) << "a bought card is not paid twice";
  Frames(1);
  EXPECT_EQ(LookOf(card), (Look{true, false, "150"}));
}

TEST_F(SkinCardTest, TooFewGemsShowTheNoticeAndChangeNothing) {
  Load();
  // One gem below the price of 150, the largest amount that must still be refused.
  ui->_gems = 149;
  CardParts card = Card(SkinFamily::Pro, 1, 150);
  Frames(1);
  card.button->Click();
  EXPECT_EQ(Notices(), Texts{"货币不足"});
  EXPECT_FALSE(card.card->Unlocked);
  EXPECT_EQ(ui->_gems, 149);
  EXPECT_FALSE(StoredKeys::Gems.IsStored(store()));
  EXPECT_FALSE(StoredKeys::SkinOwned(1, SkinFamily::Pro).IsStored(store()));
  EXPECT_EQ(sdk->Count("showVideo"), 0) << "gems are not paid with a video";
  EXPECT_EQ(heard->posts.size(), 1u);
}

TEST_F(SkinCardTest, ChoosingMovesTheMarkerAndClickingTheChosenCardPostsNothing) {
  Load();
  CardParts plain = Card(SkinFamily::Plain, 0, 0);
  // Price 0 unlocks this card and the next from the start, so a click chooses the skin instead of
  // asking for a video or gems.
  CardParts hacker = Card(SkinFamily::Hacker, 1, 0);
  CardParts pro = Card(SkinFamily::Pro, 1, 0);  // same index, other family
  Frames(1);
  EXPECT_EQ(LookOf(plain).marker, true);
  EXPECT_EQ(LookOf(hacker).marker, false);

  plain.button->Click();
  EXPECT_EQ(heard->posts.size(), 1u) << "the chosen card posts nothing";
  hacker.button->Click();
  Frames(1);
  EXPECT_EQ(heard->posts, (Choices{{0, SkinFamily::Plain}, {1, SkinFamily::Hacker}}));
  // The three markers are compared together: the old one must go, the new one must appear, and the
  // pro card must stay unmarked although its index is also 1.
  EXPECT_EQ((std::vector<bool>{LookOf(plain).marker, LookOf(hacker).marker, LookOf(pro).marker}),
            (std::vector<bool>{false, true, false}));
  hacker.button->Click();
  EXPECT_EQ(heard->posts.size(), 2u);
  EXPECT_FALSE(StoredKeys::SkinID.IsStored(store())) << "the shop stores no choice; the applier does";
}

TEST_F(SkinCardTest, AClonedCardActsForItselfOnly) {
  Load();
  CardParts original = Card(SkinFamily::Hacker, 1, 0);
  Frames(1);
  // The copy is taken after the original has run a frame and set itself up. If the copied button
  // still drove the original card, the post would carry index 1 instead of 2.
  GameObject& copy = world().Instantiate(original.card->gameObject(), &ui->transform());
  copy.GetComponent<SkinCard>()->idskins = 2;
  Frames(1);
  copy.GetComponent<Button>()->Click();
  EXPECT_EQ(heard->posts, (Choices{{0, SkinFamily::Plain}, {2, SkinFamily::Hacker}}));
}

TEST_F(SkinCardTest, AnAnswerAfterTheCardIsGoneIsDropped) {
  Load();
  CardParts card = Card(SkinFamily::Hacker, 0, 3);
  Frames(1);
  card.button->Click();
  world().Destroy(card.card->gameObject());
  // Destruction takes effect at the end of a frame, so this frame makes sure the card is gone
  // before the answer arrives.
  Frames(1);
  // Watch also lets the card's wait pass, so a count that was merely delayed would be caught too.
  Watch(Vx::AdState::SUCC);
  EXPECT_FALSE(StoredKeys::SkinWatchedAds(0, SkinFamily::Hacker).IsStored(store()));
}

}  // namespace
}  // namespace sk::test
