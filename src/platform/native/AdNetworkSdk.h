#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/WorldService.h"

namespace sk {

class GameObject;

// One native ad as the ad network delivers it: parts the game lays out in its own panel.
class NativeAd {
 public:
  virtual ~NativeAd() = default;
  virtual std::string IconImage() const = 0;  // a sprite the front end can draw
  virtual std::string Headline() const = 0;
  // Tells the network which scene object shows the part, for its click and view tracking; false
  // when it refuses (the object cannot show that part).
  virtual bool RegisterIconImageGameObject(GameObject& object) = 0;
  virtual bool RegisterHeadlineTextGameObject(GameObject& object) = 0;
};

struct AdLoadError {
  int code = 0;
  std::string message;
  std::string ToString() const;  // "Code: 3, Message: No fill."
};

// An ad network's SDK as the game uses it: initialisation and native ads. Main thread only; every
// handler runs on the main thread, later than the call that asked for it.
class AdNetworkSdk {
 public:
  virtual ~AdNetworkSdk() = default;
  virtual void Initialize(std::function<void()> done) = 0;
  // One request from the ad unit `unitId`; exactly one of the handlers runs.
  virtual void LoadNativeAd(std::string_view unitId, std::function<void(std::shared_ptr<NativeAd>)> loaded,
                            std::function<void(const AdLoadError&)> failed) = 0;
};

// The world's ad network; survives scene loads with the world. Main thread. Without one attached,
// a LocalAdNetwork with no ads answers every request with no fill.
class AdNetworkService final : public WorldService {
 public:
  explicit AdNetworkService(World& world) : world_(world) {}
  void Attach(std::shared_ptr<AdNetworkSdk> sdk) { sdk_ = std::move(sdk); }
  AdNetworkSdk& sdk();

 private:
  World& world_;
  std::shared_ptr<AdNetworkSdk> sdk_;
};

}  // namespace sk
