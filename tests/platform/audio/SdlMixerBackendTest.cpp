/*
 * Drives the SDL mixer backend with the content from the source tree, mostly on SDL's dummy driver
 * so that no sound hardware is needed. The tests cover one-shots, loops and music, then opening
 * and refusing the device, and last the probe that decides whether opening is worth trying.
 * Helpers change process-wide state, namely the SDL_AUDIODRIVER variable and the standard error
 * descriptor, and put it back afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/audio/sdl/SdlMixerBackend.h"
#include "platform/core/Log.h"

namespace sk {
namespace {

// Points SDL at an audio driver for one test and puts the old choice back.
class AudioDriverScope {
 public:
  // Copies the old value into a string first, because the pointer from getenv may not survive the
  // setenv that follows.
  explicit AudioDriverScope(const char* driver) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
    ::setenv("SDL_AUDIODRIVER", driver, 1);
  }
  // A variable that was unset before is removed again, not left behind as an empty string.
  ~AudioDriverScope() {
    if (previous_)
      ::setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
    else
      ::unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> previous_;
};

// What the process writes to its standard error while `run` runs.
template <class Run>
std::string StandardErrorOf(Run run) {
  // Flushes first so that text already buffered goes to the real standard error and is not
  // captured. Redirecting descriptor 2 itself, not just a C++ stream, also catches what C
  // libraries print.
  std::fflush(stderr);
  // The process id keeps test processes running at the same time from writing to one file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("sinkhole-stderr-" + std::to_string(::getpid()) + ".txt");
  std::FILE* capture = std::fopen(file.c_str(), "w");
  // Keeps a second handle on the real standard error, the only way back once descriptor 2 points
  // to the file.
  const int saved = ::dup(2);
  ::dup2(::fileno(capture), 2);
  run();
  // Pushes buffered output into the file before the descriptor is switched back; otherwise it
  // would land on the terminal.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(capture);
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  std::filesystem::remove(file);
  return text.str();
}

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

  // Declared before backend_, so the driver is chosen before SetUp opens the device and is
  // restored only after the backend has closed.
  AudioDriverScope driver_{"dummy"};
  std::unique_ptr<SdlMixerBackend> backend_;
};

TEST_F(SdlMixerBackendTest, OneShotsOverlapInsteadOfCuttingEachOtherOff) {
  LogCapture log;
  backend_->PlayOneShot("sfx/boss_defeated", 1.0f);
  // Follows without a pause, so the first clip is still sounding when the channels are counted.
  backend_->PlayOneShot("sfx/swallow", 0.5f);
  EXPECT_EQ(backend_->SoundingOneShots(), 2);
  backend_->PlayOneShot("sfx/swallow", 0.5f);
  EXPECT_EQ(backend_->SoundingOneShots(), 3) << "the same clip overlaps itself too";
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(SdlMixerBackendTest, AMutedLoopKeepsRunningSilentlyAndComesBackAtItsVolume) {
  // The 7 identifies the source, and later calls with it change the same loop. Volumes come back
  // on the mixer's scale of 0 to 128, so 1.0 reads as 128 and 0.5 as 64.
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
  // A source without a loop reports -1, which tells it apart from a muted loop at 0.
  EXPECT_EQ(backend_->LoopVolume(7), -1);
}

TEST_F(SdlMixerBackendTest, MusicLoopsThroughAReloadAndMutesWithoutStopping) {
  backend_->SetMusic(1, "music/theme", true, false, 1.0f);
  EXPECT_TRUE(backend_->MusicRunning());
  backend_->SetMusic(2, "music/theme", true, false, 1.0f);  // the holder of a reloaded scene
  EXPECT_EQ(backend_->music().starts, 1);
  // Source 1 is still the owner after source 2 asked for the same clip, so its mute and its later
  // stop take effect.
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
  // Five different names were refused: three one-shots, one loop and one music clip. The one-shots
  // were tried three times each and still logged once each.
  EXPECT_EQ(log.Errors().size(), 5u);
}

TEST(SdlMixerBackendOpenTest, ADriverThatCannotOpenIsReportedAndASecondBackendIsRefused) {
  {
    // Lives in its own block so the bad driver name is gone before the dummy driver is selected.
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
  // Only one backend may be open at a time, so the first must be closed before a new one can
  // succeed.
  first.backend.reset();
  EXPECT_TRUE(SdlMixerBackend::Open(ShippedContent()).backend) << "closing frees the device for the next";
}

// A folder of its own for one probe: a device folder and a runtime folder, empty until filled.
class ProbeFolder {
 public:
  // Process id plus counter gives each instance its own path, even among several in one test
  // process.
  ProbeFolder() {
    static std::atomic<int> counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("sinkhole-sound-probe-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "snd");
    std::filesystem::create_directories(root_ / "run");
    probe.deviceDir = root_ / "snd";
    probe.runtimeDir = root_ / "run";
  }
  ~ProbeFolder() { std::filesystem::remove_all(root_); }
  // The destructor deletes the folder, so a copy would remove it while the other instance still
  // used it.
  ProbeFolder(const ProbeFolder&) = delete;
  ProbeFolder& operator=(const ProbeFolder&) = delete;
  // Creates missing parent folders as well, which nested paths such as run/pulse/native need.
  void Touch(const std::filesystem::path& relative) {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "";
  }

  SoundProbe probe;

 private:
  std::filesystem::path root_;
};

TEST(SoundProbe, ADeviceOrAServerOrTheUsersDriverIsWorthOpening) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each receives its
    // folder as an argument.
    void (*set)(ProbeFolder& f);
    bool worthOpening;
  };
  const Case cases[] = {
      {"nothing", [](ProbeFolder&) {}, false},
      {"only a mixer control", [](ProbeFolder& f) { f.Touch("snd/controlC0"); }, false},
      {"a capture device only", [](ProbeFolder& f) { f.Touch("snd/pcmC0D0c"); }, false},
      {"an ALSA playback device", [](ProbeFolder& f) { f.Touch("snd/pcmC0D0p"); }, true},
      {"a PulseAudio server", [](ProbeFolder& f) { f.Touch("run/pulse/native"); }, true},
      {"a PipeWire server", [](ProbeFolder& f) { f.Touch("run/pipewire-0"); }, true},
      {"PULSE_SERVER", [](ProbeFolder& f) { f.probe.pulseServer = "tcp:localhost"; }, true},
      {"SDL_AUDIODRIVER", [](ProbeFolder& f) { f.probe.sdlDriver = "dummy"; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder per case keeps files made for one case from counting in the next.
    ProbeFolder folder;
    c.set(folder);
    // An empty answer means a device is worth opening; otherwise the text gives the reason. ALSA
    // names playback devices with a final p and capture devices with a final c, so only the former
    // counts.
    const std::string why = WhyNoSoundDevice(folder.probe);
    EXPECT_EQ(why.empty(), c.worthOpening) << why;
  }
}

// With nothing to play on, opening says so in one line and nothing reaches the terminal.
TEST(SoundProbe, WithNoDeviceOpeningIsQuietAndSaysWhyInOneLine) {
  ProbeFolder folder;
  SdlMixerBackend::Options options = ShippedContent();
  // Points the probe at empty folders, so the result does not depend on the sound setup of the
  // machine running the test.
  options.probe = folder.probe;
  SdlMixerBackend::OpenResult opened;
  EXPECT_EQ(StandardErrorOf([&] { opened = SdlMixerBackend::Open(options); }), "");
  EXPECT_EQ(opened.backend, nullptr);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check.
  EXPECT_EQ(opened.error.rfind("audio: no sound: ", 0), 0u) << opened.error;
  EXPECT_EQ(opened.error.find('\n'), std::string::npos);
}

// This machine as the player's: either the sound opens, or it fails with its one line, and
// whatever SDL and the sound libraries do on the way stays off the terminal.
TEST(SdlMixerBackend, OpeningOnThisMachineLeavesTheTerminalAlone) {
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  // Copied before the variable is removed, as the pointer may not outlive the change.
  const std::optional<std::string> previous = chosen ? std::optional<std::string>(chosen) : std::nullopt;
  ::unsetenv("SDL_AUDIODRIVER");
  SdlMixerBackend::OpenResult opened;
  const std::string printed = StandardErrorOf([&] { opened = SdlMixerBackend::Open(ShippedContent()); });
  // Closes the device before the driver variable is restored and before the check that may fail.
  opened.backend.reset();
  if (previous) ::setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
  EXPECT_EQ(printed, "") << (opened.error.empty() ? "opened" : opened.error);
}

}  // namespace
}  // namespace sk
