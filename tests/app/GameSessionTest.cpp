#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include "../TempDir.h"
#include "app/GameSession.h"
#include "platform/scenes/SceneManager.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// The player may close the window while the loading scene's worker still reads the game scene:
// the session waits for it before the content it reads goes away. The game scene is padded so
// that its reading surely outlasts the first frame.
TEST(GameSession, EndsQuietlyWhileTheLoadingSceneIsStillReadingTheGame) {
  const test::TempDir dir{"session"};
  fs::copy(SINKHOLE_SOURCE_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
  {
    const fs::path scene = dir / "content/scenes/Game.json";
    std::string text;
    {
      std::ifstream in(scene);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string padding = "\"padding\": [0";
    for (int i = 0; i < 4'000'000; ++i) padding += ",0";
    text.insert(text.find('{') + 1, padding + "],");
    std::ofstream(scene) << text;
  }
  app::GameSession::Config config;
  config.storePath = dir / "settings.db";
  config.contentRoot = dir / "content";
  auto started = app::GameSession::Start(config);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<app::GameSession>>(started)) << std::get<std::string>(started);
  app::GameSession& session = *std::get<std::unique_ptr<app::GameSession>>(started);
  ASSERT_EQ(session.world().Service<SceneManager>().ActiveSceneIndex(), 0) << "the game starts in the loading scene";
  ASSERT_TRUE(session.Frame(app::GameSession::kFrameSeconds));
  ASSERT_TRUE(session.world().Service<SceneManager>().LoadInFlight()) << "the padding was read within a frame";
  started = std::string("closed");
}

}  // namespace
}  // namespace sk
