#pragma once

#include <memory>
#include <string_view>

#include "platform/native/NativeBridge.h"
#include "services/NativeCallback.h"

namespace sk {
class World;
}

namespace Vx {

// The game's calls into the publisher's SDK. Each show operation hands the SDK a new
// NativeCallback and returns at once; the callback, if any, later runs on the main thread of
// the installed world, at the start of a frame, once per result the SDK sends (a repeated SUCC
// excepted, see NativeCallback). Main thread only.
// Callbacks may run after a scene load: hold scene objects by reference handle, not pointer.
class Sdk {
 public:
  static constexpr std::string_view kBridgeClass = "com.vx.mini_game.JSBridge";

  // Later requests go to `bridge` and their results to `world`'s MainThreadQueue. Replaces an
  // earlier install; requests already made keep their old route. The world may be destroyed
  // first: results that arrive afterwards are dropped.
  static void Install(std::shared_ptr<sk::NativeBridge> bridge, sk::World& world);
  // The desktop stand-in with its default settings.
  static void Install(sk::World& world);
  // Drops the bridge; until the next install every operation logs an error and shows nothing.
  static void Uninstall();
  static sk::NativeBridge* Bridge();

  static void showVideo(AdCallback callback);
  static void showInter();
  static void showInter(AdCallback callback);
  static void showBanner();
  static void showBanner(AdCallback callback);
  static void hideBanner();
  static void hideInter();
  static void showInterVideo();
  static void showInterVideo(AdCallback callback);
  static void showPrivacy();
  static void showMoreGame();

 private:
  // Parameterless shows still pass a proxy, so the native methods keep one argument form.
  static void Show(std::string_view method, AdCallback callback);
  static void Call(std::string_view method);
};

}  // namespace Vx
