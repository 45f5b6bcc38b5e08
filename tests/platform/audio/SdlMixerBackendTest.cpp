#include "platform/audio/sdl/SdlMixerBackend.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace sk {
namespace {

// Points SDL at an audio driver for one test and puts the old choice back.
class AudioDriverScope {
 public:
  explicit AudioDriverScope(const char* driver) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
    ::setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~AudioDriverScope() {
    if (previous_) ::setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> previous_;
};

SdlMixerBackend::Options ShippedContent() {
  SdlMixerBackend::Options options;
  options.contentRoot = SINKHOLE_SOURCE_CONTENT_DIR;
  return options;
}

class SdlMixerBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = SdlMixerBackend::Open(ShippedContent());
    ASSERT_TRUE(opened.backend) << opened.error;
    backend_ = std::move(opened.backend);
  }

  AudioDriverScope driver_{"dummy"};
  std::unique_ptr<SdlMixerBackend> backend_;
};

TEST_F(SdlMixerBackendTest, OneShotsOverlapInsteadOfCuttingEachOtherOff) {
  LogCapture log;
  backend_->PlayOneShot("sfx/boss_defeated", 1.0f);
  backend_->PlayOneShot("sfx/swallow", 0.5f);
  EXPECT_EQ(backend_->SoundingOneShots(), 2);
  backend_->PlayOneShot("sfx/swallow", 0.5f);
  EXPECT_EQ(backend_->SoundingOneShots(), 3) << "the same clip overlaps itself too";
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(SdlMixerBackendTest, AMutedLoopKeepsRunningSilentlyAndComesBackAtItsVolume) {
  backend_->SetLoop(7, "sfx/tick", true, false, 1.0f);
  EXPECT_TRUE(backend_->LoopRunning(7));
  EXPECT_EQ(backend_->LoopVolume(7), 128);

  backend_->SetLoop(7, "sfx/tick", true, true, 1.0f);
  EXPECT_TRUE(backend_->LoopRunning(7));
  EXPECT_EQ(backend_->LoopVolume(7), 0);

  backend_->SetLoop(7, "sfx/tick", true, false, 0.5f);
  EXPECT_EQ(backend_->LoopVolume(7), 64);

  backend_->PlayOneShot("sfx/button", 1.0f);
  EXPECT_EQ(backend_->SoundingOneShots(), 1) << "loops keep to their reserved channels";

  backend_->SetLoop(7, "sfx/tick", false, false, 1.0f);
  EXPECT_FALSE(backend_->LoopRunning(7));
  EXPECT_EQ(backend_->LoopVolume(7), -1);
}

TEST_F(SdlMixerBackendTest, MusicLoopsThroughAReloadAndMutesWithoutStopping) {
  backend_->SetMusic(1, "music/theme", true, false, 1.0f);
  EXPECT_TRUE(backend_->MusicRunning());
  backend_->SetMusic(2, "music/theme", true, false, 1.0f);  // the holder of a reloaded scene
  EXPECT_EQ(backend_->music().starts, 1);
  backend_->SetMusic(1, "music/theme", true, true, 1.0f);
  EXPECT_TRUE(backend_->MusicRunning());
  EXPECT_EQ(backend_->MusicVolume(), 0);
  backend_->SetMusic(1, "music/theme", false, true, 1.0f);
  EXPECT_FALSE(backend_->MusicRunning());
}

TEST_F(SdlMixerBackendTest, MissingOrEscapingClipsAreLoggedOnceAndPlayNothing) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    backend_->PlayOneShot("sfx/not_made", 1.0f);
    backend_->PlayOneShot("../../etc/passwd", 1.0f);
    backend_->PlayOneShot("", 1.0f);
  }
  backend_->SetLoop(3, "/abs/tick", true, false, 1.0f);
  backend_->SetMusic(4, "music/../../secret", true, false, 1.0f);
  EXPECT_EQ(backend_->SoundingOneShots(), 0);
  EXPECT_FALSE(backend_->LoopRunning(3));
  EXPECT_FALSE(backend_->MusicRunning());
  EXPECT_EQ(log.Errors().size(), 5u);
}

TEST(SdlMixerBackendOpenTest, ADriverThatCannotOpenIsReportedAndASecondBackendIsRefused) {
  {
    AudioDriverScope driver("nonexistent");
    auto opened = SdlMixerBackend::Open(ShippedContent());
    EXPECT_FALSE(opened.backend);
    EXPECT_NE(opened.error.find("audio:"), std::string::npos) << opened.error;
  }
  AudioDriverScope driver("dummy");
  auto first = SdlMixerBackend::Open(ShippedContent());
  ASSERT_TRUE(first.backend) << first.error;
  auto second = SdlMixerBackend::Open(ShippedContent());
  EXPECT_FALSE(second.backend);
  EXPECT_NE(second.error.find("already open"), std::string::npos);
  first.backend.reset();
  EXPECT_TRUE(SdlMixerBackend::Open(ShippedContent()).backend) << "closing frees the device for the next";
}

}  // namespace
}  // namespace sk
