#pragma once

#include <memory>

#include "platform/core/WorldService.h"
#include "platform/storage/SettingsStore.h"

namespace sk {

class Component;

// The world's saved settings, reachable from any component; survives scene loads because the
// world does. The front end attaches the real store; without one, a throwaway store in the
// temporary folder is used and one error line says that progress will not be kept.
class Settings final : public WorldService {
 public:
  explicit Settings(World&) {}
  void Attach(std::unique_ptr<SettingsStore> store) { store_ = std::move(store); }
  SettingsStore& store();

 private:
  std::unique_ptr<SettingsStore> store_;
};

SettingsStore& SettingsOf(const Component& component);

}  // namespace sk
