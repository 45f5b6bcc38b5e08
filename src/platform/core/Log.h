#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

enum class LogLevel { Info, Error };

// The engine's log: ordinary and error lines as plain strings. Main thread only.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // Replaces where lines go (default: Info to stdout, Error to stderr); returns the previous sink.
  static Sink SetSink(Sink sink);
  // Drops ordinary lines (errors still go out); the headless runner uses it for quiet runs.
  static void SetInfoEnabled(bool enabled);
};

// Collects every line written while it lives (tests). Nests: the innermost capture wins.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  std::vector<std::string> Errors() const;
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  Log::Sink previous_;
};

}  // namespace sk
