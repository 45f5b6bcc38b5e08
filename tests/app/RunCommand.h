#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace sk::test {

struct Outcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs a shell command to its end.
inline Outcome RunCommand(const std::string& command) {
  Outcome run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The built game with `arguments`.
inline Outcome RunSinkhole(const std::string& arguments) {
  return RunCommand(std::string(SINKHOLE_BINARY) + " " + arguments);
}

}  // namespace sk::test
