#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/content/ContentLibrary.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/GameClock.h"
#include "platform/core/World.h"
#include "platform/native/NetworkReachability.h"
#include "services/DesktopSdk.h"

namespace sk::app {

// One running game: the world, its saved progress, the content and the scenes. Shared by the
// headless runner and the desktop front end.
class GameSession {
 public:
  struct Config {
    std::filesystem::path storePath;
    std::filesystem::path contentRoot;
    std::uint32_t seed = 1;
    int firstScene = 0;  // the loading scene, which loads the game scene in the background
    // Background loads parse on the main thread at once: headless runs stay repeatable.
    bool parseScenesAtOnce = false;
    Vx::DesktopSdkDef ads;                           // how the stand-in for the publisher's SDK answers
    NetworkMode network = NetworkMode::ForceOnline;  // the window asks the system (Runner)
    std::function<void()> beforeStoreWrite{};        // test hook, see SettingsStore::OpenOptions
    // The game's "today": a given date, else the local date when asked to follow it (the window),
    // else GameClock's fixed start, so that runs repeat whenever they run.
    std::optional<CalendarDate> today;
    bool followLocalDate = false;
  };

  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Opens the store, loads every template and the first scene; a message says why not.
  static std::variant<std::unique_ptr<GameSession>, std::string> Start(const Config& config);

  World& world() { return *world_; }
  Vx::DesktopSdk& ads() { return *ads_; }
  // Runs one frame; false once a scene load has failed (the message is in Error()).
  bool Frame(float seconds);
  std::string Error() const;

  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  // The analytics events of a store's player: JSON lines beside the saved progress.
  static std::filesystem::path AnalyticsLogPath(const std::filesystem::path& storePath);
  // The ads the desktop's stand-in for the ad network serves, under the content folder.
  static constexpr const char* kLocalAdsFile = "ads/native.json";

 private:
  GameSession() = default;

  TypeRegistry registry_;
  // Before the world: a background load still reading the content when the session ends is
  // waited for as the world goes, so the content must outlive it.
  std::unique_ptr<ContentLibrary> library_;
  std::unique_ptr<World> world_;
  std::shared_ptr<Vx::DesktopSdk> ads_;
};

}  // namespace sk::app
