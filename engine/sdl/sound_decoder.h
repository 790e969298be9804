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
// The thread runs below the main thread, as the picture decoder's do: on a busy machine it may
// not run again for hundreds of milliseconds, even while it holds the lock. So the main thread
// never waits for it, neither for the lock nor for the thread to end:
// - request(file) queues a sound of the asset folder; one thread reads and decodes in order,
//   while the chunks decoded ahead stay within the budget. The request is posted to the thread
//   without the lock.
// - take(file) hands over the chunk now: it gives nothing for a file not requested, still queued
//   (taken off the queue: the caller decodes it at once, as it would without the thread), being
//   decoded (the thread throws its chunk away), one that would not decode here, or when the
//   thread holds the lock at that moment.
// - forget(file): a file no one will play as an effect (the music); its chunk goes. Posted to
//   the thread like a request.
// - drop(file): a clip not wanted for now; its chunk (or its place in the queue) goes, and a
//   later request decodes it again. Posted likewise.
// - hasDecoded(file) only tries the lock; bytesDecoded() takes none.
// Lifetime: when the decoder goes, its thread is told to stop and left to end by itself; it
// frees every chunk not handed over as it does. The chunks are plain memory, so the mixer may
// close before the thread has ended.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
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
  // Tests pass `begun`, which the thread calls as it begins a file (the lock let go), and
  // `holding`, which it calls with the lock held as it takes up its next file, to stand for a
  // thread the machine does not run for a while (either may outlive the decoder).
  SoundDecoder(MixerFormat mixer, size_t budgetBytes, std::function<void()> begun = {},
               std::function<void()> holding = {});
  ~SoundDecoder();
  SoundDecoder(const SoundDecoder&) = delete;
  SoundDecoder& operator=(const SoundDecoder&) = delete;

  void request(const std::string& file);
  // The chunk decoded ahead for the file (the caller owns it from now on), or null (see the
  // header).
  Mix_Chunk* take(const std::string& file);
  void forget(const std::string& file);
  void drop(const std::string& file);
  // Waits until nothing is posted, queued or being decoded (tests and benchmarks: it blocks).
  void waitIdle();
  // True when the file's chunk is decoded and waiting to be taken (false, too, while the thread
  // holds the lock).
  bool hasDecoded(const std::string& file);
  // Bytes of the chunks decoded ahead and not yet taken.
  size_t bytesDecoded() const;

  // The sound files of a folder that a sound decoder reads (.mp3 and .wav), by name.
  static std::vector<std::string> soundsIn(const std::string& folder);

 private:
  // All the thread uses: it outlives the decoder when the thread is busy as the decoder goes.
  struct Shared;
  static void work(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace eng::sdl
