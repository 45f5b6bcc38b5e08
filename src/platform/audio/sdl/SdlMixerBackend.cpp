/*
 * Plays clips, source loops and one music track through SDL_mixer, whose state is global to the
 * process, hence the file-level flag that admits one backend at a time. Open starts the audio
 * subsystem, the device and the channels in that order, and the destructor undoes them in reverse.
 * The mixer channels are split by index: those below loopChannels belong to loops, as recorded in
 * loops_, and the rest serve one-shots. Both kinds get their samples from the cache behind Chunk,
 * while music is loaded anew for each start.
 */
#include "platform/audio/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/audio/sdl/SoundDeviceProbe.h"
#include "platform/core/Log.h"

namespace sk {

namespace {

// Set at the end of a successful Open and cleared at the end of the destructor, so a failed Open
// can simply be tried again.
bool gOpen = false;

int MixVolume(float volume, bool muted) {
  if (muted) return 0;
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(MIX_MAX_VOLUME) + 0.5f);
}

}  // namespace

// The deleters are defined here because the header only forward-declares the SDL_mixer types.
void SdlMixerBackend::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlMixerBackend::MusicFree::operator()(_Mix_Music* track) const { Mix_FreeMusic(track); }

SdlMixerBackend::OpenResult SdlMixerBackend::Open(const Options& options) {
  if (gOpen) return {nullptr, "audio: a mixer backend is already open"};
  // Asked to open with nothing there, SDL's ALSA driver has ALSA print its own lines first.
  if (const std::string none = WhyNoSoundDevice(options.probe ? *options.probe : ProbeOfThisMachine()); !none.empty())
    return {nullptr, "audio: no sound: " + none};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return {nullptr, std::string("audio: no sound (") + SDL_GetError() + ")"};
  if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.chunkSize) != 0) {
    std::string error = std::string("audio: cannot open the sound device (") + Mix_GetError() + ")";
    // No backend exists yet on this path, so no destructor will balance the SDL_InitSubSystem
    // above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return {nullptr, error};
  }
  Options fixed = options;
  fixed.loopChannels = std::max(0, options.loopChannels);
  // At least one channel stays outside the reserved range for one-shots: 4 loop channels with 2
  // mix channels asked for gives 5.
  fixed.mixChannels = std::max(fixed.loopChannels + 1, options.mixChannels);
  Mix_AllocateChannels(fixed.mixChannels);
  // Reserves channels 0 to loopChannels - 1, which a play request for "any channel" (-1) then
  // passes over. PlayOneShot and SetLoop both depend on this split.
  Mix_ReserveChannels(fixed.loopChannels);
  gOpen = true;
  // The constructor is private, so std::make_unique could not call it.
  return {std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(fixed)), {}};
}

SdlMixerBackend::SdlMixerBackend(const Options& options) : options_(options) {}

SdlMixerBackend::~SdlMixerBackend() {
  // Nothing may still be mixing a chunk or track when it is freed.
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  // Tracks and chunks are released while the mixer is still open, so this has to come before
  // Mix_CloseAudio. Left to the member destructors, it would happen after.
  musicTrack_.reset();
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOpen = false;
}

// Returns an empty path for a refused name. A name may hold subfolders: "ui/click" becomes
// <contentRoot>/audio/ui/click.wav.
std::filesystem::path SdlMixerBackend::ClipPath(const std::string& clip) const {
  // Clip names come from content files: keep them inside the audio folder.
  const std::filesystem::path relative(clip);
  // On Windows "C:beep" has a root name without being absolute, so both are tested.
  if (clip.empty() || relative.is_absolute() || relative.has_root_name()) return {};
  for (const auto& part : relative)
    if (part == ".." || part == ".") return {};
  return options_.contentRoot / "audio" / (clip + ".wav");
}

// The cache keeps ownership; callers get a borrowed pointer that lasts as long as the backend.
Mix_Chunk* SdlMixerBackend::Chunk(const std::string& clip) {
  if (auto found = chunks_.find(clip); found != chunks_.end()) return found->second.get();
  const std::filesystem::path path = ClipPath(clip);
  Mix_Chunk* chunk = nullptr;
  if (path.empty())
    Log::Error("audio: clip name '" + clip + "' is not a path inside the audio folder");
  else if (!(chunk = Mix_LoadWAV(path.string().c_str())))
    Log::Error("audio: cannot load '" + clip + "' from " + path.string() + " (" + Mix_GetError() + ")");
  // A failure is stored too, as a null entry, so a bad clip costs one load and one log line
  // however often it is asked for.
  chunks_.emplace(clip, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk));
  return chunk;
}

