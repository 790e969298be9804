#include "engine/sdl/sound_decoder.h"

#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>  // Required for: std::find_if, std::reverse, std::sort
#include <atomic>
#include <condition_variable>
#include <cstring>  // Required for: std::memcmp, std::memcpy
#include <deque>
#include <filesystem>  // Required for: std::filesystem::directory_iterator
#include <mutex>       // Required for: std::call_once, std::mutex
#include <thread>
#include <unordered_map>

#include "engine/paths.h"
#include "engine/sdl/worker_thread.h"

namespace eng::sdl {

// --- one sound ----------------------------------------------------------------------------------

namespace {

// A chunk the mixer frees as one of its own (Mix_FreeChunk frees abuf with SDL_free).
Mix_Chunk* makeChunk(Uint8* samples, Uint32 length) {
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
  if (to < 0 || to > size) return -1;
  s->at = to;
  return to;
}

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
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i)
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO,
                  MPG123_ENC_SIGNED_8 | MPG123_ENC_UNSIGNED_8 | MPG123_ENC_SIGNED_16 |
                      MPG123_ENC_UNSIGNED_16 | MPG123_ENC_SIGNED_32 | MPG123_ENC_FLOAT_32);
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
        SDL_AudioStreamFlush(stream);
        more = false;
      } else {
        fail("mpg123 cannot decode it");
        break;
      }
    }
    if (why->empty()) {
      const int available = SDL_AudioStreamAvailable(stream);
      auto* samples = static_cast<Uint8*>(available > 0 ? SDL_malloc(available) : nullptr);
      if (!samples) {
        *why = "no audio in it";
      } else {
        const int n = SDL_AudioStreamGet(stream, samples, available);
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
  why->clear();
  if (isWav(bytes)) return decodeWav(bytes, mixer, why);
  if (isMp3(bytes)) return decodeMp3(bytes, mixer, why);
  return nullptr;
}

size_t chunkBytes(const Mix_Chunk* chunk) { return chunk ? chunk->alen : 0; }

// --- the thread ---------------------------------------------------------------------------------

struct SoundDecoder::Shared {
  // What the main thread posts: a sound to decode ahead, or one to forget. Posted onto a stack
  // with no lock (the thread, or the main thread when it holds the lock, takes them in order).
  struct Post {
    enum class Kind { kRequest, kForget, kDrop } kind;
    std::string file, path;  // the path is found on the main thread: the thread reads no setting
    Post* next;
  };
  enum class State { kQueued, kDecoding, kDone, kFailed };
  struct Entry {
    State state = State::kQueued;
    Mix_Chunk* chunk = nullptr;
    bool forgotten = false;
    bool dropped = false;  // let go while being decoded: the thread throws its chunk away
  };

  Shared(MixerFormat m, size_t b, std::function<void()> begunHook,
         std::function<void()> holdingHook)
      : mixer(m), budget(b), begun(std::move(begunHook)), holding(std::move(holdingHook)) {}
  ~Shared() {
    for (Post* p : takePosts()) delete p;  // posted as the decoder went: never read
    for (auto& [file, e] : entries) freeChunk(e.chunk);
  }

  void post(Post* p) {
    p->next = posted.load(std::memory_order_relaxed);
    while (!posted.compare_exchange_weak(p->next, p, std::memory_order_release,
                                         std::memory_order_relaxed)) {
    }
    wake();
  }
  // The thread waits on `signal` for a change: never a lost wake-up, and no lock to post.
  void wake() {
    signal.fetch_add(1, std::memory_order_release);
    signal.notify_one();
  }
  // The posts, oldest first.
  std::vector<Post*> takePosts() {
    std::vector<Post*> out;
    for (Post* p = posted.exchange(nullptr, std::memory_order_acquire); p; p = p->next)
      out.push_back(p);
    std::reverse(out.begin(), out.end());
    return out;
  }
  // With the lock held: the posts go into the queue and the entries. Chunks forgotten go to
  // `drop`, to be freed with the lock let go.
  void applyPosts(std::vector<Mix_Chunk*>& drop) {
    for (Post* p : takePosts()) {
      if (p->kind == Post::Kind::kForget) {
        forgetNow(p->file, drop);
      } else if (p->kind == Post::Kind::kDrop) {
        dropNow(p->file, drop);
      } else if (!entries.count(p->file)) {
        entries[p->file] = Entry{};
        queue.push_back({std::move(p->file), std::move(p->path)});
      }
      delete p;
    }
  }
  // A clip not wanted for now: its chunk (or its place in the queue) goes, and a later request
  // decodes it again.
  void dropNow(const std::string& file, std::vector<Mix_Chunk*>& drop) {
    auto it = entries.find(file);
    if (it == entries.end() || it->second.forgotten) return;
    Entry& e = it->second;
    if (e.state == State::kDecoding) {
      e.dropped = true;
      return;
    }
    if (e.state == State::kQueued)
      queue.erase(
          std::find_if(queue.begin(), queue.end(), [&](const auto& q) { return q.first == file; }));
    if (e.chunk) {
      decoded -= chunkBytes(e.chunk);
      drop.push_back(e.chunk);
    }
    entries.erase(it);
  }
  void forgetNow(const std::string& file, std::vector<Mix_Chunk*>& drop) {
    auto it = entries.find(file);
    if (it == entries.end()) {
      entries[file] = Entry{State::kFailed, nullptr, true};
      return;
    }
    Entry& e = it->second;
    e.forgotten = true;
    if (e.state == State::kQueued) {
      queue.erase(
          std::find_if(queue.begin(), queue.end(), [&](const auto& q) { return q.first == file; }));
      e.state = State::kFailed;
    }
    if (e.chunk) {
      decoded -= chunkBytes(e.chunk);
      drop.push_back(e.chunk);
      e.chunk = nullptr;
    }
  }

  const MixerFormat mixer;
  const size_t budget;
  const std::function<void()> begun, holding;
  std::atomic<Post*> posted{nullptr};
  std::atomic<uint32_t> signal{0};
  std::atomic<bool> stopping{false};
  std::atomic<size_t> decoded{0};
  // The lock guards what follows. The main thread only ever tries it.
  std::mutex mutex;
  std::condition_variable finished;                       // for waitIdle
  std::deque<std::pair<std::string, std::string>> queue;  // file, path
  std::unordered_map<std::string, Entry> entries;
  bool busy = false;
};

namespace {

void freeAll(std::vector<Mix_Chunk*>& chunks) {
  for (Mix_Chunk* c : chunks) freeChunk(c);
  chunks.clear();
}

}  // namespace

SoundDecoder::SoundDecoder(MixerFormat mixer, size_t budgetBytes, std::function<void()> begun,
                           std::function<void()> holding)
    : shared_(std::make_shared<Shared>(mixer, budgetBytes, std::move(begun), std::move(holding))) {
  std::thread(work, shared_).detach();
}

SoundDecoder::~SoundDecoder() {
  // The thread may be in the middle of a clip and not run again for a while: it is told to stop
  // and left to end by itself, freeing what it holds, rather than joined here.
  shared_->stopping = true;
  shared_->wake();
}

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
  shared_->post(new Shared::Post{Shared::Post::Kind::kRequest, file, assetPath(file), nullptr});
}

