#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sk::fuzz {

// One file of a fuzz input: a path inside the content folder and the bytes it holds.
struct ContentFile {
  std::string path;
  std::string bytes;
};

// A fuzz input is a list of content files:
//
//   --- scenes/game/Hole.json
//   {"name": "Hole", ...}
//   --- catalogue/extra.json
//   [1, 2]
//
// Each "--- " line that starts the input or follows a newline opens a file; its bytes run up
// to the newline before the next such line. Bytes before the first one are ignored, and so is a
// file whose path could leave the content folder or is not plain.
std::vector<ContentFile> SplitContentInput(const std::uint8_t* data, std::size_t size);

// Loads the game as a launch does (every template, then the game scene with a fresh store) and
// plays a few frames. An input that brings its own scenes.json is a whole content folder, quick
// to load; any other input is written over a copy of the shipped content, so that one shipped
// file at a time can be changed inside the real game. A content error is an expected outcome
// (its message is returned; empty when the game started); a crash, a hang or a sanitizer report
// is a finding.
std::string RunContentInput(const std::uint8_t* data, std::size_t size);

}  // namespace sk::fuzz
