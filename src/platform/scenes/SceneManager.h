#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <optional>

#include "platform/content/ContentLibrary.h"
#include "platform/core/WorldService.h"

namespace sk {

// Progress of a background scene load, shared with whoever started it.
class AsyncSceneLoad {
 public:
  // In [0, 1]: reading and parsing the scene's files run up to 0.9, by the share of its files
  // read; the switch to the scene makes it 1.
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }

 private:
  friend class SceneManager;
  std::atomic<float> progress_{0.0f};
  std::atomic<bool> done_{false};
};

// Scenes by build index. A load replaces every object that does not survive loads with the
// scene's objects; it happens at the end of the frame in which it was asked for (or at once
// outside a frame), so no callback sees the world half-replaced.
class SceneManager final : public WorldService {
 public:
  explicit SceneManager(World& world) : world_(world) {}
  ~SceneManager() override;

  void SetContent(const ContentLibrary* library) { library_ = library; }
  int ActiveSceneIndex() const { return active_; }
  int SceneCount() const { return library_ ? library_->SceneCount() : 0; }

  void LoadScene(int buildIndex);
  // Reads and parses the scene and every file it includes on a worker thread, the progress
  // rising file by file; the main thread builds it once all is parsed.
  std::shared_ptr<const AsyncSceneLoad> LoadSceneAsync(int buildIndex);
  // Background loads parse at once on the calling thread and switch at the end of that frame,
  // as the quickest worker would: a seeded run then never depends on a thread's speed.
  void SetParseOnCallingThread(bool atOnce) { parseAtOnce_ = atOnce; }

  // The last load that failed (the front end stops with this message); cleared by a good load.
  const std::optional<ContentError>& LastError() const { return lastError_; }
  int LoadsCompleted() const { return loadsCompleted_; }
  // A load was asked for and has not finished yet (its parse may still be running).
  bool LoadInFlight() const { return pending_.has_value(); }

  void OnPhase(FramePhase phase, World& world) override;

 private:
  struct Pending {
    int buildIndex = -1;
    std::shared_ptr<AsyncSceneLoad> status;
    std::future<std::variant<ContentLibrary::ParsedScene, ContentError>> parsed;
    bool async = false;
  };

  void Finish(Pending& pending);

  World& world_;
  const ContentLibrary* library_ = nullptr;
  int active_ = -1;
  int loadsCompleted_ = 0;
  bool parseAtOnce_ = false;
  std::optional<Pending> pending_;
  std::optional<ContentError> lastError_;
};

}  // namespace sk
