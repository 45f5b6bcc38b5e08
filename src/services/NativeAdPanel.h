#pragma once

#include <memory>
#include <string>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace sk {

class Image;
class NativeAd;
class Text;
struct AdLoadError;

// A panel in the game's own layout that shows a native ad: hidden (its `icon` object scaled to 0)
// from every enabling until an ad has loaded, then its icon and headline. Each enabling asks for a
// new ad; a failed load keeps the panel hidden until the next.
class NativeAdPanel : public Behaviour {
 public:
  static inline Ref<NativeAdPanel> ins;

  Ref<Image> img;        // the ad's icon
  Ref<Text> title;       // the ad's headline
  Ref<GameObject> icon;  // what is shown only while an ad is loaded
  bool isTest = false;   // ask the test unit instead of the production one
  std::string idTest;
  std::string id_android;
  std::string id_ios;  // kept for an iOS build; unused
  std::string id;      // the unit of the last request
  bool nativeAdLoaded = false;
  std::shared_ptr<NativeAd> nativeAd;

  void Awake() override;
  void OnEnable() override;

  void RequestNativeAd();

  static void Reflect(Reflector<NativeAdPanel>& r);

 private:
  void HandleNativeAdLoaded(std::shared_ptr<NativeAd> ad);
  void HandleAdFailedToLoad(const AdLoadError& error);
  void ShowIcon(bool shown);
};

}  // namespace sk