Mix_Chunk* SoundDecoder::take(const std::string& file) {
  Shared& s = *shared_;
  std::vector<Mix_Chunk*> drop;
  Mix_Chunk* c = nullptr;
  {
    // Holding the lock, the thread may not run again for a while: then the caller decodes the
    // clip itself (the one decoded ahead stays unused until the decoder goes).
    std::unique_lock<std::mutex> lock(s.mutex, std::try_to_lock);
    if (!lock.owns_lock()) return nullptr;
    s.applyPosts(drop);
    auto it = s.entries.find(file);
    if (it != s.entries.end()) {
      Shared::Entry& e = it->second;
      if (e.state == Shared::State::kQueued) {
        // Wanted now and not begun: the caller decodes it, rather than after the queue ahead.
        s.queue.erase(std::find_if(s.queue.begin(), s.queue.end(),
                                   [&](const auto& q) { return q.first == file; }));
        s.entries.erase(it);
      } else if (e.state == Shared::State::kDecoding) {
        // Begun: the caller decodes it now rather than wait for the thread, which throws its
        // chunk away when it is done.
        e.dropped = true;
      } else if (e.chunk) {
        // Handed over: the caller holds it from now on, and a later request decodes it anew.
        c = e.chunk;
        s.decoded -= chunkBytes(c);
        s.entries.erase(it);
      } else {
        e.state = Shared::State::kFailed;  // never to be: the caller decides from now on
      }
    }
  }
  freeAll(drop);
  return c;
}

