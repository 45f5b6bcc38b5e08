#include "app/StageReport.h"

#include "platform/core/World.h"

namespace sk::app {

std::string DescribeStage(World& world) {
  return "scene objects: " + std::to_string(world.Roots().size()) + "\n";
}

}  // namespace sk::app