void SdlMixerBackend::PlayOneShot(const std::string& clip, float volume) {
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return;
  // The channel is known only once the clip has started, so the volume is set afterwards. It has
  // to be set each time because a channel keeps the volume of its previous sound.
  const int channel = Mix_PlayChannel(-1, chunk, 0);
  // Every channel busy: the effect is dropped rather than cutting one off.
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume, false));
}

void SdlMixerBackend::StopLoop(std::uint64_t source) {
  auto found = loops_.find(source);
  if (found == loops_.end()) return;
  Mix_HaltChannel(found->second.channel);
  loops_.erase(found);
}

// Meant to be called repeatedly with the wanted state: it starts, stops, swaps or just adjusts the
// source's loop to match.
void SdlMixerBackend::SetLoop(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) {
  auto found = loops_.find(source);
  if (!playing || clip.empty() || (found != loops_.end() && found->second.clip != clip)) {
    StopLoop(source);
    if (!playing || clip.empty()) return;
    // StopLoop erased the entry, so the old iterator is dead. Setting it to end() sends a changed
    // clip through the start path below.
    found = loops_.end();
  }
  if (found == loops_.end()) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    int channel = -1;
    // Takes the lowest channel that no entry in loops_ holds: with 0 and 2 taken, the new loop
    // gets 1.
    for (int c = 0; c < options_.loopChannels && channel < 0; ++c)
      if (std::none_of(loops_.begin(), loops_.end(), [c](const auto& l) { return l.second.channel == c; })) channel = c;
    if (channel < 0) {
      Log::Error("audio: no free loop channel for '" + clip + "' (" + std::to_string(options_.loopChannels) +
                 " reserved)");
      return;
    }
    // Set before playing, so the loop does not begin at the volume the channel had last.
    Mix_Volume(channel, MixVolume(volume, muted));
    if (Mix_PlayChannel(channel, chunk, -1) < 0) {
      Log::Error("audio: cannot play loop '" + clip + "' (" + Mix_GetError() + ")");
      return;
    }
    // Recorded only once the loop plays. After a failed start there is no entry, and the next call
    // tries again.
    loops_[source] = {channel, clip};
    return;
  }
  // Muting only turns the channel down, so that the loop keeps its place.
  Mix_Volume(found->second.channel, MixVolume(volume, muted));
}

void SdlMixerBackend::SetMusic(std::uint64_t source, const std::string& clip, bool playing, bool muted, float volume) {
  // music_ decides what has to change; this method only carries that out on the mixer.
  switch (music_.Apply(source, clip, playing, muted, volume)) {
    case MusicState::Change::None:
      return;
    case MusicState::Change::Stop:
      Mix_HaltMusic();
      musicTrack_.reset();
      return;
    case MusicState::Change::Start: {
      // The old track is halted and freed before the new one loads, so a failed load leaves
      // silence rather than the previous music.
      Mix_HaltMusic();
      musicTrack_.reset();
      const std::filesystem::path path = ClipPath(clip);
      if (path.empty()) {
        Log::Error("audio: music name '" + clip + "' is not a path inside the audio folder");
        return;
      }
      musicTrack_.reset(Mix_LoadMUS(path.string().c_str()));
      if (!musicTrack_) {
        Log::Error("audio: cannot load music '" + clip + "' from " + path.string() + " (" + Mix_GetError() + ")");
        return;
      }
      Mix_VolumeMusic(MixVolume(volume, muted));
      if (Mix_PlayMusic(musicTrack_.get(), -1) != 0)
        Log::Error(std::string("audio: cannot play music (") + Mix_GetError() + ")");
      return;
    }
    case MusicState::Change::Adjust:
      Mix_VolumeMusic(MixVolume(volume, muted));
      return;
  }
}

int SdlMixerBackend::SoundingOneShots() const {
  int count = 0;
  // Counts only above the reserved range, so loops are left out.
  for (int c = options_.loopChannels; c < options_.mixChannels; ++c) count += Mix_Playing(c) ? 1 : 0;
  return count;
}

bool SdlMixerBackend::LoopRunning(std::uint64_t source) const {
  auto found = loops_.find(source);
  return found != loops_.end() && Mix_Playing(found->second.channel);
}

int SdlMixerBackend::LoopVolume(std::uint64_t source) const {
  auto found = loops_.find(source);
  // A volume of -1 asks SDL_mixer for the current value without changing it.
  return found == loops_.end() ? -1 : Mix_Volume(found->second.channel, -1);
}

bool SdlMixerBackend::MusicRunning() const { return musicTrack_ && Mix_PlayingMusic(); }
int SdlMixerBackend::MusicVolume() const { return Mix_VolumeMusic(-1); }

}  // namespace sk
