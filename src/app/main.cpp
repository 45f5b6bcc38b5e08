#include "app/Runner.h"

int main(int argc, char** argv) { return sk::app::RunFromCommandLine(argc, argv); }
