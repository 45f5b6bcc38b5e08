/*
 * Returns the attached settings store, or opens a throwaway one on the first call and keeps it for
 * later calls.
 */
#include "platform/storage/Settings.h"

#include <unistd.h>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sk {

SettingsStore& Settings::store() {
  if (store_) return *store_;
  // Process id and object address keep two running games, or two worlds in one, off the same
  // locked file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("sinkhole-unsaved-" + std::to_string(::getpid()) + "-" +
                     std::to_string(reinterpret_cast<std::uintptr_t>(this))) /
                    "settings.db";
  // A folder left by an earlier process with the same id and address would bring old values back.
  std::filesystem::remove_all(path.parent_path());
  SettingsStore::OpenResult opened =
      SettingsStore::Open(path, {.errorSink = [](std::string_view line) { Log::Error(line); }});
  Log::Error("Settings: no store attached; using " + path.string() + ", progress will not be kept");
  if (!opened) {
    Log::Error("Settings: " + opened.error);
    std::abort();
  }
  store_ = std::move(opened.store);
  return *store_;
}

SettingsStore& SettingsOf(const Component& component) { return component.world().Service<Settings>().store(); }

}  // namespace sk
