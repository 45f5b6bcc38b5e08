/*
 * Checks the text for a skin's buffs, first by calling DescribeBuffs on a small catalogue built
 * here, then through a SkinBuffLabel on a card in the shop scene. A buff of zero leaves no words,
 * and a skin whose buffs are all unavailable to its family gets a text of its own.
 */
#include <string>

#include "ShopFixture.h"
#include "cosmetics/SkinBuffLabel.h"

namespace sk::test {
namespace {

TEST(SkinBuffs, EachFamilySaysWhatItTakesFromTheHackerEntryOfItsIndex) {
  SkinCatalogue catalogue;
  catalogue.pro = {ProSkin{}, ProSkin{}};
  const auto buffs = [](float size, float speed, float power, float timer, float magnet) {
    HackerSkin skin;
    skin.buffSize = size;
    skin.buffSpeed = speed;
    skin.buffPower = power;
    skin.buffTimer = timer;
    skin.buffMagnet = magnet;
    return skin;
  };
  // There are three hacker entries but two pro ones, so pro index 2 must give an empty text
  // although hacker entry 2 has buffs it could borrow.
  catalogue.hacker = {buffs(30, 0, 0, 0, 0), buffs(50, 25, 20, 10, 1), buffs(0, -10, 0, 2.5f, 0)};
  const struct {
    SkinChoice skin;
    const char* said;
  } cases[] = {
      {{1, SkinFamily::Hacker}, "大小+50% 速度+25% 力量+20% 时间+10s 磁铁"},
      {{1, SkinFamily::Pro}, "速度+25% 力量+20% 时间+10s"},  // neither the size nor the magnet
      {{1, SkinFamily::Plain}, "速度+25% 力量+20% 时间+10s"},
      {{0, SkinFamily::Hacker}, "大小+30%"},
      {{0, SkinFamily::Pro}, "仅外观"},
      {{2, SkinFamily::Hacker}, "速度-10% 时间+2.5s"},
      {{2, SkinFamily::Pro}, ""},  // no such pro skin
      {{3, SkinFamily::Hacker}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.skin.id) + " of family " + std::to_string(static_cast<int>(c.skin.family)));
    EXPECT_EQ(DescribeBuffs(catalogue, c.skin), c.said);
  }
}

class SkinBuffLabelTest : public ShopFixture {};

TEST_F(SkinBuffLabelTest, TheLabelOnACardSaysWhatItsSkinGives) {
  Load();
  shop->dataSkins.hacker[2].buffSpeed = 15.0f;
  shop->dataSkins.hacker[2].buffMagnet = 1.0f;
  CardParts card = Card(SkinFamily::Hacker, 2, 3);
  GameObject& line = world().CreateGameObject("Buffs", &card.card->transform());
  const Text& text = line.AddComponent<Text>();
  // The label writes into the Text on its own object and takes its skin from the card above it, so
  // the object needs both.
  line.AddComponent<SkinBuffLabel>();
  Frames(1);
  EXPECT_EQ(text.text, "速度+15% 磁铁");
}

}  // namespace
}  // namespace sk::test
