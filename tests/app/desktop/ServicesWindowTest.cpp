// The outside services' panels in a real window: the no-network panel and the native ad.
#include "DesktopAppFixture.h"
#include "platform/core/Transform.h"
#include "platform/native/NetworkReachability.h"
#include "platform/ui/Text.h"
#include "progression/UiManager.h"

namespace sk::desktop {
namespace {

// Finds a Text by its path below the UiManager; null when there is no manager, no such child or no
// Text on it, so callers assert on the result before using it.
const Text* UiText(const char* path) {
  const UiManager* ui = UiManager::instance.Get();
  const Transform* found = ui ? ui->transform().Find(path) : nullptr;
  return found ? found->gameObject().GetComponent<Text>() : nullptr;
}

// In frames: at 60 a second, 70 of them last about 1.17 s.
constexpr int kOverASecond = 70;

TEST_F(DesktopAppTest, TheNoNetworkPanelIsDrawnWhileOfflineAndGoesOnceOnline) {
  network_ = NetworkMode::ForceOffline;
  Open();
  if (IsSkipped()) return;
  const Text* title = UiText("UINonetwork/Title");
  ASSERT_NE(title, nullptr);
  Frames(kOverASecond);
  // Kept as the baseline: the later count is judged against the same text's own ink, not a fixed
  // number.
  const int shownInk = InkPixels(*title, Capture());
  EXPECT_GT(shownInk, 50);

  app_->world().Service<NetworkReachability>().Configure({.mode = NetworkMode::ForceOnline});
  Frames(kOverASecond);
  EXPECT_FALSE(title->gameObject().activeInHierarchy());
  // Some ink from whatever is now behind may remain: with 200 pixels before, fewer than 50 may be
  // left.
  EXPECT_LT(InkPixels(*title, Capture()), shownInk / 4);
}

TEST_F(DesktopAppTest, TheStartScreenDrawsTheAuthoredNativeAd) {
  Open();
  if (IsSkipped()) return;
  const Text* headline = UiText("StartScreen/NativeAd/Card/Headline");
  ASSERT_NE(headline, nullptr);
  Frames(5);
  EXPECT_EQ(headline->text, "每日转盘：今天还能免费转一次！");
  EXPECT_GT(InkPixels(*headline, Capture()), 50);
}

}  // namespace
}  // namespace sk::desktop
