#include "engine/sdl/sound_decoder.h"

#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>   // Required for: std::find, std::sort
#include <cstring>     // Required for: std::memcmp, std::memcpy
#include <filesystem>  // Required for: std::filesystem::directory_iterator
#include <mutex>       // Required for: std::call_once

#include "engine/paths.h"
#include "engine/sdl/worker_thread.h"

namespace eng::sdl {

// --- one sound ----------------------------------------------------------------------------------

namespace {

// A chunk the mixer frees as one of its own (Mix_FreeChunk frees abuf with SDL_free).
Mix_Chunk* makeChunk(Uint8* samples, Uint32 length) {
  // Owns `samples` from the call on, even on failure, so callers must not free it afterwards. It
  // has to come from SDL's allocator.
  auto* c = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  if (!c) {
    SDL_free(samples);
    return nullptr;
  }
  c->allocated = 1;
  c->abuf = samples;
  c->alen = length;
  c->volume = MIX_MAX_VOLUME;
  return c;
}

// A chunk the mixer has never seen.
void freeChunk(Mix_Chunk* c) {
  if (!c) return;
  SDL_free(c->abuf);
  SDL_free(c);
}

bool isWav(const std::vector<char>& b) {
  return b.size() >= 4 &&
         (std::memcmp(b.data(), "RIFF", 4) == 0 || std::memcmp(b.data(), "WAVE", 4) == 0);
}

// An ID3 tag, or the sync word of an MPEG audio frame.
bool isMp3(const std::vector<char>& b) {
  if (b.size() < 4) return false;
  // Compared as unsigned bytes, since a plain char may be signed. The sync word is eleven set
  // bits: 0xff, then the top three of the next byte, so ff fb passes (fb & e0 = e0).
  const auto* u = reinterpret_cast<const unsigned char*>(b.data());
  return std::memcmp(u, "ID3", 3) == 0 || (u[0] == 0xff && (u[1] & 0xe0) == 0xe0);
}

// As SDL_mixer converts a WAV clip to the mixer's format.
Mix_Chunk* decodeWav(const std::vector<char>& bytes, const MixerFormat& mixer, std::string* why) {
  // A file whose claims do not fit is left to the main thread, which says so once.
  if (checkWavLengths(bytes, nullptr, why) != WavLengths::kFit) {
    why->clear();
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec clip;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &clip, &buf, &len)) {
    *why = SDL_GetError();
    return nullptr;
  }
  if (clip.format == mixer.format && clip.channels == mixer.channels &&
      clip.freq == mixer.frequency)
    return makeChunk(buf, len);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, clip.format, clip.channels, clip.freq, mixer.format,
                        static_cast<Uint8>(mixer.channels), mixer.frequency) < 0) {
    *why = SDL_GetError();
    SDL_FreeWAV(buf);
    return nullptr;
  }
  const Uint32 frame = static_cast<Uint32>((clip.format & 0xff) / 8 * clip.channels);
  cvt.len = static_cast<int>(len & ~(frame - 1));
  cvt.buf = static_cast<Uint8*>(SDL_calloc(1, static_cast<size_t>(cvt.len) * cvt.len_mult));
  if (!cvt.buf) {
    *why = "out of memory";
    SDL_FreeWAV(buf);
    return nullptr;
  }
  std::memcpy(cvt.buf, buf, static_cast<size_t>(cvt.len));
  SDL_FreeWAV(buf);
  if (SDL_ConvertAudio(&cvt) < 0) {
    *why = SDL_GetError();
    SDL_free(cvt.buf);
    return nullptr;
  }
  return makeChunk(cvt.buf, static_cast<Uint32>(cvt.len_cvt));
}

// mpg123 reads the file's bytes from memory.
struct Source {
  const std::vector<char>* bytes;
  off_t at = 0;
};

ssize_t readSource(void* handle, void* out, size_t n) {
  auto* s = static_cast<Source*>(handle);
  // Cannot wrap: reads stop at the size and seekSource refuses positions outside it. At the end n
  // becomes 0, which mpg123 takes as end of file.
  const size_t left = s->bytes->size() - static_cast<size_t>(s->at);
  n = std::min(n, left);
  std::memcpy(out, s->bytes->data() + s->at, n);
  s->at += static_cast<off_t>(n);
  return static_cast<ssize_t>(n);
}

