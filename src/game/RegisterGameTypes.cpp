#include "game/RegisterGameTypes.h"

#include "progression/UIManger.h"

#include "crowd/EnemyStats.h"
#include "crowd/RandomRunning.h"
#include "crowd/Stats.h"
#include "platform/content/TypeRegistry.h"
#include "stage/GameManager.h"
#include "stage/LevelManager.h"
#include "stage/PrefabsCollector.h"

void RegisterGameTypes(sk::TypeRegistry& registry) {
  registry.Register<sk::GameManager>("GameManager");
  registry.Register<sk::LevelManager>("LevelManager");
  registry.Register<sk::PrefabsCollector>("PrefabsCollector");
  registry.Register<sk::RandomRunning>("RandomRunning");
  registry.Register<sk::Stats>("Stats");
  registry.Register<sk::EnemyStats>("EnemyStats");
  registry.Register<sk::UIManger>("UIManger");
}
