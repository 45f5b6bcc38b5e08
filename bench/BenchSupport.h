#pragma once

#include <fstream>
#include <string>

// One "<key>: <n> kB" line of /proc/self/status, in kB (0 where that is not there).
inline long ProcStatusKilobytes(const std::string& wanted) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == wanted + ":") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

// The process's resident memory in kB.
inline long ResidentKilobytes() { return ProcStatusKilobytes("VmRSS"); }
