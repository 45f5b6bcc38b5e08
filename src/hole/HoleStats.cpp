#include "hole/HoleStats.h"

namespace sk {

void HoleStats::Awake() { instance = this; }

template <class Column>
static void ReflectColumn(RecordReflector<Column>& r) {
  r.Field("maxExp", &Column::maxExp).Field("speed", &Column::speed).Field("sizeLvl", &Column::sizeLvl);
}

void HoleStats::LevelNormal::Reflect(RecordReflector<LevelNormal>& r) { ReflectColumn(r); }
void HoleStats::LevelFreeze::Reflect(RecordReflector<LevelFreeze>& r) { ReflectColumn(r); }
void HoleStats::LevelGold::Reflect(RecordReflector<LevelGold>& r) { ReflectColumn(r); }

void HoleStats::Level::Reflect(RecordReflector<Level>& r) {
  r.Field("Normal", &Level::Normal).Field("Freeze", &Level::Freeze).Field("Money", &Level::Money);
}

void HoleStats::Reflect(Reflector<HoleStats>& r) {
  r.Field("CDBar", &HoleStats::CDBar)
      .Field("level", &HoleStats::level)
      .Field("_level", &HoleStats::_level)
      .Field("currentExp", &HoleStats::currentExp)
      .Field("sizeUp", &HoleStats::sizeUp)
      .Field("trueSize", &HoleStats::trueSize)
      .Field("speedTemp", &HoleStats::speedTemp);
}

}  // namespace sk
