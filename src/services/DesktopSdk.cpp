/*
 * Answers ad requests without a real SDK. CallStatic checks the method name, then either picks the
 * results at once or, under Interactive, parks the ad in pending_ until Finish or hideInter ends
 * it. Either way Send queues a job that the worker in Run delivers after the delay. The mutex
 * guards only the queue and its flags; pending_, the script position and the call history belong
 * to the main thread.
 */
#include "services/DesktopSdk.h"

#include <algorithm>
#include <array>

#include "platform/core/Log.h"

namespace Vx {
namespace {

constexpr std::array kShowMethods{std::string_view("showVideo"), std::string_view("showInter"),
                                  std::string_view("showBanner"), std::string_view("showInterVideo")};
constexpr std::array kPlainMethods{std::string_view("hideBanner"), std::string_view("hideInter"),
                                   std::string_view("showPrivacy"), std::string_view("jumpLeisureSubject")};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view method) {
  return std::find(names.begin(), names.end(), method) != names.end();
}

// What follows SHOW once the ad is over.
std::vector<AdState> Ending(bool rewarded, bool watched) {
  if (rewarded && watched) return {AdState::SUCC, AdState::CLOSE};
  return {AdState::CLOSE};
}

}  // namespace

DesktopSdk::DesktopSdk(DesktopSdkDef def) : def_(std::move(def)), worker_([this] { Run(); }) {}

DesktopSdk::~DesktopSdk() {
  {
    // Set under the mutex, so the worker cannot test its condition, miss the notification and then
    // sleep through the join.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void DesktopSdk::CallStatic(std::string_view method, std::shared_ptr<sk::NativeProxy> proxy) {
  if (!Contains(kShowMethods, method)) {
    sk::Log::Error("DesktopSdk: no method " + std::string(method) + " taking a callback");
    return;
  }
  calls_.Add(std::string(method));
  if (method == "showBanner") bannerShown_ = true;
  // A banner is never parked, so under Interactive it gets its SHOW even while another ad is
  // pending.
  if (def_.policy != DesktopSdkPolicy::Interactive || method == "showBanner") {
    Send(std::move(proxy), HeadlessAnswer(method));
    return;
  }
  if (pending_) {
    Send(std::move(proxy), {AdState::ERROR});
    return;
  }
  // The proxy is copied here and moved into pending_ below, because Finish needs it again for the
  // closing results.
  Send(proxy, {AdState::SHOW});
  pending_ = Pending{{std::string(method), method == "showVideo"}, std::move(proxy)};
}

void DesktopSdk::CallStatic(std::string_view method) {
  if (!Contains(kPlainMethods, method)) {
    sk::Log::Error("DesktopSdk: no method " + std::string(method) + " without arguments");
    return;
  }
  calls_.Add(std::string(method));
  if (method == "hideBanner") bannerShown_ = false;
  // Closes a pending interstitial or interstitial video; a rewarded video stays open until Finish.
  if (method == "hideInter" && pending_ && !pending_->request.rewarded) Finish(false);
}

std::optional<DesktopSdkRequest> DesktopSdk::PendingRequest() const {
  if (!pending_) return std::nullopt;
  return pending_->request;
}

bool DesktopSdk::Finish(bool watched) {
  if (!pending_) return false;
  Pending ended = std::move(*pending_);
  pending_.reset();
  Send(std::move(ended.proxy), Ending(ended.request.rewarded, watched));
  return true;
}

std::vector<AdState> DesktopSdk::HeadlessAnswer(std::string_view method) {
  if (def_.policy == DesktopSdkPolicy::Scripted) {
    // Each request uses up one sequence, banners included. Once the script runs out the result is
    // empty, and Send then queues nothing.
    if (nextScript_ < def_.script.size()) return def_.script[nextScript_++];
    sk::Log::Error("DesktopSdk: the script has no answer left for " + std::string(method));
    return {};
  }
  if (method == "showBanner") return {AdState::SHOW};
  std::vector<AdState> results{AdState::SHOW};
  for (AdState result : Ending(method == "showVideo", def_.policy == DesktopSdkPolicy::AlwaysReward))
    results.push_back(result);
  return results;
}

void DesktopSdk::Send(std::shared_ptr<sk::NativeProxy> proxy, std::vector<AdState> results) {
  if (!proxy || results.empty()) return;
  {
    std::lock_guard lock(mutex_);
    // Two requests at 0 and 10 ms with a delay of 50 fall due at 50 and 60, so the front job is
    // always the next one due.
    jobs_.push_back({std::chrono::steady_clock::now() + def_.delay, std::move(proxy), std::move(results)});
  }
  wake_.notify_one();
}

void DesktopSdk::WaitIdle() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: busy_ covers the job already taken off it but still being
  // delivered.
  idle_.wait(lock, [this] { return stopping_ || (jobs_.empty() && !busy_); });
}

void DesktopSdk::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) break;
    const auto due = jobs_.front().due;
    // True only when stopping; a timeout returns false and means the job is due. New jobs cannot
    // shorten this wait, as they fall due no earlier.
    if (wake_.wait_until(lock, due, [this] { return stopping_; })) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Delivered unlocked, so Send on the main thread is not held up by a proxy's work.
    lock.unlock();
    for (AdState result : job.results) job.proxy->OnResult(static_cast<std::int32_t>(result));
    // Released before busy_ clears, so once WaitIdle returns the worker no longer holds this
    // proxy.
    job.proxy.reset();
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  // Wakes anyone still waiting for results that will never come.
  idle_.notify_all();
}

}  // namespace Vx