off_t seekSource(void* handle, off_t offset, int whence) {
  auto* s = static_cast<Source*>(handle);
  const off_t size = static_cast<off_t>(s->bytes->size());
  const off_t to = whence == SEEK_SET   ? offset
                   : whence == SEEK_CUR ? s->at + offset
                                        : size + offset;
  // The position just past the last byte is allowed. With 1000 bytes, SEEK_END and -128 give 872,
  // while SEEK_SET and 1001 fail and leave `at` unchanged.
  if (to < 0 || to > size) return -1;
  s->at = to;
  return to;
}

// Covers the six encodings that decodeMp3 allows mpg123 to deliver.
SDL_AudioFormat sdlFormatOf(int encoding) {
  switch (encoding) {
    case MPG123_ENC_SIGNED_8:
      return AUDIO_S8;
    case MPG123_ENC_UNSIGNED_8:
      return AUDIO_U8;
    case MPG123_ENC_SIGNED_16:
      return AUDIO_S16SYS;
    case MPG123_ENC_UNSIGNED_16:
      return AUDIO_U16SYS;
    case MPG123_ENC_SIGNED_32:
      return AUDIO_S32SYS;
    case MPG123_ENC_FLOAT_32:
      return AUDIO_F32SYS;
    default:
      return 0;
  }
}

// As SDL_mixer's MP3 music decodes a clip into a chunk: mpg123 at the file's own rate, in 4 kB
// reads through an SDL audio stream into the mixer's format.
Mix_Chunk* decodeMp3(const std::vector<char>& bytes, const MixerFormat& mixer, std::string* why) {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  int err = MPG123_OK;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) {
    *why = mpg123_plain_strerror(err);
    return nullptr;
  }
  Source source{&bytes};
  SDL_AudioStream* stream = nullptr;
  std::vector<unsigned char> buffer(4096);
  Mix_Chunk* chunk = nullptr;
  auto fail = [&](const char* what) { *why = std::string(what) + ": " + mpg123_strerror(mh); };
  // Makes the stream for mpg123's current output format, at the start and again whenever that
  // format changes. On failure `stream` is null or still the old one, so the cleanup at the end
  // holds either way.
  auto newStream = [&]() {
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) return false;
    if (stream) SDL_FreeAudioStream(stream);
    stream = SDL_NewAudioStream(sdlFormatOf(encoding), static_cast<Uint8>(channels),
                                static_cast<int>(rate), mixer.format,
                                static_cast<Uint8>(mixer.channels), mixer.frequency);
    return stream != nullptr;
  };
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Clears mpg123's default choice of formats, then allows each rate it knows in mono or stereo
  // with only the encodings sdlFormatOf can map.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i)
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO,
                  MPG123_ENC_SIGNED_8 | MPG123_ENC_UNSIGNED_8 | MPG123_ENC_SIGNED_16 |
                      MPG123_ENC_UNSIGNED_16 | MPG123_ENC_SIGNED_32 | MPG123_ENC_FLOAT_32);
  // The reader callbacks must be in place before the handle is opened; mpg123 passes them &source,
  // which has to live until mh is closed.
  if (mpg123_replace_reader_handle(mh, readSource, seekSource, nullptr) != MPG123_OK ||
      mpg123_open_handle(mh, &source) != MPG123_OK) {
    fail("mpg123 cannot open it");
  } else if (!newStream() || mpg123_seek(mh, 0, SEEK_SET) < 0) {
    fail("mpg123 finds no audio in it");
  } else {
    for (bool more = true; more;) {
      size_t got = 0;
      const int r = mpg123_read(mh, buffer.data(), buffer.size(), &got);
      // The last read gives its samples with the end.
      if ((r == MPG123_OK || r == MPG123_DONE) && got > 0 &&
          SDL_AudioStreamPut(stream, buffer.data(), static_cast<int>(got)) < 0) {
        *why = SDL_GetError();
        break;
      }
      if (r == MPG123_OK) continue;
      if (r == MPG123_NEW_FORMAT) {
        if (!newStream()) {
          fail("mpg123 gives a format SDL cannot convert");
          break;
        }
      } else if (r == MPG123_DONE) {
        // Pushes out samples the stream still holds back for conversion; without it the end of the
        // clip would be missing from the count below.
        SDL_AudioStreamFlush(stream);
        more = false;
      } else {
        fail("mpg123 cannot decode it");
        break;
      }
    }
    // An empty reason means every step succeeded. After an error partway, the samples already
    // converted are dropped with the stream.
    if (why->empty()) {
      const int available = SDL_AudioStreamAvailable(stream);
      auto* samples = static_cast<Uint8*>(available > 0 ? SDL_malloc(available) : nullptr);
      if (!samples) {
        *why = "no audio in it";
      } else {
        const int n = SDL_AudioStreamGet(stream, samples, available);
        // A failed read returns -1, which as a Uint32 would be a length of 4294967295; it becomes
        // 0 instead.
        chunk = makeChunk(samples, static_cast<Uint32>(std::max(n, 0)));
      }
    }
  }
  if (stream) SDL_FreeAudioStream(stream);
  mpg123_close(mh);
  mpg123_delete(mh);
  return chunk;
}

