#pragma once

#include <cstdint>
#include <vector>

#include "platform/content/ReflectorFwd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "stage/Stage.h"

namespace sk {

// The hole's level, experience, speed and size within a match. Nothing of it is stored: every
// load of the game scene starts again at row 1 of the table.
class HoleStats : public Behaviour {
 public:
  // One hole level for one stage kind. The three kinds share the record; their names stay.
  struct LevelColumn {
    float maxExp = 0.0f;
    float speed = 0.0f;
    float sizeLvl = 1.0f;
    static void Reflect(RecordReflector<LevelColumn>& r);
    bool CheckContent(ContentCheck& check) const;
  };
  using LevelNormal = LevelColumn;
  using LevelFreeze = LevelColumn;
  using LevelGold = LevelColumn;
  // One row of the level table: a column per stage kind.
  struct LevelRow {
    LevelNormal Normal;
    LevelFreeze Freeze;
    LevelGold Money;
    static void Reflect(RecordReflector<LevelRow>& r);
  };
  // The row's column for a stage kind.
  static const LevelColumn& ColumnFor(const LevelRow& row, Stage::Kind kind);

  Ref<RectTransform> CDBar;
  static inline Ref<HoleStats> instance;
  std::vector<LevelRow> level;  // row i is hole level i; row 0 is never loaded; needs at least two rows
  std::int32_t _level = 0;      // the row loaded last; starts as authored
  float maxExp = 0.0f;
  float currentExp = 0.0f;
  float speed = 0.0f;
  float sizeUp = 1.0f;
  float sizeLvl = 1.0f;
  float currentSize = 1.0f;
  float trueSize = 1.0f;
  float speedTemp = 1.0f;
  float scaleTemp = 0.0f;

  void Awake() override;
  // Loads row 1 whatever `_level` holds; experience, `_level` and the scale stay as they are.
  void Start() override;
  // Eases the experience bar and levels up at most once per frame; surplus carries over.
  void Update() override;

  // Restarts the level-up effect (child 1), plays sound 1 and loads the next row; past the last
  // row only the effect and the sound remain. Grows the hole unless the boss stage has begun.
  void LevelUp();
  void UpSizeFromLevelUp();
  // After a bought size upgrade: takes UiManager's `_upgradeSize`, grows, and stores the camera
  // lift (all of it, level-ups of this match included) under "offsetY".
  void UpSizeFromUpgrade();

  static void Reflect(Reflector<HoleStats>& r);
  bool CheckContent(ContentCheck& check) const;

 private:
  void LoadRow(std::size_t row);
  void SpawnGrowNotice();
  void GrowToCurrentSize();
};

}  // namespace sk
