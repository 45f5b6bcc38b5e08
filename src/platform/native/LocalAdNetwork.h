#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/native/AdNetworkSdk.h"
#include "platform/native/MainThreadQueue.h"

namespace sk {

// An ad authored in content for the desktop stand-in, served to requests from its unit.
struct LocalNativeAdDef {
  std::string unit;
  std::string headline;
  std::string icon;  // sprite
};

// Reads content's ads file: {"ads": [{"unit": "...", "headline": "...", "icon": "sprite"}, ...]}.
// No file is no ads; the error names the file, the JSON path and what was expected.
std::variant<std::vector<LocalNativeAdDef>, std::string> LoadLocalNativeAds(const std::filesystem::path& file);

// The ad network on the desktop: no network at all. Initialisation completes and a request is
// answered at the start of the next frame, as a round trip would, from the authored ads: the
// unit's ad, or "No fill" for a unit without one. Registration accepts an icon view that has an
// Image and a headline view that has a Text.
class LocalAdNetwork : public AdNetworkSdk {
 public:
  LocalAdNetwork(MainThreadPoster mainThread, std::vector<LocalNativeAdDef> ads);

  void Initialize(std::function<void()> done) override;
  void LoadNativeAd(std::string_view unitId, std::function<void(std::shared_ptr<NativeAd>)> loaded,
                    std::function<void(const AdLoadError&)> failed) override;

  bool Initialized() const { return initialized_; }
  int Requests() const { return requests_; }

  static constexpr int kNoFill = 3;

 private:
  MainThreadPoster mainThread_;
  std::vector<LocalNativeAdDef> ads_;
  bool initialized_ = false;
  int requests_ = 0;
};

}  // namespace sk
