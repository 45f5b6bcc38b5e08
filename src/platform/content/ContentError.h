#pragma once

#include <string>

namespace sk {

// Why a content file could not be loaded: the file, the JSON path inside it, what was expected.
struct ContentError {
  std::string file;
  std::string jsonPath;  // JSON pointer, "" for the whole document
  std::string expected;

  std::string Message() const {
    return file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + expected;
  }
};

}  // namespace sk
