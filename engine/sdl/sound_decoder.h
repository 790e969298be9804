// Sound effects decoded off the main thread, ahead of their first play.
//
// [SECTION] Decoding one sound
// [SECTION] SoundDecoder: the thread
//
// SDL_mixer decodes an MP3 clip with the mixer locked (Mix_LoadWAV_RW holds the audio lock for
// the whole decoding, 1 to 5 ms a prompt), so a clip cannot be decoded through it on another
// thread without stalling the mixer and every call the main thread makes into it. Here MP3 goes
// through mpg123 and WAV through SDL itself, converted to the mixer's format the way SDL_mixer
// converts them, into a Mix_Chunk the mixer frees as its own. Any other content is left to
// SDL_mixer on the main thread (decodeSound says so with no reason).
//
// - request(file) queues a sound of the asset folder; one thread reads and decodes in order, at
//   the lowest priority, while the chunks decoded ahead stay within the budget.
// - take(file) (main thread) hands over the chunk now, and never waits for the thread (at the
//   lowest priority, it may not run again for a while): it gives nothing for a file not
//   requested, still queued (taken off the queue: the caller decodes it at once, as it would
//   without the thread), being decoded (the thread throws its chunk away), one that would not
//   decode here, or when the thread holds the lock at that moment.
// - forget(file): a file no one will play as an effect (the music); its chunk goes.
// - drop(file): a clip not wanted for now; its chunk (or its place in the queue) goes, and a
//   later request decodes it again.
// Lifetime: the decoder joins its thread when it goes and frees every chunk not handed over;
// it must go before the mixer closes.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace eng::sdl {

// [SECTION] Decoding one sound -------------------------------------------------------------------

// The mixer's output format (Mix_QuerySpec).
struct MixerFormat {
  int frequency = 44100;
  Uint16 format = AUDIO_S16SYS;
  int channels = 2;
};

// Decodes a sound file's bytes (MP3 or WAV, told by their content) into a chunk of the mixer's
// format, with the samples SDL_mixer's Mix_LoadWAV_RW would give. Null when it cannot: with the
// reason in *why, or with *why empty for content of another kind (SDL_mixer may know it).
Mix_Chunk* decodeSound(const std::vector<char>& bytes, const MixerFormat& mixer, std::string* why);

// The bytes a chunk holds.
size_t chunkBytes(const Mix_Chunk* chunk);

// What the chunks of a WAV file claim, against the bytes the file has. SDL's reader allocates
// what the samples claim before it reads them (a 17 kB file claiming 4 GB took 4 GB), so this
// comes first.
enum class WavLengths {
  kFit,       // every chunk lies inside the file
  kCutShort,  // the samples claim more than is there: *fixed claims only what is (it plays that)
  kDamaged,   // a chunk other than the samples runs past the end, or no chunks at all
};
// Looks at a WAV file's chunks (bytes beginning "RIFF" or "WAVE"); the reason in *why for any
// but kFit. `fixed` gets the bytes with the samples' length mended, for kCutShort.
WavLengths checkWavLengths(const std::vector<char>& bytes, std::vector<char>* fixed,
                           std::string* why);

// [SECTION] SoundDecoder -------------------------------------------------------------------------

class SoundDecoder {
 public:
  // Chunks decoded ahead and not yet taken stay within `budgetBytes`; a sound past it is left
  // to its first play.
  // Tests pass `begun`, which the thread calls as it begins a file (the lock let go), to stand
  // for a thread the machine does not run for a while.
  SoundDecoder(MixerFormat mixer, size_t budgetBytes, std::function<void()> begun = {});
  ~SoundDecoder();
  SoundDecoder(const SoundDecoder&) = delete;
  SoundDecoder& operator=(const SoundDecoder&) = delete;

  void request(const std::string& file);
  // The chunk decoded ahead for the file (the caller owns it from now on), or null (see the
  // header).
  Mix_Chunk* take(const std::string& file);
  void forget(const std::string& file);
  void drop(const std::string& file);
  // Waits until nothing is queued or being decoded (tests and benchmarks).
  void waitIdle();
  // True when the file's chunk is decoded and waiting to be taken.
  bool hasDecoded(const std::string& file);
  // Bytes of the chunks decoded ahead and not yet taken.
  size_t bytesDecoded();

  // The sound files of a folder that a sound decoder reads (.mp3 and .wav), by name.
  static std::vector<std::string> soundsIn(const std::string& folder);

 private:
  void work();

  enum class State { kQueued, kDecoding, kDone, kFailed };
  struct Entry {
    State state = State::kQueued;
    Mix_Chunk* chunk = nullptr;
    bool forgotten = false;
    bool dropped = false;  // let go while being decoded: the thread throws its chunk away
  };

  MixerFormat mixer_;
  size_t budget_;
  std::function<void()> begun_;
  size_t decoded_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<std::string> queue_;
  std::unordered_map<std::string, Entry> entries_;
  bool stopping_ = false;
  bool busy_ = false;
  std::thread thread_;
};

}  // namespace eng::sdl