uint32_t le32(const std::vector<char>& b, size_t at) {
  const auto* u = reinterpret_cast<const unsigned char*>(b.data()) + at;
  return uint32_t{u[0]} | (uint32_t{u[1]} << 8) | (uint32_t{u[2]} << 16) | (uint32_t{u[3]} << 24);
}

}  // namespace

WavLengths checkWavLengths(const std::vector<char>& bytes, std::vector<char>* fixed,
                           std::string* why) {
  // "RIFF" <size> "WAVE", then chunks: id, length (little-endian), data padded to an even size.
  // A file that begins "WAVE" has its chunks right after it.
  size_t at = bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 ? 12 : 4;
  const size_t size = bytes.size();
  bool any = false;
  while (at + 8 <= size) {
    const uint32_t length = le32(bytes, at + 4);
    const size_t left = size - at - 8;
    if (length > left) {
      if (std::memcmp(bytes.data() + at, "data", 4) != 0) {
        *why = "a damaged WAV: a chunk claims " + std::to_string(length) +
               " bytes and the file has " + std::to_string(left) + " after it";
        return WavLengths::kDamaged;
      }
      *why = "the samples claim " + std::to_string(length) + " bytes and the file has " +
             std::to_string(left);
      if (fixed) {
        *fixed = bytes;
        const auto n = static_cast<uint32_t>(left);
        for (int i = 0; i < 4; ++i) (*fixed)[at + 4 + i] = static_cast<char>(n >> (8 * i));
      }
      return WavLengths::kCutShort;
    }
    any = true;
    at += 8 + length + (length & 1);
  }
  if (!any) {
    *why = "a damaged WAV: it has no chunks";
    return WavLengths::kDamaged;
  }
  return WavLengths::kFit;
}

Mix_Chunk* decodeSound(const std::vector<char>& bytes, const MixerFormat& mixer, std::string* why) {
  // Needed for more than tidiness: decodeMp3 reads an empty reason as success, so text left from
  // an earlier call would make it discard a good clip.
  why->clear();
  if (isWav(bytes)) return decodeWav(bytes, mixer, why);
  if (isMp3(bytes)) return decodeMp3(bytes, mixer, why);
  return nullptr;
}

size_t chunkBytes(const Mix_Chunk* chunk) { return chunk ? chunk->alen : 0; }

// --- the thread ---------------------------------------------------------------------------------

SoundDecoder::SoundDecoder(MixerFormat mixer, size_t budgetBytes, std::function<void()> begun)
    : mixer_(mixer), budget_(budgetBytes), begun_(std::move(begun)), thread_([this] { work(); }) {}

// The join comes before the chunks are freed because a decoding under way still stores its result
// in entries_. That clip is finished first, so this can block for as long as it takes.
SoundDecoder::~SoundDecoder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  thread_.join();
  for (auto& [file, e] : entries_) freeChunk(e.chunk);
}

// A folder that cannot be opened gives an empty list. Extensions match in lower case only,
// subfolders are not entered, and sorting makes the order independent of the file system.
std::vector<std::string> SoundDecoder::soundsIn(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string ext = e.path().extension().string();
    if ((ext == ".mp3" || ext == ".wav") && e.is_regular_file(ec))
      out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

void SoundDecoder::request(const std::string& file) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Any existing entry blocks a new request: queued, decoding, decoded, already taken or
    // forgotten.
    if (entries_.count(file)) return;
    entries_[file] = Entry{};
    // Entry and queue change under one lock, so each kQueued entry has its name in queue_ once.
    // take() and forget() rely on that when they erase what std::find returns.
    queue_.push_back(file);
  }
  wake_.notify_one();
}

