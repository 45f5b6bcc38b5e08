/*
 * Runs scene loads as one pending request at a time, the latest replacing any earlier one. A
 * request is parsed ahead of the switch or only at the switch itself, which then swaps the world's
 * objects for the new scene's. The outcome is left in the last error, the active index and the
 * status shared with the caller.
 */
#include "platform/scenes/SceneManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {

SceneManager::~SceneManager() {
  // The worker reads through a raw library pointer, so it has to end before the manager goes; a
  // synchronous request has no valid future to wait for.
  if (pending_ && pending_->parsed.valid()) pending_->parsed.wait();
}

void SceneManager::LoadScene(int buildIndex) {
  if (!library_) {
    Log::Error("SceneManager.LoadScene: no content to load scene " + std::to_string(buildIndex) + " from");
    return;
  }
  // A second request in the same frame replaces the first, as the last word counts.
  if (pending_ && pending_->parsed.valid()) pending_->parsed.wait();
  Pending pending;
  pending.buildIndex = buildIndex;
  pending.status = std::make_shared<AsyncSceneLoad>();
  pending_ = std::move(pending);
  if (!world_.InFrame()) Finish(*pending_);
}

std::shared_ptr<const AsyncSceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
  auto status = std::make_shared<AsyncSceneLoad>();
  if (!library_) {
    Log::Error("SceneManager.LoadSceneAsync: no content to load scene " + std::to_string(buildIndex) + " from");
    return status;
  }
  if (pending_ && pending_->parsed.valid()) pending_->parsed.wait();
  Pending pending;
  pending.buildIndex = buildIndex;
  pending.status = status;
  pending.async = true;
  const ContentLibrary* library = library_;
  auto parse = [library, buildIndex, status] {
    // The share of the files known so far; a file that names more can lower that share, and
    // the bar then holds rather than going back.
    auto read = [&status](int done, int known) {
      // With 3 of 4 files read the share is 0.675; if the total then grows to 6, this gives 0.45
      // and 0.675 stays.
      const float share = 0.9f * static_cast<float>(done) / static_cast<float>(known);
      status->progress_.store(std::max(status->progress_.load(), share));
    };
    auto parsed = library->ParseScene(buildIndex, read);
    status->progress_.store(0.9f);
    return parsed;
  };
  if (parseAtOnce_) {
    std::promise<std::variant<ContentLibrary::ParsedScene, ContentError>> done;
    done.set_value(parse());
    pending.parsed = done.get_future();
  } else {
    pending.parsed = std::async(std::launch::async, std::move(parse));
  }
  pending_ = std::move(pending);
  return status;
}

void SceneManager::OnPhase(FramePhase phase, World&) {
  if (phase != FramePhase::EndFrame || !pending_) return;
  // The zero timeout only polls: an unfinished parse leaves the request pending until the next end
  // of frame.
  if (pending_->async && pending_->parsed.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  Finish(*pending_);
}

void SceneManager::Finish(Pending& pending) {
  auto parsed = pending.async ? pending.parsed.get() : library_->ParseScene(pending.buildIndex);
  std::shared_ptr<AsyncSceneLoad> status = pending.status;
  const int buildIndex = pending.buildIndex;
  // This destroys the object `pending` refers to, hence the copies above; a request made from here
  // on is not wiped by this load.
  pending_.reset();

  if (auto* error = std::get_if<ContentError>(&parsed)) {
    lastError_ = *error;
    Log::Error("Scene " + std::to_string(buildIndex) + " not loaded: " + error->Message());
    return;
  }
  // Parse errors have returned by now, so they leave the old scene's objects in place.
  world_.UnloadSceneObjects();
  if (auto error = library_->BuildScene(world_, std::get<ContentLibrary::ParsedScene>(parsed))) {
    lastError_ = *error;
    Log::Error("Scene " + std::to_string(buildIndex) + " not loaded: " + error->Message());
    return;
  }
  lastError_.reset();
  active_ = buildIndex;
  ++loadsCompleted_;
  // Progress is stored first, so a reader that sees the load done also sees 1.
  status->progress_.store(1.0f);
  status->done_.store(true);
}

}  // namespace sk
