/*
 * Passes each line through Write to one replaceable sink, which by default writes to stdout or
 * stderr. LogCapture swaps in a sink that stores copies of the lines and puts the previous one
 * back when it ends, so captures must end in reverse order of their creation.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace sk {
namespace {

void DefaultSink(LogLevel level, std::string_view line) {
  std::FILE* out = level == LogLevel::Error ? stderr : stdout;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  if (level == LogLevel::Error) std::fflush(out);
}

// Built on first use, so a line logged while other statics are still being initialised already
// finds a sink.
Log::Sink& CurrentSink() {
  static Log::Sink sink = DefaultSink;
  return sink;
}

bool& InfoEnabled() {
  static bool enabled = true;
  return enabled;
}

}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  // The filter sits before the sink, so a LogCapture gets no Info lines either while they are
  // switched off.
  if (level == LogLevel::Info && !InfoEnabled()) return;
  // An empty sink is allowed and drops the line.
  if (CurrentSink()) CurrentSink()(level, line);
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetInfoEnabled(bool enabled) { InfoEnabled() = enabled; }

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
    lines_.push_back({level, std::string(line)});
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

std::vector<std::string> LogCapture::Errors() const {
  std::vector<std::string> errors;
  for (const Line& line : lines_)
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const Line& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace sk