void SoundDecoder::forget(const std::string& file) {
  shared_->post(new Shared::Post{Shared::Post::Kind::kForget, file, {}, nullptr});
}

void SoundDecoder::drop(const std::string& file) {
  shared_->post(new Shared::Post{Shared::Post::Kind::kDrop, file, {}, nullptr});
}

void SoundDecoder::waitIdle() {
  Shared& s = *shared_;
  std::vector<Mix_Chunk*> drop;
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.applyPosts(drop);
    s.wake();
    s.finished.wait(lock, [&] {
      return s.queue.empty() && !s.busy && !s.posted.load(std::memory_order_acquire);
    });
  }
  freeAll(drop);
}

bool SoundDecoder::hasDecoded(const std::string& file) {
  Shared& s = *shared_;
  std::vector<Mix_Chunk*> drop;
  bool has = false;
  {
    std::unique_lock<std::mutex> lock(s.mutex, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    s.applyPosts(drop);
    auto it = s.entries.find(file);
    has = it != s.entries.end() && it->second.chunk != nullptr;
  }
  freeAll(drop);
  return has;
}

size_t SoundDecoder::bytesDecoded() const { return shared_->decoded.load(); }

void SoundDecoder::work(std::shared_ptr<Shared> shared) {
  const WorkerThreadScope scope;
  Shared& s = *shared;
  std::vector<Mix_Chunk*> drop;
  for (;;) {
    const uint32_t seen = s.signal.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> lock(s.mutex);
    s.applyPosts(drop);
    if (s.holding && !s.queue.empty()) s.holding();
    if (s.stopping) break;
    if (s.queue.empty()) {
      s.finished.notify_all();
      lock.unlock();
      freeAll(drop);
      s.signal.wait(seen, std::memory_order_acquire);
      continue;
    }
    auto [file, path] = std::move(s.queue.front());
    s.queue.pop_front();
    if (s.decoded >= s.budget) {
      // Past the budget: left to its first play.
      s.entries.erase(file);
      continue;
    }
    s.entries.at(file).state = Shared::State::kDecoding;
    s.busy = true;
    lock.unlock();
    freeAll(drop);
    if (s.begun) s.begun();
    std::vector<char> bytes;
    std::string why;
    Mix_Chunk* c = nullptr;
    if (readWholeFile(path, bytes, &why, kLargestSoundFile) && !bytes.empty() &&
        bytes.size() <= static_cast<size_t>(INT32_MAX))
      c = decodeSound(bytes, s.mixer, &why);
    lock.lock();
    s.busy = false;
    Shared::Entry& done = s.entries.at(file);
    if (c && (done.forgotten || done.dropped || s.decoded + chunkBytes(c) > s.budget)) {
      drop.push_back(c);
      c = nullptr;
    }
    // NOTE: a file that would not decode here is left to SDL_mixer at its first play, which
    // says why once, as it always has.
    done.chunk = c;
    done.state = c ? Shared::State::kDone : Shared::State::kFailed;
    if (c) s.decoded += chunkBytes(c);
    if (!c && !done.forgotten) s.entries.erase(file);
  }
  // Stopped: the chunks not handed over go with `shared`, once the decoder has let go of it.
  s.finished.notify_all();
  freeAll(drop);
}

}  // namespace eng::sdl
