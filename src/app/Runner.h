#pragma once

namespace sk::app {
// Parses the command line and runs the game; returns the process exit code.
int RunFromCommandLine(int argc, char** argv);
}  // namespace sk::app
