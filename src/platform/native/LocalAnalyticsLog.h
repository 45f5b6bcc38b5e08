#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/native/AnalyticsSdk.h"

namespace sk {

struct LocalAnalyticsLogDef {
  std::filesystem::path file;  // e.g. analytics.jsonl beside the saved progress
  std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
};

// The desktop's analytics: every event is one JSON line appended to a local file,
// {"time":"2026-12-25T12:33:09.250Z","event":"start_level","params":{"total_join":0}}. Nothing
// leaves the machine. The player may delete the file at any time; the next event starts it again.
// The dependency check (the folder can be made and the file opened for appending) runs on a
// worker thread of its own.
class LocalAnalyticsLog : public AnalyticsSdk {
 public:
  explicit LocalAnalyticsLog(LocalAnalyticsLogDef def);
  // Joins the check's thread.
  ~LocalAnalyticsLog() override;
  LocalAnalyticsLog(const LocalAnalyticsLog&) = delete;
  LocalAnalyticsLog& operator=(const LocalAnalyticsLog&) = delete;

  void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> done) override;
  std::shared_ptr<const AnalyticsApp> DefaultApp() const override;
  // An event that cannot be written is logged as an error and dropped.
  void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) override;

  const std::filesystem::path& file() const { return def_.file; }
  // Blocks until the check under way, if any, has ended.
  void WaitIdle();

 private:
  AnalyticsDependencyStatus Check() const;

  LocalAnalyticsLogDef def_;
  mutable std::mutex mutex_;
  std::shared_ptr<const AnalyticsApp> app_;
  std::thread checker_;
};

}  // namespace sk
