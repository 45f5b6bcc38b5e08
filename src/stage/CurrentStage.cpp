/*
 * Each query looks up the LevelManager singleton at the moment of the call and reads its catalogue
 * through one bounds-checked helper. Nothing is cached, so answers follow LevelCount as soon as it
 * changes. A missing manager or an index outside the catalogue ends as a normal stage.
 */
#include "stage/CurrentStage.h"

#include "platform/storage/Settings.h"
#include "progression/StoredKeys.h"
#include "stage/LevelManager.h"

namespace sk {
namespace {

// The pointer leads into dataLevel itself, so it must not be kept across a change to that vector.
const Stage* StageAt(const LevelManager& stages, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= stages.dataLevel.size()) return nullptr;
  return &stages.dataLevel[static_cast<std::size_t>(index)];
}

}  // namespace

const Stage* CurrentStage() {
  const LevelManager* stages = LevelManager::instance.Get();
  return stages ? StageAt(*stages, stages->LevelCount) : nullptr;
}

Stage::Kind CurrentStageKind() {
  const Stage* stage = CurrentStage();
  return stage ? stage->type : Stage::Kind::normal;
}

bool IsFreezeStage() { return CurrentStageKind() == Stage::Kind::freeze; }

bool IsBonusStage() { return CurrentStageKind() != Stage::Kind::normal; }

Stage::Kind StoredStageKind(const Component& reader) {
  const LevelManager* stages = LevelManager::instance.Get();
  if (!stages) return Stage::Kind::normal;
  // With five stages, a stored 7 gives null here and the answer comes from LevelCount instead.
  if (const Stage* stored = StageAt(*stages, StoredKeys::Level.Get(SettingsOf(reader)))) return stored->type;
  return CurrentStageKind();
}

std::string_view StageKindName(Stage::Kind kind) {
  for (const auto& [name, value] : EnumNames<Stage::Kind>::kValues)
    if (value == kind) return name;
  // Only a value cast from outside the enumeration gets here.
  return "unknown";
}

}  // namespace sk
