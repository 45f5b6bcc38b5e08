#pragma once

#include "platform/content/Reflector.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <vector>

namespace sk {

// The hole's level, experience, speed and size within a match.
class HoleStats : public Behaviour {
 public:
  struct LevelNormal {
    float maxExp = 0.0f;
    float speed = 0.0f;
    float sizeLvl = 1.0f;
    static void Reflect(RecordReflector<LevelNormal>& r);
  };
  struct LevelFreeze {
    float maxExp = 0.0f;
    float speed = 0.0f;
    float sizeLvl = 1.0f;
    static void Reflect(RecordReflector<LevelFreeze>& r);
  };
  struct LevelGold {
    float maxExp = 0.0f;
    float speed = 0.0f;
    float sizeLvl = 1.0f;
    static void Reflect(RecordReflector<LevelGold>& r);
  };
  // One row of the level table: a column per stage kind.
  struct Level {
    LevelNormal Normal;
    LevelFreeze Freeze;
    LevelGold Money;
    static void Reflect(RecordReflector<Level>& r);
  };

  Ref<RectTransform> CDBar;
  static inline Ref<HoleStats> instance;
  std::vector<Level> level;  // row i is hole level i; row 0 is never loaded
  std::int32_t _level = 0;
  float maxExp = 0.0f;
  float currentExp = 0.0f;
  float speed = 0.0f;
  float sizeUp = 1.0f;
  float sizeLvl = 1.0f;
  float currentSize = 1.0f;
  float trueSize = 1.0f;
  float speedTemp = 1.0f;
  float scaleTemp = 0.0f;
  float camDisOrin = 0.0f;
  float CamDIs = 0.0f;

  void Awake() override;

  static void Reflect(Reflector<HoleStats>& r);
};

}  // namespace sk
