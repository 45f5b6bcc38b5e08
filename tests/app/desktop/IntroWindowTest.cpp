#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "DesktopAppFixture.h"
#include "crowd/CrowdMember.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/IntroSlide.h"
#include "progression/NewCharacterNotice.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/LevelManager.h"

namespace sk::desktop {
namespace {

class IntroWindowTest : public DesktopAppTest {
 protected:
  void StoreStage(int stage) {
    SettingsStore::OpenResult store = SettingsStore::Open(dir_ / "settings.db", {});
    ASSERT_TRUE(store) << store.error;
    ASSERT_TRUE(StoredKeys::Level.Set(*store.store, stage));
  }
  World& world() { return app_->world(); }
};

int AllPixelsNear(const Picture& picture, const char* hex) {
  return PixelsNear(picture, {0, 0, picture.width, picture.height}, *Color::FromHex(hex));
}

// The mean column of the box's pixels near `color`.
float InkCentreX(const Picture& picture, const Box& box, Color color) {
  double sum = 0.0;
  int n = 0;
  for (int x = box.x0; x < box.x1; ++x) {
    const int column = PixelsNear(picture, {x, box.y0, x + 1, box.y1}, color);
    sum += static_cast<double>(x) * column;
    n += column;
  }
  return n ? static_cast<float>(sum / n) : -1.0f;
}

// Pixels of the box whose colour differs between the two pictures.
int Changed(const Picture& a, const Picture& b, const Box& box) {
  int changed = 0;
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) {
      const std::uint8_t *p = a.Pixel(x, y), *q = b.Pixel(x, y);
      changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
    }
  return changed;
}

// The window opens on the loading scene (its dark backdrop, yellow title and bar), and the game
// scene follows without a tap.
TEST_F(IntroWindowTest, OpensOnTheLoadingSceneWhichHandsOverToTheGame) {
  firstScene_ = 0;
  Open();
  if (!app_) return;
  ASSERT_EQ(GameManager::instance.Get(), nullptr);
  const Picture loading = Capture();
  KeepScreenshot("loading.png", loading);
  const int pixels = loading.width * loading.height;
  EXPECT_GT(AllPixelsNear(loading, "#2B2D42"), pixels / 2) << "the backdrop";
  EXPECT_GT(AllPixelsNear(loading, "#FFC83D"), pixels / 500) << "the title";
  EXPECT_GT(AllPixelsNear(loading, "#11121C") + AllPixelsNear(loading, "#5BE37D"), pixels / 200) << "the bar";
  ASSERT_NE(WaitForNewGameManager(ObjectId{}), nullptr);
}

// A returning player's start screen (a stage past the tutorials): the title slides in from the
// left and is drawn where it is.
TEST_F(IntroWindowTest, TheStartScreenSlidesIn) {
  StoreStage(4);
  Open();
  if (!app_) return;
  const UiManager* ui = UiManager::instance.Get();
  ASSERT_NE(ui, nullptr);
  const Text* title = ui->transform().Find("StartScreen/Title")->gameObject().GetComponent<Text>();
  const IntroSlide* slide = title->gameObject().GetComponent<IntroSlide>();
  ASSERT_NE(slide, nullptr);
  Frames(15);
  const Picture sliding = Capture();
  KeepScreenshot("start-intro.png", sliding);
  const float x = title->gameObject().GetComponent<RectTransform>()->anchoredPosition.x;
  EXPECT_GT(x, slide->startValue.x);
  EXPECT_LT(x, slide->endValue.x);
  Frames(90);
  const Picture settled = Capture();
  EXPECT_EQ(title->gameObject().GetComponent<RectTransform>()->anchoredPosition, slide->endValue);
  // The title's ink sits left of the centre while it comes in, centred once it has arrived.
  const Box band = OnPicture(*title, settled);
  const float centre = settled.width / 2.0f;
  EXPECT_LT(InkCentreX(sliding, band, title->color), centre - 40.0f);
  EXPECT_NEAR(InkCentreX(settled, band, title->color), centre, 20.0f);
}

// The notice's character stands in the panel, drawn in 3D over it, and dances.
TEST_F(IntroWindowTest, TheNewCharacterNoticeShowsItsCharacterDancing) {
  Open();
  if (!app_) return;
  Frames(3);
  UiManager* ui = UiManager::instance.Get();
  ASSERT_TRUE(ui && LevelManager::instance);
  const Picture before = Capture();
  ui->LevelToUnlock = {LevelManager::instance->LevelCount};
  ui->NewCharPopUP->SetActive(true);
  Frames(10);
  const NewCharacterNotice* notice = ui->NewCharPopUP->GetComponent<NewCharacterNotice>();
  ASSERT_NE(notice, nullptr);
  ASSERT_EQ(notice->CharHolder->childCount(), 1);
  const Box holder = OnPicture(*notice->CharHolder->gameObject().GetComponent<RectTransform>(), before);
  const int area = (holder.x1 - holder.x0) * (holder.y1 - holder.y0);
  ASSERT_GT(area, 0);

  const Picture first = Capture();
  KeepScreenshot("new-character.png", first);
  EXPECT_GT(InkPixels(*notice->NameTxt, first), 50) << notice->NameTxt->text;
  // The panel behind it is one flat colour: what differs from the holder's corner is the figure.
  const std::uint8_t* panel = first.Pixel(holder.x0 + 2, holder.y0 + 2);
  const Color panelColor{panel[0] / 255.0f, panel[1] / 255.0f, panel[2] / 255.0f, 1.0f};
  const int figure = area - PixelsNear(first, holder, panelColor);
  EXPECT_GT(figure, area / 50) << "a body in the holder";
  EXPECT_LT(figure, area / 2) << "a small figure, not a fill";
  Frames(20);
  EXPECT_GT(Changed(first, Capture(), holder), figure / 20) << "it moves on the spot";
}

}  // namespace
}  // namespace sk::desktop
