#include "engine/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>  // Required for: std::clamp
#include <chrono>     // Required for: std::chrono::steady_clock
#include <cmath>      // Required for: std::lround
#include <cstring>    // Required for: std::memcmp

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl/sound_decoder.h"

namespace eng::sdl {

namespace {

constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 1024;

// Mixer volume (0..128) of a 0..1 volume.
int mixerVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Starts the audio subsystem and opens the mixer on the driver SDL picks now.
bool openMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    // The mixer marks a paused channel with the tick count of the pause, so a pause in SDL's
    // very first millisecond (tick 0) would not pause at all. Let that millisecond pass.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    return true;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

SdlAudio::SdlAudio(bool mute, size_t aheadBytes) : mute_(mute), aheadBytes_(aheadBytes) {
  if (!mute_) open_ = openDevice();
}

SdlAudio::~SdlAudio() { end(); }

bool SdlAudio::openDevice() {
  if (!openMixer()) {
    const std::string why = SDL_GetError();
    // No sound card (a server, a container): mix into SDL's dummy driver so clips still start,
    // play for their length and end.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool ok = openMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
      logWarning("no audio device (%s); running silent", why.c_str());
      return false;
    }
    logf(LogLevel::kInfo, "no audio device (%s); mixing on the dummy driver", why.c_str());
  }
  Mix_Init(MIX_INIT_MP3);
  Mix_AllocateChannels(kFirstChannels);
  channelIds_.assign(kFirstChannels, 0);
  channelGains_.assign(kFirstChannels, 1);
  Mix_VolumeMusic(mixerVolume(musicVolume_));
  MixerFormat format;
  if (aheadBytes_ > 0 && Mix_QuerySpec(&format.frequency, &format.format, &format.channels) != 0)
    ahead_ = std::make_unique<SoundDecoder>(format, aheadBytes_);
  return true;
}

void SdlAudio::expectEffects(const std::vector<std::string>& files) {
  if (!open_) return;
  std::unordered_set<std::string> wanted(files.begin(), files.end());
  // Clips kept since they played go once they are silent (a clip still playing goes at a later
  // call); a file that failed stays marked, so it is still said to be bad only once.
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    if (it->second && !wanted.count(it->first) && !chunkPlaying(it->second)) {
      Mix_FreeChunk(it->second);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
  if (ahead_) {
    for (const std::string& file : expected_)
      if (!wanted.count(file)) ahead_->drop(file);
    for (const std::string& file : files)
      if (!chunks_.count(file)) ahead_->request(file);
  }
  expected_ = std::move(wanted);
}

void SdlAudio::waitForSoundsAhead() {
  if (ahead_) ahead_->waitIdle();
}

bool SdlAudio::decodedAhead(const std::string& file) const {
  return ahead_ && ahead_->hasDecoded(file);
}

bool SdlAudio::holds(const std::string& file) const {
  auto it = chunks_.find(file);
  return (it != chunks_.end() && it->second) || decodedAhead(file);
}

size_t SdlAudio::soundBytes() const {
  size_t n = ahead_ ? ahead_->bytesDecoded() : 0;
  for (const auto& [file, c] : chunks_) n += chunkBytes(c);
  return n;
}

void SdlAudio::end() {
  if (ended_) return;
  ended_ = true;
  if (!open_) return;
  ahead_.reset();  // its thread stops; what it decoded and no one played goes
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  chunks_.clear();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
  musicBytes_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  logDebug("audio closed");
}

bool SdlAudio::readAsset(const std::string& file, std::vector<char>& bytes, std::string* why) {
  // NOTE: not an ifstream: reading a folder through one throws.
  if (!readWholeFile(assetPath(file), bytes, why, kLargestSoundFile)) return false;
  if (bytes.empty()) {
    *why = "the file is empty";
    return false;
  }
  if (bytes.size() < 4 ||
      (std::memcmp(bytes.data(), "RIFF", 4) != 0 && std::memcmp(bytes.data(), "WAVE", 4) != 0))
    return true;
  // SDL's WAV reader allocates what the file claims before it reads: the claims are checked
  // against the file first.
  std::vector<char> fixed;
  std::string cut;
  switch (checkWavLengths(bytes, &fixed, &cut)) {
    case WavLengths::kFit:
      return true;
    case WavLengths::kCutShort:
      logWarning("sound \"%s\" is cut short (%s); playing what there is", file.c_str(),
                 cut.c_str());
      bytes = std::move(fixed);
      return true;
    case WavLengths::kDamaged:
      *why = cut;
      return false;
  }
  return false;
}

// --- music --------------------------------------------------------------------------------------

void SdlAudio::playMusic(const std::string& file, bool loop) {
  if (!open_ || badMusic_.count(file)) return;
  // The music streams from its file; it is not an effect to keep decoded.
  if (ahead_) ahead_->forget(file);
  if (!music_ || file != musicFile_) {
    std::vector<char> bytes;
    std::string why;
    if (!readAsset(file, bytes, &why)) {
      logWarning("music \"%s\" cannot be used (%s); playing none", file.c_str(), why.c_str());
      badMusic_[file] = true;
      return;
    }
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicFile_.clear();
    // NOTE: the track streams from these bytes, so they live as long as the track.
    musicBytes_ = std::move(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    music_ = Mix_LoadMUS_RW(rw, 1);
    if (!music_) {
      logWarning("music \"%s\" could not be decoded (%s); playing none", file.c_str(),
                 Mix_GetError());
      musicBytes_.clear();
      badMusic_[file] = true;
      return;
    }
    musicFile_ = file;
  }
  Mix_PlayMusic(music_, loop ? -1 : 1);
}

void SdlAudio::pauseMusic() {
  if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
  if (open_) Mix_ResumeMusic();
}

void SdlAudio::setMusicVolume(float v) {
  musicVolume_ = v;
  if (open_) Mix_VolumeMusic(mixerVolume(v));
}

bool SdlAudio::musicPlaying() const { return open_ && Mix_PlayingMusic(); }

bool SdlAudio::musicPaused() const { return open_ && Mix_PausedMusic(); }

// --- effects ------------------------------------------------------------------------------------

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
  if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
  Mix_Chunk* c = ahead_ ? ahead_->take(file) : nullptr;
  if (c) {
    chunks_[file] = c;
    return c;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<char> bytes;
  std::string why;
  if (!readAsset(file, bytes, &why)) {
    logWarning("sound \"%s\" cannot be used (%s); playing nothing for it", file.c_str(),
               why.c_str());
  } else {
    // Decoded at once, so the bytes can go afterwards; the content picks the decoder.
    c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!c)
      logWarning("sound \"%s\" could not be decoded (%s); playing nothing for it", file.c_str(),
                 Mix_GetError());
  }
  if (c && ahead_)
    logDebug("sound \"%s\" was not decoded ahead (%s): %.1f ms", file.c_str(),
             expected_.count(file) ? "expected" : "not expected",
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count());
  chunks_[file] = c;
  return c;
}

int SdlAudio::freeChannel() {
  const int n = channelCount();
  for (int ch = 0; ch < n; ++ch)
    if (!Mix_Playing(ch)) return ch;
  if (n >= kMostChannels) return -1;
  // Every voice is busy: add channels rather than cut one off.
  const int grown = Mix_AllocateChannels(std::min(n * 2, kMostChannels));
  channelIds_.resize(grown, 0);
  channelGains_.resize(grown, 1);
  return grown > n ? n : -1;
}

bool SdlAudio::chunkPlaying(const Mix_Chunk* c) const {
  for (int ch = 0; ch < channelCount(); ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
  return false;
}

void SdlAudio::applyChannelVolume(int channel) {
  Mix_Volume(channel, mixerVolume(effectsVolume_ * channelGains_[channel]));
}

unsigned SdlAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                              float gain) {
  unsigned id = nextId_++;
  if (id == 0) id = nextId_++;  // after 2^32 plays the count wraps; 0 stays "no clip"
  if (!open_) return id;
  Mix_Chunk* c = chunk(file);
  if (!c) return id;
  const int ch = freeChannel();
  if (ch < 0) {
    logWarning("all %d voices busy; \"%s\" not played", channelCount(), file.c_str());
    return id;
  }
  // Volume and pan go on before the clip starts, so its first samples already have them.
  channelGains_[ch] = gain;
  applyChannelVolume(ch);
  pan = std::clamp(pan, -1.f, 1.f);
  const auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1.f)));
  const auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1.f)));
  Mix_SetPanning(ch, left, right);
  if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
    logWarning("\"%s\" could not start: %s", file.c_str(), Mix_GetError());
    return id;
  }
  channelIds_[ch] = id;
  return id;
}

bool SdlAudio::isPlaying(unsigned id) const {
  if (!open_ || id == 0) return false;
  for (int ch = 0; ch < channelCount(); ++ch)
    if (channelIds_[ch] == id) return Mix_Playing(ch) != 0;
  return false;
}

void SdlAudio::stopEffect(unsigned id) {
  if (!open_ || id == 0) return;
  for (int ch = 0; ch < channelCount(); ++ch)
    if (channelIds_[ch] == id) {
      // A clip that ended by itself left its channel free; halting a free channel is harmless.
      Mix_HaltChannel(ch);
      channelIds_[ch] = 0;
      return;
    }
}

void SdlAudio::pauseAllEffects() {
  if (open_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
  if (open_) Mix_Resume(-1);
}

void SdlAudio::stopAllEffects() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  std::fill(channelIds_.begin(), channelIds_.end(), 0);
}

void SdlAudio::setEffectsVolume(float v) {
  effectsVolume_ = v;
  if (!open_) return;
  for (int ch = 0; ch < channelCount(); ++ch) applyChannelVolume(ch);
}

}  // namespace eng::sdl
