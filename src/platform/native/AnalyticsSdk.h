#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/WorldService.h"

namespace sk {

// What an analytics SDK's dependency check ends with; 0 means it can be used.
enum class AnalyticsDependencyStatus : std::int32_t {
  Available = 0,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableOther,
};
std::string_view DependencyStatusName(AnalyticsDependencyStatus status);

// The SDK's default app handle, there once its dependencies are available.
struct AnalyticsApp {
  std::string name;
};

// An analytics SDK: a dependency check and events with one integer parameter.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  // Main thread. Checks (and where it can, mends) what the SDK needs; `done` runs once, on a
  // worker thread of the SDK's, so it must not touch scene objects or the log directly.
  virtual void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> done) = 0;
  // Any thread. Null until a check has ended Available.
  virtual std::shared_ptr<const AnalyticsApp> DefaultApp() const = 0;
  // Main thread.
  virtual void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) = 0;
};

struct AnalyticsEvent {
  std::string name;
  std::string parameter;
  std::int64_t value = 0;
  friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

// Keeps events in memory and sends them nowhere; its check answers at once. What a world uses
// until a front end attaches a real SDK, and what tests read events from.
class RecordingAnalytics : public AnalyticsSdk {
 public:
  void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> done) override;
  std::shared_ptr<const AnalyticsApp> DefaultApp() const override { return app_; }
  void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) override;
  const std::vector<AnalyticsEvent>& Events() const { return events_; }

 private:
  std::shared_ptr<const AnalyticsApp> app_;
  std::vector<AnalyticsEvent> events_;
};

// The world's analytics SDK; survives scene loads with the world. Main thread.
class AnalyticsService final : public WorldService {
 public:
  explicit AnalyticsService(World&) {}
  void Attach(std::shared_ptr<AnalyticsSdk> sdk) { sdk_ = std::move(sdk); }
  // The attached SDK, else a RecordingAnalytics made on first use.
  AnalyticsSdk& sdk();
  std::shared_ptr<AnalyticsSdk> Shared();

 private:
  std::shared_ptr<AnalyticsSdk> sdk_;
};

}  // namespace sk
