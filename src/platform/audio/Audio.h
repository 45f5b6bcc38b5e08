#pragma once

#include <memory>

#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/WorldService.h"

namespace sk {

// The world's sound output. Starts with a recording backend; the desktop front end swaps in a
// device backend when one opens.
class Audio final : public WorldService {
 public:
  explicit Audio(World&) : backend_(std::make_unique<RecordingAudioBackend>()) {}
  AudioBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
  // The recording backend when one is in use (tests, headless), else null.
  RecordingAudioBackend* recording() { return dynamic_cast<RecordingAudioBackend*>(backend_.get()); }

 private:
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace sk
