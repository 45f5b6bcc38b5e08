#include <exception>
#include <iostream>

#include "app/Runner.h"

int main(int argc, char** argv) {
  // The last net: whatever escapes is reported as an error and an exit code, never an abort.
  try {
    return sk::app::RunFromCommandLine(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "sinkhole: stopped by an unexpected error: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "sinkhole: stopped by an unexpected error\n";
  }
  return 1;
}
