/*
 * Decides whether the machine is online by looking for a default route in the system's routing
 * tables. Refresh either sets a forced answer or wakes a worker, which reads both files without
 * holding the lock and then stores the result for State. One mutex guards the definition, the
 * answer and the flags that drive the worker; WaitIdle watches those flags.
 */
#include "platform/native/NetworkReachability.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace sk {

namespace {

constexpr std::uint32_t kRouteUp = 0x0001;
constexpr std::uint32_t kRouteReject = 0x0200;

std::optional<std::uint32_t> ParseHex(const std::string& text) {
  // Eight hex digits fill 32 bits; a longer text would lose its top digits in the shift.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    value <<= 4;
    if (c >= '0' && c <= '9')
      value |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      value |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      value |= static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
  }
  return value;
}

bool Usable(const std::string& device, std::optional<std::uint32_t> flags) {
  // On an interface other than lo, flags 0003 pass, while 0201 is up but also a reject route and
  // fails. Flags that did not parse fail too.
  return flags && (*flags & kRouteUp) && !(*flags & kRouteReject) && device != "lo";
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  // Nullopt means the file could not be opened; an empty file gives an empty string, so Run can
  // tell Unknown from Offline.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line names them.
bool HasDefaultRouteV4(std::string_view table) {
  std::istringstream lines{std::string(table)};
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, destination, gateway, flags, refCount, use, metric, mask;
    if (!(fields >> device >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
    // A default route has both destination and mask zero. A field that does not parse is an empty
    // optional, which never equals 0.
    if (ParseHex(destination) == 0u && ParseHex(mask) == 0u && Usable(device, ParseHex(flags))) return true;
  }
  return false;
}

// Columns: destination, its prefix length, source, its prefix length, next hop, metric, refcount,
// use, flags, device; no header.
bool HasDefaultRouteV6(std::string_view table) {
  std::istringstream lines{std::string(table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, device;
    if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >> flags >>
          device))
      continue;
    // The address has 32 digits, too many for ParseHex, so its zeros are checked as text.
    if (destination.find_first_not_of('0') == std::string::npos && destination.size() == 32 && ParseHex(prefix) == 0u &&
        Usable(device, ParseHex(flags)))
      return true;
  }
  return false;
}

NetworkReachability::~NetworkReachability() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the worker cannot miss it between testing its condition and going to
    // sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void NetworkReachability::Configure(Def def) {
  // A read still under way would otherwise store an answer from the old definition over the
  // Unknown set below.
  WaitIdle();
  std::lock_guard lock(mutex_);
  def_ = std::move(def);
  state_ = NetworkState::Unknown;
}

void NetworkReachability::Refresh() {
  std::lock_guard lock(mutex_);
  switch (def_.mode) {
    case NetworkMode::ForceOnline:
      state_ = NetworkState::Online;
      return;
    case NetworkMode::ForceOffline:
      state_ = NetworkState::Offline;
      return;
    case NetworkMode::AskSystem:
      break;
  }
  if (requested_ || busy_) return;
  requested_ = true;
  if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
  wake_.notify_one();
}

NetworkState NetworkReachability::State() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void NetworkReachability::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !requested_ && !busy_; });
}

void NetworkReachability::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) return;
    // Both flags change under one lock, so WaitIdle cannot see a gap between the request and the
    // read.
    requested_ = false;
    busy_ = true;
    const Def def = def_;
    lock.unlock();
    const std::optional<std::string> v4 = ReadFile(def.ipv4Routes);
    const std::optional<std::string> v6 = ReadFile(def.ipv6Routes);
    NetworkState answer = NetworkState::Unknown;
    // One usable route in either table is enough for Online; Offline needs at least one table that
    // could be read.
    if ((v4 && HasDefaultRouteV4(*v4)) || (v6 && HasDefaultRouteV6(*v6)))
      answer = NetworkState::Online;
    else if (v4 || v6)
      answer = NetworkState::Offline;
    lock.lock();
    busy_ = false;
    state_ = answer;
    idle_.notify_all();
  }
}

}  // namespace sk
