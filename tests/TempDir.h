#pragma once

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace sk::test {

// A new folder of its own under the temporary folder (mkdtemp), removed with this object. Tests
// and benchmarks never use a fixed name there: two suites on one machine (a release and a
// sanitizer run, two checkouts) would clear each other's stores.
class TempDir {
 public:
  // `label` only makes the folder easy to recognise; anything but letters, digits, '-' and '_'
  // becomes '-'.
  explicit TempDir(std::string label = "test") {
    for (char& c : label)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '-';
    std::string pattern = (std::filesystem::temp_directory_path() / ("sinkhole-" + label + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TempDir& operator=(TempDir&&) = delete;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace sk::test
