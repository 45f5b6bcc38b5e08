#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/native/AnalyticsSdk.h"

namespace sk {

class World;

// Reports each start of the game scene to the analytics SDK: at start it has the SDK check its
// dependencies (without waiting for the answer) and sends "start_level" with "total_join", the
// number of starts reported before this one.
class Analytics : public Behaviour {
 public:
  static constexpr std::string_view kStartEvent = "start_level";
  static constexpr std::string_view kStartParameter = "total_join";

  void Start() override;

  // The SDK's default app handle; null until the dependency check has ended Available. The check
  // answers on the SDK's thread, possibly after this component is gone.
  std::shared_ptr<const AnalyticsApp> app() const;

  // Sends "start_level" with the stored "joingame" and stores it plus 1.
  static void LogEventStartGame(World& world);

  static void Reflect(Reflector<Analytics>&) {}

 private:
  struct AppSlot {
    std::mutex mutex;
    std::shared_ptr<const AnalyticsApp> app;
  };
  std::shared_ptr<AppSlot> app_ = std::make_shared<AppSlot>();
};

}  // namespace sk
