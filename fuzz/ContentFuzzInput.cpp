#include "fuzz/ContentFuzzInput.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/GameSession.h"
#include "platform/content/ReadContext.h"
#include "platform/core/Log.h"

namespace sk::fuzz {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFileMark = "--- ";
constexpr std::string_view kSceneList = "scenes.json";
// Frames played after the game scene starts: every Start and the first updates of the stage run,
// at a small cost beside the load itself.
constexpr int kFramesPlayed = 3;
constexpr std::size_t kLongestPath = 120;
constexpr int kDeepestPath = 5;
constexpr const char* kWorkFolderPrefix = "sinkhole-fuzz-";

// Plain relative paths only: the fuzzer must never write outside the copy it works on.
bool IsPlainRelativePath(std::string_view path) {
  if (path.empty() || path.size() > kLongestPath || path.front() == '/') return false;
  int depth = 0;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == ".." || ++depth > kDeepestPath) return false;
    for (char c : part) {
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-' || c == '.';
      if (!plain) return false;
    }
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

bool WriteWhole(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Folders of processes that ended without cleaning up (a crash ends a fuzzing process at once).
void RemoveFoldersOfEndedRuns(const fs::path& parent) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(parent, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kWorkFolderPrefix)) continue;
    const std::string pidText = name.substr(std::string_view(kWorkFolderPrefix).size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    if (error != std::errc() || end != pidText.data() + pidText.size() || pid <= 0) continue;
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
  }
}

// The folders a fuzzing process works in: a private copy of the shipped content that inputs are
// written over (put back after each run), a folder for inputs that bring a whole content folder,
// and the store.
class ScratchFolders {
 public:
  static ScratchFolders& Instance() {
    static ScratchFolders folders;
    return folders;
  }
  ~ScratchFolders() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  ScratchFolders(const ScratchFolders&) = delete;
  ScratchFolders& operator=(const ScratchFolders&) = delete;

  fs::path shippedRoot() const { return folder_ / "shipped"; }
  fs::path ownRoot() const { return folder_ / "own"; }
  fs::path storePath() const { return folder_ / "store" / "settings.db"; }

  // Writes the files under `root` (one of the two above).
  void Lay(const std::vector<ContentFile>& files, const fs::path& root) {
    for (const ContentFile& file : files) Write(file, root);
  }

  // Puts every shipped file back as it was, removes added ones, the own folder and the store.
  void Restore() {
    std::error_code ec;
    for (auto it = touched_.rbegin(); it != touched_.rend(); ++it) {
      if (it->before)
        WriteWhole(it->path, *it->before);
      else
        fs::remove(it->path, ec);
    }
    touched_.clear();
    for (auto it = createdFolders_.rbegin(); it != createdFolders_.rend(); ++it) fs::remove(*it, ec);
    createdFolders_.clear();
    fs::remove_all(ownRoot(), ec);
    fs::remove_all(storePath().parent_path(), ec);
  }

 private:
  struct Touched {
    fs::path path;
    std::optional<std::string> before;  // what it held, or nothing if the input added it
  };

  ScratchFolders() {
    const fs::path parent = fs::temp_directory_path();
    RemoveFoldersOfEndedRuns(parent);
    folder_ = parent / (kWorkFolderPrefix + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::copy(SINKHOLE_SOURCE_CONTENT_DIR, shippedRoot(), fs::copy_options::recursive);
    CompactJsonFiles();
  }

  // The shipped files are indented for people; every run parses all of them, and two thirds
  // of their bytes are spaces. The reader sees the same values either way.
  void CompactJsonFiles() {
    for (const auto& entry : fs::recursive_directory_iterator(shippedRoot())) {
      if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
      const std::optional<std::string> text = ReadWhole(entry.path());
      const Json value = Json::parse(text.value_or(""), nullptr, false);
      if (!value.is_discarded()) WriteWhole(entry.path(), value.dump());
    }
  }

  void Write(const ContentFile& file, const fs::path& root) {
    std::error_code ec;
    fs::path target = root;
    fs::create_directories(root, ec);
    const fs::path relative(file.path);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
      target /= *part;
      if (std::next(part) == relative.end()) break;
      if (fs::is_directory(target, ec)) continue;
      if (fs::exists(target, ec) || !fs::create_directory(target, ec)) return;
      createdFolders_.push_back(target);
    }
    if (fs::is_directory(target, ec)) return;
    const bool seen = std::any_of(touched_.begin(), touched_.end(), [&](const Touched& t) { return t.path == target; });
    if (!seen) touched_.push_back({target, fs::is_regular_file(target, ec) ? ReadWhole(target) : std::nullopt});
    WriteWhole(target, file.bytes);
  }

  fs::path folder_;
  std::vector<Touched> touched_;
  std::vector<fs::path> createdFolders_;
};

// Keeps the game's log off the terminal while an input runs: thousands of runs a minute.
class QuietLog {
 public:
  QuietLog() : previous_(Log::SetSink([](LogLevel, std::string_view) {})) {}
  ~QuietLog() { Log::SetSink(std::move(previous_)); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  Log::Sink previous_;
};

}  // namespace

std::vector<ContentFile> SplitContentInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<ContentFile> files;
  // Marks are found at the start or after a newline; the newline belongs to neither file.
  auto nextMark = [&](std::size_t from) {
    if (from == 0 && input.starts_with(kFileMark)) return std::size_t{0};
    const std::size_t at = input.find(std::string("\n") + std::string(kFileMark), from == 0 ? 0 : from - 1);
    return at == std::string_view::npos ? input.size() : at + 1;
  };
  std::size_t mark = nextMark(0);
  while (mark < input.size()) {
    const std::size_t pathStart = mark + kFileMark.size();
    const std::size_t lineEnd = std::min(input.find('\n', pathStart), input.size());
    const std::size_t bytesStart = std::min(lineEnd + 1, input.size());
    const std::size_t next = nextMark(bytesStart);
    const std::size_t bytesEnd = next < input.size() ? std::max(bytesStart, next - 1) : input.size();
    const std::string_view path = input.substr(pathStart, lineEnd - pathStart);
    if (IsPlainRelativePath(path))
      files.push_back({std::string(path), std::string(input.substr(bytesStart, bytesEnd - bytesStart))});
    mark = next;
  }
  return files;
}

std::string RunContentInput(const std::uint8_t* data, std::size_t size) {
  ScratchFolders& scratch = ScratchFolders::Instance();
  const std::vector<ContentFile> files = SplitContentInput(data, size);
  const bool ownFolder =
      std::any_of(files.begin(), files.end(), [](const ContentFile& file) { return file.path == kSceneList; });
  const fs::path root = ownFolder ? scratch.ownRoot() : scratch.shippedRoot();
  scratch.Lay(files, root);
  std::string outcome;
  {
    QuietLog quiet;
    app::GameSession::Config config;
    config.storePath = scratch.storePath();
    config.contentRoot = root;
    config.firstScene = 1;  // the game scene is what the inputs change
    auto started = app::GameSession::Start(config);
    if (auto* error = std::get_if<std::string>(&started)) {
      outcome = *error;
    } else {
      app::GameSession& session = *std::get<std::unique_ptr<app::GameSession>>(started);
      for (int frame = 0; frame < kFramesPlayed && outcome.empty(); ++frame)
        if (!session.Frame(app::GameSession::kFrameSeconds)) outcome = session.Error();
    }
  }
  scratch.Restore();
  return outcome;
}

}  // namespace sk::fuzz
