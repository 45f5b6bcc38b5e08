#pragma once

#include <string>

namespace sk {
class World;
}

namespace sk::app {

// What the game scene picked and spawned: stage, kind, crowd counts per template, boss values.
std::string DescribeStage(World& world);

}  // namespace sk::app
