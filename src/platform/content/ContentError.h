#pragma once

#include <string>
#include <vector>

namespace sk {

// Why a content file could not be loaded: the file, the JSON path inside it, what was expected.
struct ContentError {
  std::string file;
  std::string jsonPath;  // JSON pointer, "" for the whole document
  std::string expected;
  // Where `file` was included from, nearest first: "scenes/Game.json: /objects/3", ...
  std::vector<std::string> includedFrom = {};

  std::string Message() const {
    std::string out = file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + expected;
    for (std::size_t i = 0; i < includedFrom.size(); ++i)
      out += (i == 0 ? " (included from " : ", from ") + includedFrom[i];
    return includedFrom.empty() ? out : out + ")";
  }
};

}  // namespace sk
