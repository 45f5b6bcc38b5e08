/*
 * Writes the current stage as a few lines of text, read from the level manager as it stands at the
 * call. Without a level manager a single line says so, and the parts that are absent are left out
 * or named as absent.
 */
#include "app/StageReport.h"

#include <map>
#include <sstream>

#include "crowd/BossStats.h"
#include "platform/core/World.h"
#include "stage/CurrentStage.h"
#include "stage/LevelManager.h"

namespace sk::app {

std::string DescribeStage(World&) {
  std::ostringstream out;
  LevelManager* levels = LevelManager::instance.Get();
  if (!levels) return "no stage: the scene has no LevelManager\n";
  out << "stage " << levels->LevelCount << " of " << levels->dataLevel.size();
  if (const Stage* stage = CurrentStage()) out << " (" << StageKindName(stage->type) << ")";
  out << "\n";

  if (GameObject* holder = levels->Holder.Get()) {
    // The map groups children by name and sorts them, so the text does not depend on the order in
    // which they were spawned.
    std::map<std::string, int> counts;
    for (const Transform* child : holder->transform().children()) ++counts[child->name()];
    out << "holder '" << holder->name() << "': " << holder->transform().childCount() << " children";
    // Opens the bracket before the first name and turns into a comma after it, giving " (a x 2, b
    // x 1)". With no children neither bracket is printed.
    const char* separator = " (";
    for (const auto& [name, count] : counts) {
      out << separator << name << " x " << count;
      separator = ", ";
    }
    out << (counts.empty() ? "" : ")") << "\n";
  }
  if (GameObject* boss = levels->newBoss.Get()) {
    // Looks at the boss's own switch, not at whether its parents are active.
    out << "boss '" << boss->name() << "'" << (boss->activeSelf() ? "" : " (hidden)");
    if (const BossStats* stats = levels->bossStats.Get())
      out << ": hp " << stats->_maxHP << ", atk " << stats->atk << ", gold per percent " << stats->_rewardGold
          << ", gems " << stats->_rewardGem << ", kill reward " << stats->_rewardKill;
    out << "\n";
  } else {
    out << "no boss on this stage\n";
  }
  return out.str();
}

}  // namespace sk::app
