/*
 * Keeps the gem balance and its stored copy in step, and locks or frees the hole's movement.
 */
#include "hole/HoleStats.h"
#include "platform/storage/Settings.h"
#include "progression/StoredKeys.h"
#include "progression/UIManger.h"
#include "stage/GameManager.h"

namespace sk {

void UIManger::UpdateGems(int var) {
  _gems += var;
  StoredKeys::Gems.Set(SettingsOf(*this), _gems);
}

void UIManger::LockControl(bool isNotLocked) {
  if (GameManager* game = GameManager::instance.Get())
    if (GameObject* joystick = game->_lockJoystick.Get()) joystick->SetActive(isNotLocked);
  GameObject* hole = _holeToMagnet.Get();
  HoleStats* stats = hole ? hole->GetComponent<HoleStats>() : nullptr;
  if (!stats) return;
  if (isNotLocked) {
    stats->speed = speedTemp;
  } else {
    // Saved before zeroing because unlocking restores speedTemp. Calls must alternate: a second
    // lock in a row would save 0.
    speedTemp = stats->speed;
    stats->speed = 0.0f;
  }
}

}  // namespace sk
