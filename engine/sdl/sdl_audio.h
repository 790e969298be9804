// The audio player on SDL2_mixer: one looping music track and many effect voices.
//
// - Sounds are found by file name under eng::assetPath(). The file's content picks the decoder
//   (an MP3 name holding WAV data plays as WAV). Effects are decoded once and kept by name.
// - The clips expectEffects names (the running screen's and the next one's) are decoded ahead on
//   a thread of the lowest priority, up to `aheadBytes` of samples (sound_decoder.h), so that a
//   first play costs the frame no decoding. The next call lets go of every clip it no longer
//   names, decoded ahead or played before, once no channel plays it; so only a screen or two's
//   clips are ever held. A clip the thread has not reached yet, or that was not expected, is
//   decoded when it plays, as is any the thread cannot decode; only then is a bad file said to
//   be bad. Nothing is decoded ahead before the first expectEffects.
// - playEffect always returns a fresh non-zero id. An id names one mixer channel while its clip
//   plays; once the clip ends or is stopped (or when nothing could play: a missing or undecodable
//   file, no device, mute) the id is simply not playing, and stopping it does nothing.
// - A missing or undecodable file logs one warning per name and plays nothing.
// - Voices are never stolen: 32 channels to start with, more when they are all busy.
// - Pitch is ignored; pan is -1 (left) .. 1 (right); gain scales one clip, effectsVolume() all.
// - Volumes are 0..1 and read back exactly as set.
// - No device: the default driver is tried, then SDL's dummy driver; failing both the player runs
//   silent after one warning. `mute` opens no device at all.
// One SdlAudio at a time (SDL_mixer has one mixer per process).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng::sdl {

class SoundDecoder;

class SdlAudio : public Audio {
 public:
  // Samples decoded ahead at most (the placeholder pack's effects take about 23 MB in all; a
  // screen and the next one expect 3 to 10 MB of them).
  static constexpr size_t kAheadBytes = size_t{32} << 20;

  explicit SdlAudio(bool mute = false, size_t aheadBytes = kAheadBytes);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void playMusic(const std::string& file, bool loop) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void setMusicVolume(float v) override;
  float musicVolume() const override { return musicVolume_; }

  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override;
  void stopEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void setEffectsVolume(float v) override;
  float effectsVolume() const override { return effectsVolume_; }
  void expectEffects(const std::vector<std::string>& files) override;
  void end() override;

  // True once a device (real or dummy) is open.
  bool hasDevice() const { return open_; }
  // True while the clip of that id is playing or paused.
  bool isPlaying(unsigned id) const;
  // True while a music track is playing (paused counts as playing).
  bool musicPlaying() const;
  bool musicPaused() const;
  // Mixer channels now allocated.
  int channelCount() const { return static_cast<int>(channelIds_.size()); }
  // Waits until the thread has decoded every effect it will (tests and benchmarks).
  void waitForSoundsAhead();
  // True when the file's clip was decoded ahead and has not played yet.
  bool decodedAhead(const std::string& file) const;
  // True when the file's clip is decoded and held, ahead or since it played.
  bool holds(const std::string& file) const;
  // Bytes of samples held: the clips decoded ahead and those kept since they played.
  size_t soundBytes() const;

 private:
  bool openDevice();
  Mix_Chunk* chunk(const std::string& file);
  // Reads a whole sound of the pack, a WAV's claimed lengths mended when they run past its end
  // (with one warning); false, with the reason in *why, when it cannot be used.
  bool readAsset(const std::string& file, std::vector<char>& bytes, std::string* why);
  int freeChannel();
  // True while a channel plays (or holds paused) that chunk.
  bool chunkPlaying(const Mix_Chunk* c) const;
  void applyChannelVolume(int channel);

  bool mute_;
  size_t aheadBytes_;
  std::unique_ptr<SoundDecoder> ahead_;
  bool open_ = false;
  bool ended_ = false;
  float musicVolume_ = 1, effectsVolume_ = 1;
  unsigned nextId_ = 1;
  std::vector<unsigned> channelIds_;  // per channel: id of the clip started on it last
  std::vector<float> channelGains_;   // per channel: gain of that clip
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: the file failed once
  std::unordered_set<std::string> expected_;            // the last expectEffects
  Mix_Music* music_ = nullptr;
  std::vector<char> musicBytes_;  // the track is streamed from these bytes while it plays
  std::string musicFile_;
  std::unordered_map<std::string, bool> badMusic_;
};

}  // namespace eng::sdl
