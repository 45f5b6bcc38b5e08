/*
 * Serves native ads from a JSON file in place of a network. LoadLocalNativeAds turns the file into
 * definitions or an error text, and LocalAdNetwork searches those definitions by unit for each
 * request. Answers go through the main-thread poster, so no handler runs inside the call that
 * asked for it. AdNetworkService falls back to the same class with an empty list.
 */
#include "platform/native/LocalAdNetwork.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sk {

namespace {

class LocalNativeAd : public NativeAd {
 public:
  explicit LocalNativeAd(LocalNativeAdDef def) : def_(std::move(def)) {}
  std::string IconImage() const override { return def_.icon; }
  std::string Headline() const override { return def_.headline; }
  bool RegisterIconImageGameObject(GameObject& object) override { return object.GetComponent<Image>() != nullptr; }
  bool RegisterHeadlineTextGameObject(GameObject& object) override { return object.GetComponent<Text>() != nullptr; }

 private:
  LocalNativeAdDef def_;
};

}  // namespace

std::string AdLoadError::ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

AdNetworkSdk& AdNetworkService::sdk() {
  if (!sdk_)
    sdk_ =
        std::make_shared<LocalAdNetwork>(world_.Service<MainThreadQueue>().Poster(), std::vector<LocalNativeAdDef>{});
  return *sdk_;
}

std::variant<std::vector<LocalNativeAdDef>, std::string> LoadLocalNativeAds(const std::filesystem::path& file) {
  // With an error_code, exists returns false instead of throwing, so a path that cannot be
  // examined also counts as having no ads.
  std::error_code error;
  // A content folder may carry no ads: every request then gets no fill.
  if (!std::filesystem::exists(file, error)) return std::vector<LocalNativeAdDef>{};
  std::ifstream in(file);
  if (!in) return file.string() + ": cannot be read";
  // With exceptions off, a syntax error gives a discarded value, which the next check turns into
  // an error text.
  const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  if (root.is_discarded()) return file.string() + ": not valid JSON";
  if (!root.is_object() || !root.contains("ads") || !root["ads"].is_array())
    return file.string() + ": /ads: expected an array of ads";
  std::vector<LocalNativeAdDef> ads;
  // The first bad entry ends the read and none of the ads are returned. An empty icon in the
  // second ad, for example, is reported at /ads/1/icon.
  for (std::size_t i = 0; i < root["ads"].size(); ++i) {
    const nlohmann::json& entry = root["ads"][i];
    const std::string where = file.string() + ": /ads/" + std::to_string(i);
    if (!entry.is_object()) return where + ": expected an object";
    LocalNativeAdDef ad;
    for (auto [key, field] : {std::pair{"unit", &ad.unit}, {"headline", &ad.headline}, {"icon", &ad.icon}}) {
      if (!entry.contains(key) || !entry[key].is_string() || entry[key].get<std::string>().empty())
        return where + "/" + key + ": expected a non-empty string";
      *field = entry[key].get<std::string>();
    }
    ads.push_back(std::move(ad));
  }
  return ads;
}

LocalAdNetwork::LocalAdNetwork(MainThreadPoster mainThread, std::vector<LocalNativeAdDef> ads)
    : mainThread_(std::move(mainThread)), ads_(std::move(ads)) {}

void LocalAdNetwork::Initialize(std::function<void()> done) {
  initialized_ = true;
  if (done) mainThread_.Post(std::move(done));
}

void LocalAdNetwork::LoadNativeAd(std::string_view unitId, std::function<void(std::shared_ptr<NativeAd>)> loaded,
                                  std::function<void(const AdLoadError&)> failed) {
  ++requests_;
  // The first ad authored for the unit wins; a later one with the same unit is not reached.
  for (const LocalNativeAdDef& ad : ads_) {
    if (ad.unit != unitId) continue;
    // The served ad holds its own copy of the definition, so it stays valid after this network is
    // gone.
    auto served = std::make_shared<LocalNativeAd>(ad);
    mainThread_.Post([loaded = std::move(loaded), served] {
      if (loaded) loaded(served);
    });
    return;
  }
  AdLoadError error{kNoFill, "No fill."};
  mainThread_.Post([failed = std::move(failed), error] {
    if (failed) failed(error);
  });
}

}  // namespace sk
