/*
 * Appends analytics events as JSON lines to a file and checks on a separate thread whether that
 * file can be written. A successful check publishes the app handle under the mutex, then reports
 * its status from the worker. LogEvent does not depend on the check: it opens the file afresh for
 * each event. The worker uses this object, so WaitIdle runs before a new check and on destruction.
 */
#include "platform/native/LocalAnalyticsLog.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace sk {

namespace {

// UTC, to the millisecond.
std::string IsoTime(std::chrono::system_clock::time_point when) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(millis / 1000);
  int rest = static_cast<int>(millis % 1000);
  // Division truncates toward zero, so times before 1970 need a borrow: -250 ms gives 0 s and
  // -250, which becomes -1 s and 750, printed as 23:59:59.750.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, rest);
  return text;
}

}  // namespace

LocalAnalyticsLog::LocalAnalyticsLog(LocalAnalyticsLogDef def) : def_(std::move(def)) {}

LocalAnalyticsLog::~LocalAnalyticsLog() { WaitIdle(); }

void LocalAnalyticsLog::WaitIdle() {
  if (!checker_.joinable()) return;
  // The check's continuation may hold the last owner of this log; then it ends here, on its own thread.
  if (checker_.get_id() == std::this_thread::get_id())
    checker_.detach();
  else
    checker_.join();
}

AnalyticsDependencyStatus LocalAnalyticsLog::Check() const {
  std::error_code error;
  const std::filesystem::path folder = def_.file.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, error);
    if (error) return AnalyticsDependencyStatus::UnavailablePermission;
  }
  if (std::filesystem::is_directory(def_.file, error)) return AnalyticsDependencyStatus::UnavailableOther;
  // Append mode creates a missing file and keeps existing lines, so the probe may leave an empty
  // file behind.
  std::ofstream probe(def_.file, std::ios::app);
  return probe ? AnalyticsDependencyStatus::Available : AnalyticsDependencyStatus::UnavailablePermission;
}

void LocalAnalyticsLog::CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> done) {
  // One check at a time; the one before has long ended by the next scene load.
  WaitIdle();
  checker_ = std::thread([this, done = std::move(done)] {
    const AnalyticsDependencyStatus status = Check();
    if (status == AnalyticsDependencyStatus::Available) {
      std::lock_guard lock(mutex_);
      if (!app_) app_ = std::make_shared<const AnalyticsApp>(AnalyticsApp{def_.file.string()});
    }
    // The lock is released by now, so `done` may call DefaultApp without deadlock.
    if (done) done(status);
  });
}

std::shared_ptr<const AnalyticsApp> LocalAnalyticsLog::DefaultApp() const {
  std::lock_guard lock(mutex_);
  return app_;
}

void LocalAnalyticsLog::LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) {
  // An ordered_json keeps the keys in the order written here; plain json would sort them.
  nlohmann::ordered_json line = {
      {"time", IsoTime(def_.now())}, {"event", std::string(name)}, {"params", {{std::string(parameter), value}}}};
  std::error_code error;
  if (const std::filesystem::path folder = def_.file.parent_path(); !folder.empty())
    std::filesystem::create_directories(folder, error);
  std::ofstream out(def_.file, std::ios::app);
  out << line.dump() << "\n";
  // Flushing first makes a failed write show in the test below rather than pass unnoticed when the
  // stream closes.
  out.flush();
  if (!out) Log::Error("Analytics: cannot write the event '" + std::string(name) + "' to " + def_.file.string());
}

}  // namespace sk
