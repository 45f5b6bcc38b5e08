#include "app/Runner.h"

#include "BuildInfo.h"

#include <cstdio>

namespace sk::app {
int RunFromCommandLine(int, char**) {
  std::printf("sinkhole %s\n", SINKHOLE_VERSION);
  return 0;
}
}  // namespace sk::app
