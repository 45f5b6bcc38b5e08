// The skin shop in a real window: its cards drawn with their prices, locks and the chosen one,
// bought and chosen with the mouse, and reached with the keyboard's focus and a pad's buttons.
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "DesktopAppFixture.h"
#include "cosmetics/Shop.h"
#include "cosmetics/SkinCard.h"
#include "platform/core/Log.h"
#include "platform/storage/Settings.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Text.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"

namespace sk::desktop {
namespace {

class ShopWindowTest : public DesktopAppTest {
 protected:
  // The saved progress the game opens with.
  void Store(const char* key, int value) {
    SettingsStore::OpenResult store = SettingsStore::Open(dir_ / "settings.db", {});
    ASSERT_TRUE(store) << store.error;
    ASSERT_TRUE(store.store->SetInt(key, value));
  }

  // Opens the game and its shop with the start screen's button, clicked where it is drawn.
  UiManager* OpenTheShop() {
    Open();
    if (!app_) return nullptr;
    Frames(3);
    UiManager* ui = UiManager::instance.Get();
    const Transform* shopButton = ui ? ui->transform().Find("StartScreen/Menus/ShopBtn") : nullptr;
    EXPECT_TRUE(shopButton);
    if (!shopButton) return nullptr;
    TapOn(shopButton->gameObject(), Capture());
    Frames(2);
    EXPECT_TRUE(ui->SHOP->activeInHierarchy());
    EXPECT_TRUE(ui->proShop->activeInHierarchy()) << "the shop opens on its PRO tab";
    return ui;
  }

  static GameObject& Card(const UiManager& ui, const char* name) {
    const Transform* card = ui.SHOP->transform().Find(name);
    EXPECT_TRUE(card) << name;
    return card->gameObject();
  }
  static const Text& Label(const GameObject& card, const char* path) {
    return *card.transform().Find(path)->gameObject().GetComponent<Text>();
  }
  static bool Shown(const GameObject& card, const char* path) {
    return card.transform().Find(path)->gameObject().activeInHierarchy();
  }

  // Moves the keyboard's focus with Tab until it is on `target`'s button; false after a round.
  bool FocusWithTab(const GameObject& target) {
    ButtonFocus& focus = app_->world().Service<ButtonFocus>();
    for (int presses = 0; presses < 32; ++presses) {
      if (const Button* on = focus.Focused(); on && &on->gameObject() == &target) return true;
      PressKey(SDLK_TAB);
      Frames(1);
    }
    return false;
  }
};

// Gems for the cheapest PRO skin exactly: the first click buys it, the second wears it, and the
// picture shows the price, the lock going and the chosen card's marker.
TEST_F(ShopWindowTest, AProSkinIsBoughtAndWornWithTwoClicks) {
  Log::SetInfoEnabled(false);
  Store("Gems", 20);
  UiManager* ui = OpenTheShop();
  if (!ui) return;
  GameObject& plain = Card(*ui, "ProShop/Plain");
  GameObject& pro = Card(*ui, "ProShop/Pro0");
  const Picture before = Capture();
  KeepScreenshot("shop-pro.png", before);
  EXPECT_EQ(Label(pro, "Lock/Price").text, "20");
  EXPECT_GT(InkPixels(Label(pro, "Lock/Price"), before), 0) << "the price is drawn";
  EXPECT_GT(InkPixels(Label(pro, "Name"), before), 0) << "so is the skin's name";
  EXPECT_TRUE(Shown(pro, "Lock"));
  EXPECT_GT(InkPixels(Label(plain, "Selected/Label"), before), 0) << "the plain look is the chosen one";

  TapOn(pro, before);
  Frames(2);
  const SettingsStore& store = SettingsOf(*ui);
  EXPECT_EQ(StoredKeys::SkinOwned(0, SkinFamily::Pro).Get(store), 1);
  EXPECT_EQ(StoredKeys::Gems.Get(store), 0);
  EXPECT_FALSE(Shown(pro, "Lock")) << "bought: the lock is gone";
  EXPECT_FALSE(Shown(pro, "Selected")) << "but the skin is not worn yet";

  TapOn(pro, Capture());
  Frames(2);
  EXPECT_EQ(Shop::instance->selectedType, SkinFamily::Pro);
  EXPECT_EQ(Shop::instance->selectedSkin, 0);
  const Picture after = Capture();
  EXPECT_GT(InkPixels(Label(pro, "Selected/Label"), after), 0) << "the marker moved to the worn skin";
  EXPECT_FALSE(Shown(plain, "Selected"));
  KeepScreenshot("shop-pro-worn.png", after);

  TapOn(ui->SHOP->transform().Find("TabBtn")->gameObject(), after);
  Frames(2);
  ASSERT_TRUE(ui->hackerShop->activeInHierarchy());
  const GameObject& hacker = Card(*ui, "HackerShop/Hacker0");
  const Picture hackers = Capture();
  EXPECT_EQ(Label(hacker, "Lock/Price").text, "0/2");
  EXPECT_GT(InkPixels(Label(hacker, "Lock/Price"), hackers), 0) << "videos watched of those asked";
  KeepScreenshot("shop-hacker.png", hackers);
}

// Without a pointer: Tab and Enter wear an owned skin, Enter on one the gems do not cover shows
// the notice, and the pad's A wears the plain look again.
TEST_F(ShopWindowTest, TheKeyboardAndThePadChooseAndBuy) {
  Log::SetInfoEnabled(false);
  Store("0PRO", 1);
  Store("Gems", 10);
  UiManager* ui = OpenTheShop();
  if (!ui) return;
  GameObject& owned = Card(*ui, "ProShop/Pro0");
  GameObject& dear = Card(*ui, "ProShop/Pro1");
  GameObject& plain = Card(*ui, "ProShop/Plain");

  ASSERT_TRUE(FocusWithTab(owned));
  PressKey(SDLK_RETURN);
  Frames(2);
  EXPECT_EQ(Shop::instance->selectedType, SkinFamily::Pro);
  EXPECT_TRUE(Shown(owned, "Selected"));

  ASSERT_TRUE(FocusWithTab(dear));
  const int noticesBefore = ui->NotiParent->transform().childCount();
  PressKey(SDLK_RETURN);
  Frames(2);
  ASSERT_EQ(ui->NotiParent->transform().childCount(), noticesBefore + 1);
  const Transform* notice = ui->NotiParent->transform().GetChild(noticesBefore);
  EXPECT_EQ(notice->gameObject().GetComponentInChildren<Text>(true)->text, kGemsShortNotice);
  EXPECT_TRUE(Shown(dear, "Lock"));
  EXPECT_EQ(StoredKeys::Gems.Get(SettingsOf(*ui)), 10);

  ASSERT_TRUE(FocusWithTab(plain));
  PressPad(SDL_CONTROLLER_BUTTON_A);
  Frames(2);
  EXPECT_EQ(Shop::instance->selectedType, SkinFamily::Plain);
  EXPECT_TRUE(Shown(plain, "Selected"));
  EXPECT_FALSE(Shown(owned, "Selected"));
}

}  // namespace
}  // namespace sk::desktop
