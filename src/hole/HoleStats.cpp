/*
 * Turns experience into hole levels and levels into speed and size. Other code adds to currentExp;
 * Update compares it with maxExp and calls LevelUp, which loads the next table row through LoadRow
 * and, outside the arena phase, grows the hole. A bought upgrade enters through UpSizeFromUpgrade
 * and shares the same size formula, notice and scale tween. Start must have loaded row 1 before
 * experience or size is used, since maxExp, speed and sizeLvl come from the row.
 */
#include "hole/HoleStats.h"

#include <string>

#include "hole/CameraFollow.h"
#include "platform/content/Reflector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/storage/Settings.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "progression/SoundManager.h"
#include "progression/StoredKeys.h"
#include "progression/UiManager.h"
#include "stage/CurrentStage.h"
#include "stage/MatchPhase.h"
#include "stage/TemplateRegistry.h"

namespace sk {
namespace {

constexpr float kBarSeconds = 0.5f;
constexpr float kGrowSeconds = 0.5f;
constexpr float kLevelUpLift = 0.7f;
constexpr float kUpgradeLift = 0.2f;
constexpr int kLevelUpEffectChild = 1;
constexpr std::size_t kGrowNotice = 1;
// Bounds of an authored level row: far above any table that plays, low enough that the hole
// stays on the map and the bar can fill. The map is 20 by 40; the shipped rows top out at a
// speed of 4 and a size factor of 4.
constexpr float kMaxLevelExp = 1e6f;
constexpr float kMaxLevelSpeed = 100.0f;
constexpr float kMaxLevelSize = 20.0f;

}  // namespace

// Only freeze and money have columns of their own here; normal, and a value outside the enum, fall
// through to the Normal column.
const HoleStats::LevelColumn& HoleStats::ColumnFor(const LevelRow& row, Stage::Kind kind) {
  switch (kind) {
    case Stage::Kind::freeze:
      return row.Freeze;
    case Stage::Kind::money:
      return row.Money;
    case Stage::Kind::normal:
      break;
  }
  return row.Normal;
}

void HoleStats::Awake() { instance = this; }

// The index is not checked here, so callers must pass a row inside the table: Start tests for two
// rows first and LevelUp tests both ends. The speed is rebuilt from speedTemp at each load, so
// factors do not pile up: speedTemp 1.5 and a row speed of 4 give 6.
void HoleStats::LoadRow(std::size_t row) {
  const LevelColumn& c = ColumnFor(level[row], StoredStageKind(*this));
  maxExp = c.maxExp;
  sizeLvl = c.sizeLvl;
  speed = speedTemp * c.speed;
}

void HoleStats::Start() {
  if (level.size() < 2) {
    Log::Error("HoleStats on \"" + name() + "\": the level table needs at least two rows (it has " +
               std::to_string(level.size()) + "); the hole keeps its authored values");
    return;
  }
  LoadRow(1);
}

void HoleStats::Update() {
  UiManager* ui = UiManager::instance.Get();
  Image* bar = ui ? ui->filledEXP.Get() : nullptr;
  if (bar) {
    // A zero threshold (an unfinished table) must not turn the bar into NaN.
    const float to = maxExp > 0.0f ? currentExp / maxExp : 0.0f;
    const Ref<Image> barRef(bar);
    // Runs when the tween ends: a bar that reached full starts over at empty. The limit sits just
    // under 1 so that float rounding at the end of the tween still counts as full. The Ref is
    // tested first because the bar may be gone by then.
    const auto resetWhenFull = [barRef] {
      if (Image* b = barRef.Get(); b && b->fillAmount >= 0.9999f) b->SetFillAmount(0.0f);
    };
    DoFloat(
        *bar, [barRef] { return barRef->fillAmount; }, [barRef](float v) { barRef->SetFillAmount(v); }, to, kBarSeconds,
        {.onComplete = resetWhenFull});
  }
  // The table size is cast to signed so that a negative _level compares as negative. With 250
  // experience and thresholds of 100, one frame leaves 150 and the next 50. The last row can still
  // be filled once: that moves _level past the table, after which this test fails and experience
  // just accumulates.
  if (currentExp >= maxExp && _level < static_cast<std::int32_t>(level.size())) {
    if (bar) bar->SetFillAmount(0.0f);
    // Must come before LevelUp, which replaces maxExp with the next row's threshold; afterwards
    // the wrong amount would be taken off.
    currentExp -= maxExp;
    LevelUp();
  }
}

void HoleStats::LevelUp() {
  Transform& hole = transform();
  if (hole.childCount() > kLevelUpEffectChild) {
    GameObject& effect = hole.GetChild(kLevelUpEffectChild)->gameObject();
    // Activating an object that is already active would change nothing, so it is switched off
    // first to make the effect start again.
    effect.SetActive(false);
    effect.SetActive(true);
  }
  SoundManager::Play(SoundEffect::UpgradeSize);

  ++_level;
  if (_level > static_cast<std::int32_t>(level.size()) - 1) return;
  // Has to precede the cast below, where a negative level would become a huge index.
  if (_level < 0) {
    Log::Error("HoleStats on \"" + name() + "\": _level " + std::to_string(_level) +
               " is below the table; no row loaded");
    return;
  }
  LoadRow(static_cast<std::size_t>(_level));

  // In the arena phase the new row's speed and sizeLvl are loaded all the same; just the notice,
  // the scale and the camera stay untouched.
  if (CurrentMatchPhase() != MatchPhase::arena) UpSizeFromLevelUp();
}

void HoleStats::UpSizeFromLevelUp() {
  SpawnGrowNotice();
  // The size is computed from its three factors rather than multiplied onto the current scale, so
  // repeated calls cannot compound: sizeUp 1.2, sizeLvl 2 and trueSize 1 give 2.4. LevelUp has
  // already loaded the new sizeLvl at this point.
  currentSize = sizeUp * sizeLvl * trueSize;
  GrowToCurrentSize();
  if (CameraFollow* camera = CameraFollow::instance.Get()) camera->CheckScale(kLevelUpLift);
}

void HoleStats::UpSizeFromUpgrade() {
  SpawnGrowNotice();
  // Read before the size is computed, so the purchase takes effect at once; later level-ups reuse
  // the stored factor. Without a UiManager the old factor stays.
  if (const UiManager* ui = UiManager::instance.Get()) sizeUp = ui->_upgradeSize;
  currentSize = sizeUp * sizeLvl * trueSize;
  GrowToCurrentSize();
  if (CameraFollow* camera = CameraFollow::instance.Get())
    StoredKeys::OffsetY.Set(SettingsOf(*this), camera->CheckScale(kUpgradeLift));
}

void HoleStats::SpawnGrowNotice() {
  const TemplateRegistry* registry = TemplateRegistry::instance.Get();
  const GameObject* notice =
      registry && registry->UiNoti.size() > kGrowNotice ? registry->UiNoti[kGrowNotice].Get() : nullptr;
  const UiManager* ui = UiManager::instance.Get();
  GameObject* anchor = ui ? ui->_holeNoti.Get() : nullptr;
  // A missing template or anchor is logged and skips only the notice; both callers go on to grow
  // the hole.
  if (!notice || !anchor) {
    Log::Error(std::string("HoleStats: no grow notice shown: ") +
               (!notice ? "PrefabsCollector.UiNoti has no entry 1" : "UIManger._holeNoti is not set"));
    return;
  }
  world().Instantiate(*notice, &anchor->transform());
}

// Scales all three axes alike. OutBack overshoots the target briefly before settling on it, so the
// hole is momentarily larger than currentSize.
void HoleStats::GrowToCurrentSize() {
  DoScale(transform(), Vector3{currentSize, currentSize, currentSize}, kGrowSeconds, {.ease = Ease::OutBack});
}

void HoleStats::LevelColumn::Reflect(RecordReflector<LevelColumn>& r) {
  r.Field("maxExp", &LevelColumn::maxExp).Field("speed", &LevelColumn::speed).Field("sizeLvl", &LevelColumn::sizeLvl);
}

bool HoleStats::LevelColumn::CheckContent(ContentCheck& check) const {
  // A threshold of 0 levels up every frame; a speed of 0 never reaches the crowd; a size of 0
  // closes the opening.
  return check.Positive(maxExp, kMaxLevelExp, "maxExp", "experience for the level") &&
         check.Positive(speed, kMaxLevelSpeed, "speed", "a speed") &&
         check.Positive(sizeLvl, kMaxLevelSize, "sizeLvl", "a size factor");
}

void HoleStats::LevelRow::Reflect(RecordReflector<LevelRow>& r) {
  r.Field("Normal", &LevelRow::Normal).Field("Freeze", &LevelRow::Freeze).Field("Money", &LevelRow::Money);
}

void HoleStats::Reflect(Reflector<HoleStats>& r) {
  r.Field("CDBar", &HoleStats::CDBar)
      .Field("level", &HoleStats::level)
      .Field("_level", &HoleStats::_level)
      .Field("currentExp", &HoleStats::currentExp)
      .Field("sizeUp", &HoleStats::sizeUp)
      .Field("trueSize", &HoleStats::trueSize)
      .Field("speedTemp", &HoleStats::speedTemp)
      // Row 1 must be loaded before the shop's start posts the stored skin: the skin sizes the
      // hole by the row's size.
      .ExecutionOrder(-50);
}

// The checks are chained with &&, so the first one that fails ends the chain and later fields are
// not examined.
bool HoleStats::CheckContent(ContentCheck& check) const {
  return check.Expect(
             level.size() >= 2, "level",
             "a level table of at least two rows (row 0 is never loaded), got " + std::to_string(level.size())) &&
         check.Positive(speedTemp, kMaxLevelSpeed, "speedTemp", "a speed factor") &&
         check.Positive(sizeUp, kMaxLevelSize, "sizeUp", "a size factor") &&
         check.Positive(trueSize, kMaxLevelSize, "trueSize", "a size factor");
}

}  // namespace sk
