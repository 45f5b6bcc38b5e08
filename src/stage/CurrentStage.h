#pragma once

#include <string_view>

#include "stage/Stage.h"

namespace sk {

class Component;

// The stage being played, for every component that switches on it. One rule: the catalogue
// entry of LevelManager.dataLevel at LevelManager.LevelCount.

// Null without a LevelManager or while LevelCount lies outside the catalogue.
const Stage* CurrentStage();
// The current stage's kind; normal when there is no current stage (scenes without a catalogue).
Stage::Kind CurrentStageKind();
bool IsFreezeStage();
// A freeze or money stage: a bonus map instead of the crowd, and no boss stage after it.
bool IsBonusStage();

// The hole's level table picks its column by the stored "Level" rather than by LevelCount: the
// entry at the stored index, or the current stage while the stored value lies outside the
// catalogue. The two agree once LevelManager has picked the stage.
Stage::Kind StoredStageKind(const Component& reader);

// The kind's name as content writes it ("normal", "freeze", "money").
std::string_view StageKindName(Stage::Kind kind);

}  // namespace sk
