#include "services/Analytics.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/native/MainThreadQueue.h"
#include "platform/storage/Settings.h"
#include "progression/StoredKeys.h"

namespace sk {

void Analytics::Start() {
  std::shared_ptr<AnalyticsSdk> sdk = world().Service<AnalyticsService>().Shared();
  MainThreadPoster mainThread = world().Service<MainThreadQueue>().Poster();
  // The continuation may run on the SDK's thread after this component is gone: it keeps the slot
  // alive by itself, holds the SDK weakly, and hands its log line to the main thread.
  std::weak_ptr<AnalyticsSdk> weakSdk = sdk;
  sdk->CheckAndFixDependencies([slot = app_, weakSdk, mainThread](AnalyticsDependencyStatus status) {
    if (status != AnalyticsDependencyStatus::Available) {
      const std::string line =
          "Could not resolve all analytics dependencies: " + std::string(DependencyStatusName(status));
      mainThread.Post([line] { Log::Error(line); });
      return;
    }
    std::shared_ptr<AnalyticsSdk> live = weakSdk.lock();
    if (!live) return;
    std::lock_guard lock(slot->mutex);
    slot->app = live->DefaultApp();
  });
  LogEventStartGame(world());
}

std::shared_ptr<const AnalyticsApp> Analytics::app() const {
  std::lock_guard lock(app_->mutex);
  return app_->app;
}

void Analytics::LogEventStartGame(World& world) {
  SettingsStore& store = world.Service<Settings>().store();
  const int joined = StoredKeys::JoinGame.Get(store);
  world.Service<AnalyticsService>().sdk().LogEvent(kStartEvent, kStartParameter, joined);
  // The counter tops out rather than wrap; the event still went.
  if (joined < StoredKeys::kCounterMax) StoredKeys::JoinGame.Set(store, StoredKeys::JoinGame.Get(store) + 1);
}

}  // namespace sk
