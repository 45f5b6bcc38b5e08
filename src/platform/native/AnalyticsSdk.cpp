/*
 * Gives a world analytics to call before a front end attaches its own: the first request makes an
 * in-memory recorder, which later requests share until Attach replaces it.
 */
#include "platform/native/AnalyticsSdk.h"

namespace sk {

std::string_view DependencyStatusName(AnalyticsDependencyStatus status) {
  switch (status) {
    case AnalyticsDependencyStatus::Available:
      return "Available";
    case AnalyticsDependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case AnalyticsDependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case AnalyticsDependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "UnavailableOther";
}

void RecordingAnalytics::CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> done) {
  // A repeated check keeps the first handle.
  if (!app_) app_ = std::make_shared<const AnalyticsApp>(AnalyticsApp{"recording"});
  if (done) done(AnalyticsDependencyStatus::Available);
}

void RecordingAnalytics::LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) {
  events_.push_back({std::string(name), std::string(parameter), value});
}

AnalyticsSdk& AnalyticsService::sdk() { return *Shared(); }

std::shared_ptr<AnalyticsSdk> AnalyticsService::Shared() {
  if (!sdk_) sdk_ = std::make_shared<RecordingAnalytics>();
  return sdk_;
}

}  // namespace sk
