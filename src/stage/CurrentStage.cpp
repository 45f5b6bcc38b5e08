#include "stage/CurrentStage.h"

#include "platform/storage/Settings.h"
#include "progression/StoredKeys.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

const Level* StageAt(const LevelManager& stages, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= stages.dataLevel.size()) return nullptr;
  return &stages.dataLevel[static_cast<std::size_t>(index)];
}

}  // namespace

const Level* CurrentStage() {
  const LevelManager* stages = LevelManager::instance.Get();
  return stages ? StageAt(*stages, stages->LevelCount) : nullptr;
}

Level::LevelType CurrentStageKind() {
  const Level* stage = CurrentStage();
  return stage ? stage->type : Level::LevelType::normal;
}

bool IsFreezeStage() { return CurrentStageKind() == Level::LevelType::freeze; }

bool IsBonusStage() { return CurrentStageKind() != Level::LevelType::normal; }

Level::LevelType StoredStageKind(const Component& reader) {
  const LevelManager* stages = LevelManager::instance.Get();
  if (!stages) return Level::LevelType::normal;
  if (const Level* stored = StageAt(*stages, StoredKeys::Level.Get(SettingsOf(reader)))) return stored->type;
  return CurrentStageKind();
}

std::string_view StageKindName(Level::LevelType kind) {
  for (const auto& [name, value] : EnumNames<Level::LevelType>::kValues)
    if (value == kind) return name;
  // Only a value cast from outside the enumeration gets here.
  return "unknown";
}

}  // namespace sk
