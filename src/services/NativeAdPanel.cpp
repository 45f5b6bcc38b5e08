/*
 * Fills a panel of the game's own layout from a native ad. Each enabling hides the panel and sends
 * a request; the answer comes back through one of two handlers, which either fill and reveal the
 * panel or leave it hidden. The ad is kept in nativeAd, and the image and text objects are
 * registered with it.
 */
#include "services/NativeAdPanel.h"

#include "platform/content/Reflector.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/native/AdNetworkSdk.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sk {

void NativeAdPanel::Reflect(Reflector<NativeAdPanel>& r) {
  r.Field("img", &NativeAdPanel::img)
      .Field("title", &NativeAdPanel::title)
      .Field("icon", &NativeAdPanel::icon)
      .Field("isTest", &NativeAdPanel::isTest)
      .Field("idTest", &NativeAdPanel::idTest)
      .Field("id_android", &NativeAdPanel::id_android)
      .Field("id_ios", &NativeAdPanel::id_ios);
}

void NativeAdPanel::Awake() { ins = this; }

void NativeAdPanel::OnEnable() {
  // Hidden before asking, so the content of an earlier ad does not show while the new request is
  // under way.
  ShowIcon(false);
  RequestNativeAd();
}

void NativeAdPanel::ShowIcon(bool shown) {
  if (GameObject* shownPart = icon.Get())
    shownPart->transform().SetLocalScale(shown ? Vector3::One() : Vector3::Zero());
}

void NativeAdPanel::RequestNativeAd() {
  id = isTest ? idTest : id_android;
  // The answer may come after a scene load: the handlers hold this panel by reference.
  Ref<NativeAdPanel> self(this);
  world().Service<AdNetworkService>().sdk().LoadNativeAd(
      id,
      [self](std::shared_ptr<NativeAd> ad) {
        // If the panel is gone by now, the ad is dropped unused.
        if (NativeAdPanel* panel = self.Get()) panel->HandleNativeAdLoaded(std::move(ad));
      },
      [self](const AdLoadError& error) {
        if (NativeAdPanel* panel = self.Get()) panel->HandleAdFailedToLoad(error);
      });
}

void NativeAdPanel::HandleAdFailedToLoad(const AdLoadError& error) {
  Log::Info("Native ad failed to load: " + error.ToString());
  ShowIcon(false);
}

void NativeAdPanel::HandleNativeAdLoaded(std::shared_ptr<NativeAd> ad) {
  Log::Info("Native ad loaded.");
  nativeAdLoaded = true;
  nativeAd = std::move(ad);
  ShowIcon(true);
  if (Image* image = img.Get()) image->sprite = nativeAd->IconImage();
  if (Text* headline = title.Get()) headline->text = nativeAd->Headline();
  // A missing image and a refused registration end in the same log line; neither hides the panel,
  // and the headline below is still tried.
  if (!img || !nativeAd->RegisterIconImageGameObject(img->gameObject())) Log::Info("native ads show fail");
  if (!title || !nativeAd->RegisterHeadlineTextGameObject(title->gameObject()))
    Log::Info("fail registar ads show fail");
}

}  // namespace sk
