/*
 * Routes the game's static ad calls to whichever bridge is installed. Shows go through Show, which
 * wraps the callback in a proxy, and the rest through Call; both do nothing but log while no
 * bridge is set. The bridge and the poster for results live in one shared record, so Install must
 * come before the first request.
 */
#include "services/Sdk.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "services/DesktopSdk.h"

namespace Vx {
namespace {

struct Installed {
  std::shared_ptr<sk::NativeBridge> jc;
  sk::MainThreadPoster mainThread;
};

Installed& Current() {
  static Installed installed;
  return installed;
}

bool Ready(std::string_view method) {
  if (Current().jc) return true;
  sk::Log::Error("Vx::Sdk: " + std::string(method) + " called before Sdk::Install; nothing is shown");
  return false;
}

}  // namespace

void Sdk::Install(std::shared_ptr<sk::NativeBridge> bridge, sk::World& world) {
  // Both parts are replaced together, so new requests never pair one install's bridge with
  // another's poster.
  Current() = {std::move(bridge), world.Service<sk::MainThreadQueue>().Poster()};
}

void Sdk::Install(sk::World& world) { Install(std::make_shared<DesktopSdk>(), world); }

void Sdk::Uninstall() { Current() = {}; }

sk::NativeBridge* Sdk::Bridge() { return Current().jc.get(); }

void Sdk::Show(std::string_view method, AdCallback callback) {
  if (!Ready(method)) return;
  auto proxy = std::make_shared<NativeCallback>(Current().mainThread);
  // The listener is set before the call, since a result may arrive on another thread at once and a
  // proxy without a listener ignores it.
  proxy->setListener(std::move(callback));
  Current().jc->CallStatic(method, std::move(proxy));
}

void Sdk::Call(std::string_view method) {
  if (Ready(method)) Current().jc->CallStatic(method);
}

void Sdk::showVideo(AdCallback callback) { Show("showVideo", std::move(callback)); }
// An empty callback leaves the proxy without a listener, so its results are dropped and not even
// logged.
void Sdk::showInter() { Show("showInter", {}); }
void Sdk::showInter(AdCallback callback) { Show("showInter", std::move(callback)); }
void Sdk::showBanner() { Show("showBanner", {}); }
void Sdk::showBanner(AdCallback callback) { Show("showBanner", std::move(callback)); }
void Sdk::hideBanner() { Call("hideBanner"); }
void Sdk::hideInter() { Call("hideInter"); }
void Sdk::showInterVideo() { Show("showInterVideo", {}); }
void Sdk::showInterVideo(AdCallback callback) { Show("showInterVideo", std::move(callback)); }
void Sdk::showPrivacy() { Call("showPrivacy"); }
void Sdk::showMoreGame() { Call("jumpLeisureSubject"); }

}  // namespace Vx