Mix_Chunk* SoundDecoder::take(const std::string& file) {
  // The thread runs at the lowest priority: holding the lock, it may not run again for a while
  // on a busy machine. Then the caller decodes the clip itself (the one decoded ahead stays
  // unused until the decoder goes).
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return nullptr;
  auto it = entries_.find(file);
  if (it == entries_.end()) return nullptr;
  if (it->second.state == State::kQueued) {
    // Wanted now and not begun: the caller decodes it, rather than after the queue ahead of it.
    queue_.erase(std::find(queue_.begin(), queue_.end(), file));
    entries_.erase(it);
    return nullptr;
  }
  Entry& e = it->second;
  if (e.state == State::kDecoding) {
    // Begun: the caller decodes it now rather than wait for the thread, which throws its chunk
    // away when it is done.
    e.dropped = true;
    return nullptr;
  }
  Mix_Chunk* c = e.chunk;
  if (c) {
    // Handed over: the caller holds it from now on, and a later request decodes it anew.
    decoded_ -= chunkBytes(c);
    entries_.erase(it);
    return c;
  }
  e.state = State::kFailed;  // never to be: the caller decides from now on
  return c;
}

void SoundDecoder::drop(const std::string& file) {
  Mix_Chunk* c = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(file);
    if (it == entries_.end() || it->second.forgotten) return;
    Entry& e = it->second;
    if (e.state == State::kDecoding) {
      e.dropped = true;
      return;
    }
    if (e.state == State::kQueued) queue_.erase(std::find(queue_.begin(), queue_.end(), file));
    c = e.chunk;
    if (c) decoded_ -= chunkBytes(c);
    entries_.erase(it);
  }
  freeChunk(c);
}

void SoundDecoder::forget(const std::string& file) {
  Mix_Chunk* drop = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(file);
    if (it == entries_.end()) {
      // The entry is kept for a file never requested, so that a later request() finds it and does
      // nothing.
      entries_[file] = Entry{State::kFailed, nullptr, true};
      return;
    }
    Entry& e = it->second;
    // For a clip being decoded the flag is all that can be set now; work() sees it afterwards and
    // frees the result.
    e.forgotten = true;
    if (e.state == State::kQueued) {
      queue_.erase(std::find(queue_.begin(), queue_.end(), file));
      e.state = State::kFailed;
    }
    if (e.chunk) {
      decoded_ -= chunkBytes(e.chunk);
      drop = e.chunk;
      e.chunk = nullptr;
    }
  }
  freeChunk(drop);
}

void SoundDecoder::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  // busy_ covers the clip that has left queue_ but is not yet settled.
  finished_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

bool SoundDecoder::hasDecoded(const std::string& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(file);
  return it != entries_.end() && it->second.chunk != nullptr;
}

size_t SoundDecoder::bytesDecoded() {
  std::lock_guard<std::mutex> lock(mutex_);
  return decoded_;
}

void SoundDecoder::work() {
  const WorkerThreadScope scope;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    const std::string file = std::move(queue_.front());
    queue_.pop_front();
    if (decoded_ >= budget_) {
      // Past the budget: left to its first play.
      entries_.erase(file);
      finished_.notify_all();
      continue;
    }
    entries_.at(file).state = State::kDecoding;
    busy_ = true;
    lock.unlock();
    if (begun_) begun_();
    std::vector<char> bytes;
    std::string why;
    Mix_Chunk* c = nullptr;
    if (readWholeFile(assetPath(file), bytes, &why, kLargestSoundFile) && !bytes.empty() &&
        bytes.size() <= static_cast<size_t>(INT32_MAX))
      c = decodeSound(bytes, mixer_, &why);
    lock.lock();
    busy_ = false;
    Entry& done = entries_.at(file);
    if (c && (done.forgotten || done.dropped || decoded_ + chunkBytes(c) > budget_)) {
      freeChunk(c);
      c = nullptr;
    }
    // NOTE: a file that would not decode here is left to SDL_mixer at its first play, which
    // says why once, as it always has.
    done.chunk = c;
    done.state = c ? State::kDone : State::kFailed;
    if (c) decoded_ += chunkBytes(c);
    if (!c && !done.forgotten) entries_.erase(file);
    finished_.notify_all();
  }
}

}  // namespace eng::sdl
