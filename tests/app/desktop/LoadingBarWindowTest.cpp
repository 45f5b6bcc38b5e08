#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "DesktopAppFixture.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "stage/Loading.h"

namespace sk::desktop {
namespace {

namespace fs = std::filesystem;

class LoadingBarWindowTest : public DesktopAppTest {
 protected:
  World& world() { return app_->world(); }
};

// The share of the bar's box drawn in the bar's colour.
float DrawnFill(const Image& bar, const Picture& picture) {
  const Box box = OnPicture(*bar.gameObject().GetComponent<RectTransform>(), picture);
  const int area = (box.x1 - box.x0) * (box.y1 - box.y0);
  return area > 0 ? static_cast<float>(PixelsNear(picture, box, bar.color)) / static_cast<float>(area) : 0.0f;
}

// A game whose scene files each take a while to read (padded with blank space, which is still
// the same content): the loading bar on screen fills piece by piece while they are read, never
// going back, instead of sitting empty until the game scene appears.
TEST_F(LoadingBarWindowTest, FillsOnScreenAsTheGameIsRead) {
  contentRoot_ = dir_ / "content";
  fs::copy(SINKHOLE_SOURCE_CONTENT_DIR, contentRoot_, fs::copy_options::recursive);
  for (const auto& entry : fs::recursive_directory_iterator(contentRoot_ / "scenes/game")) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string text;
    {
      std::ifstream in(entry.path());
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(entry.path()) << std::string(8'000'000, ' ') << text;
  }
  firstScene_ = 0;
  Open();
  if (!app_) return;
  const Loading* loading = world().FindObjectOfType<Loading>();
  ASSERT_NE(loading, nullptr);
  const Image* bar = loading->LoadingBar.Get();
  ASSERT_NE(bar, nullptr);
  std::vector<float> fills;
  // Pictures of the loading scene until the game scene comes in: the bar is gone with it.
  for (int frame = 0; frame < 5000; ++frame) {
    const Picture picture = Capture();
    if (HasFatalFailure()) return;
    if (world().Service<SceneManager>().ActiveSceneIndex() != 0) break;
    fills.push_back(DrawnFill(*bar, picture));
    if (fills.back() > 0.4f && fills.back() < 0.6f) KeepScreenshot("loading-bar.png", picture);
  }
  ASSERT_FALSE(fills.empty()) << "the game was read before the loading scene was drawn";
  for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i] + 0.02f, fills[i - 1]) << "picture " << i;
  std::set<int> partly;  // in hundredths, strictly between empty and full
  for (float fill : fills)
    if (fill > 0.02f && fill < 0.95f) partly.insert(static_cast<int>(fill * 100.0f));
  EXPECT_GE(partly.size(), 3u) << "the bar was not seen filling: first " << fills.front() << ", last " << fills.back();
}

}  // namespace
}  // namespace sk::desktop
