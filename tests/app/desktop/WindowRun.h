// The built program in a window on a virtual X server (xvfb-run), drawn by Mesa's software
// renderer, with the sound device forced.
#pragma once

#include <cstdlib>
#include <string>

#include "../RunCommand.h"

namespace sk::test {

inline bool HaveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The program in a window of its own X server. Mesa's leak reports on exit are not ours
// (ASan only).
inline Outcome RunInWindow(const std::string& audioDriver, const std::string& arguments) {
  return RunCommand("env -u WAYLAND_DISPLAY LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=" + audioDriver +
                    " ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " + SINKHOLE_BINARY + " " +
                    arguments);
}

}  // namespace sk::test
