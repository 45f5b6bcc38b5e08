/*
 * Builds a running game from a Config and then drives it one frame at a time. Start works in a
 * fixed order: random seed and type registry, saved progress, world services, content templates,
 * and last the first scene, which needs the others in place. A failing step returns its message
 * instead of a session, and the half-built session is destroyed on the way out. Later scene
 * failures show up through the scene manager's last error, which Frame and Error both read.
 */
#include "app/GameSession.h"

#include "game/RegisterGameTypes.h"
#include "platform/EngineTypes.h"
#include "platform/core/GameClock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/native/AnalyticsSdk.h"
#include "platform/native/LocalAdNetwork.h"
#include "platform/native/LocalAnalyticsLog.h"
#include "platform/native/MainThreadQueue.h"
#include "platform/scenes/SceneManager.h"
#include "platform/storage/Settings.h"
#include "services/Sdk.h"

namespace sk::app {

std::variant<std::unique_ptr<GameSession>, std::string> GameSession::Start(const Config& config) {
  std::unique_ptr<GameSession> session(new GameSession());
  // Seeded before the world exists, so that random draws made while loading already follow the
  // seed.
  Random::Seed(config.seed);
  RegisterEngineTypes(session->registry_);
  RegisterGameTypes(session->registry_);

  SettingsStore::OpenResult store = SettingsStore::Open(
      config.storePath,
      {.errorSink = [](std::string_view line) { Log::Error(line); }, .beforeWrite = config.beforeStoreWrite});
  if (!store) return "cannot open the saved progress at " + config.storePath.string() + ": " + store.error;

  session->world_ = std::make_unique<World>();
  World& world = *session->world_;
  world.Service<Settings>().Attach(std::move(store.store));
  // A given date wins over following the local one; with neither, the clock is left as it starts.
  if (config.today)
    world.Service<GameClock>().Set(*config.today);
  else if (config.followLocalDate)
    world.Service<GameClock>().FollowLocalDate();

  session->ads_ = std::make_shared<Vx::DesktopSdk>(config.ads);
  Vx::Sdk::Install(session->ads_, world);
  world.Service<NetworkReachability>().Configure({.mode = config.network});
  world.Service<AnalyticsService>().Attach(
      std::make_shared<LocalAnalyticsLog>(LocalAnalyticsLogDef{.file = AnalyticsLogPath(config.storePath)}));
  auto nativeAds = LoadLocalNativeAds(config.contentRoot / kLocalAdsFile);
  if (auto* error = std::get_if<std::string>(&nativeAds)) return *error;
  world.Service<AdNetworkService>().Attach(std::make_shared<LocalAdNetwork>(
      world.Service<MainThreadQueue>().Poster(), std::move(std::get<std::vector<LocalNativeAdDef>>(nativeAds))));

  session->library_ = std::make_unique<ContentLibrary>(session->registry_, config.contentRoot);
  if (auto error = session->library_->LoadTemplates(world)) return error->Message();
  SceneManager& scenes = world.Service<SceneManager>();
  // The content source and the parsing mode have to be set before LoadScene, which depends on
  // them.
  scenes.SetContent(session->library_.get());
  scenes.SetParseOnCallingThread(config.parseScenesAtOnce);
  scenes.LoadScene(config.firstScene);
  if (scenes.LastError()) return scenes.LastError()->Message();
  return session;
}

// Uninstalls only its own bridge, so one installed since by another session stays in place.
GameSession::~GameSession() {
  // Results still on their way must not reach a world that is gone.
  if (Vx::Sdk::Bridge() == ads_.get()) Vx::Sdk::Uninstall();
}

// Replaces the file name and keeps the folder: "saves/a.db" gives "saves/analytics.jsonl", so
// stores in one folder share a log.
std::filesystem::path GameSession::AnalyticsLogPath(const std::filesystem::path& storePath) {
  return storePath.parent_path() / "analytics.jsonl";
}

bool GameSession::Frame(float seconds) {
  world_->Frame(seconds);
  return !world_->Service<SceneManager>().LastError().has_value();
}

std::string GameSession::Error() const {
  const auto& error = world_->Service<SceneManager>().LastError();
  return error ? error->Message() : "";
}

}  // namespace sk::app
