#include "app/HeadlessRunner.h"

#include "app/StageReport.h"

#include <iomanip>
#include <iostream>

namespace sk::app {

int RunHeadless(const GameSession::Config& config, int frames, std::ostream& out) {
  auto started = GameSession::Start(config);
  if (auto* error = std::get_if<std::string>(&started)) {
    std::cerr << "sinkhole: " << *error << "\n";
    return 1;
  }
  GameSession& session = *std::get<std::unique_ptr<GameSession>>(started);
  out << "seed " << config.seed << ", store " << config.storePath.string() << ", content "
      << config.contentRoot.string() << "\n";
  out << DescribeStage(session.world());

  for (int i = 0; i < frames; ++i) {
    if (!session.Frame(GameSession::kFrameSeconds)) {
      std::cerr << "sinkhole: " << session.Error() << "\n";
      return 1;
    }
  }
  out << "ran " << frames << " frames (" << std::fixed << std::setprecision(2) << session.world().time().time
      << " s of game time)\n";
  return 0;
}

}  // namespace sk::app
