#include "engine/sdl/picture_decoder.h"

#include <SDL_image.h>
#include <png.h>   // Required for: png_read_row (pictures decoded straight into their format)
#include <zlib.h>  // Required for: crc32 (a chunk's check sum)

#include <algorithm>  // Required for: std::clamp, std::find
#include <csetjmp>    // Required for: setjmp (libpng's errors)
#include <cstring>    // Required for: std::memcmp

#include "engine/paths.h"
#include "engine/sdl/worker_thread.h"

#ifdef __linux__
#include <sched.h>  // Required for: sched_getaffinity
#endif

namespace eng::sdl {

// --- one picture --------------------------------------------------------------------------------

void TextureFormats::probe(SDL_Renderer* renderer) {
  map_.clear();
  // What SDL2_image hands out for PNG pictures, and a few more.
  const uint32_t kSurfaceFormats[] = {SDL_PIXELFORMAT_RGBA32,   SDL_PIXELFORMAT_RGB24,
                                      SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                                      SDL_PIXELFORMAT_BGR24,    SDL_PIXELFORMAT_RGB888};
  for (uint32_t f : kSurfaceFormats) {
    if (std::find_if(map_.begin(), map_.end(), [f](const auto& e) { return e.first == f; }) !=
        map_.end())
      continue;  // RGBA32 is ABGR8888 on this machine
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, SDL_BITSPERPIXEL(f), f);
    if (!s) continue;
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s)) {
      uint32_t made = 0;
      if (SDL_QueryTexture(t, &made, nullptr, nullptr, nullptr) == 0) map_.emplace_back(f, made);
      SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(s);
  }
}

void TextureFormats::probeSoftware() {
  map_.clear();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target) return;
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(target)) {
    probe(r);
    SDL_DestroyRenderer(r);
  }
  SDL_FreeSurface(target);
}

uint32_t TextureFormats::forSurface(uint32_t surfaceFormat) const {
  for (const auto& [from, to] : map_)
    if (from == surfaceFormat) return to;
  return 0;
}

namespace {

// True when every pixel's alpha in rows [from, to) is full (always, for a format without alpha).
bool rowsOpaque(const SDL_Surface* s, int from, int to) {
  const SDL_PixelFormat* f = s->format;
  if (!f->Amask) return true;
  if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
  // The byte that holds alpha in memory (little-endian: the mask's lowest set byte).
  int at = 0;
  while (at < 4 && ((f->Amask >> (8 * at)) & 0xff) != 0xff) ++at;
  if (at == 4) return false;
  for (int y = from; y < to; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if (row[4 * x + at] != 0xff) return false;
  }
  return true;
}

bool isOpaque(const SDL_Surface* s) { return rowsOpaque(s, 0, s->h); }

}  // namespace

bool checkPicture(const void* bytes, size_t size, int* width, int* height, std::string* why) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto* b = static_cast<const unsigned char*>(bytes);
  if (size == 0) {
    *why = "the file is empty";
    return false;
  }
  // The signature, then the IHDR chunk: length, "IHDR", width, height.
  if (size < 24 || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) {
    *why = "not a PNG picture";
    return false;
  }
  auto be32 = [b](size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           uint32_t{b[at + 3]};
  };
  const uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > kLargestPicture || h > kLargestPicture) {
    *why = "a PNG of " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
           std::to_string(kLargestPicture) + " on a side or none";
    return false;
  }
  // Every chunk must lie inside the file, up to IEND: the decoder does not notice when its reads
  // run past the end, and a chunk claiming 512 MB once kept it reading nothing for seconds.
  bool ended = false;
  size_t end = 8;
  for (size_t at = 8; at + 12 <= size && !ended;) {
    const uint32_t length = be32(at);
    if (length > size - at - 12) {
      *why = "a damaged PNG: a chunk runs past the end of the file";
      return false;
    }
    ended = std::memcmp(b + at + 4, "IEND", 4) == 0;
    at += 12 + length;
    end = at;
  }
  if (!ended) {
    *why = "a damaged PNG: it is cut short";
    return false;
  }
  // Then each chunk's check sum says, before any decoding, whether a byte of it changed.
  for (size_t at = 8; at < end;) {
    const uint32_t length = be32(at);
    if (static_cast<uint32_t>(crc32(0, b + at + 4, length + 4)) != be32(at + 8 + length)) {
      *why = "a damaged PNG: a chunk's check sum is wrong";
      return false;
    }
    at += 12 + length;
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

SDL_Surface* decodePicture(const void* bytes, size_t size, std::string* why) {
  int w = 0, h = 0;
  if (!checkPicture(bytes, size, &w, &h, why)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) {
    *why = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* surface = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!surface) {
    *why = std::string("a damaged PNG: ") + IMG_GetError();
    return nullptr;
  }
  return surface;
}

namespace {

// Where each byte of a pixel in `target` comes from, for pixels of `source` (RGB24 or RGBA32,
// bytes R G B [A]): a source byte (0 to 3), or a constant (kConstant, with its value). Found by
// asking SDL to convert two pixels, so that the bytes are SDL's to the last one; false when it
// is not a plain reordering of bytes.
struct ByteMap {
  static constexpr int kConstant = -1;
  int from[4];
  uint8_t value[4];
};

bool mapBytes(uint32_t source, uint32_t target, ByteMap& map) {
  if (SDL_BYTESPERPIXEL(target) != 4 || SDL_ISPIXELFORMAT_INDEXED(target)) return false;
  const int channels = SDL_BYTESPERPIXEL(source);
  const uint8_t probes[2][4] = {{11, 22, 33, 44}, {55, 66, 77, 88}};
  uint8_t out[2][4] = {};
  for (int i = 0; i < 2; ++i) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, channels * 8, source);
    if (!from) return false;
    std::memcpy(from->pixels, probes[i], static_cast<size_t>(channels));
    SDL_Surface* to = SDL_ConvertSurfaceFormat(from, target, 0);
    SDL_FreeSurface(from);
    if (!to) return false;
    std::memcpy(out[i], to->pixels, 4);
    SDL_FreeSurface(to);
  }
  for (int k = 0; k < 4; ++k) {
    map.from[k] = ByteMap::kConstant;
    map.value[k] = out[0][k];
    for (int c = 0; c < channels; ++c)
      if (out[0][k] == probes[0][c] && out[1][k] == probes[1][c]) map.from[k] = c;
    if (map.from[k] == ByteMap::kConstant && out[0][k] != out[1][k]) return false;
  }
  return true;
}

using PngBytes = PictureInRows::Bytes;

void readPngBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* in = static_cast<PngBytes*>(png_get_io_ptr(png));
  if (n > in->size - in->at) png_error(png, "cut short");
  std::memcpy(out, in->data + in->at, n);
  in->at += n;
}

[[noreturn]] void pngFailed(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void pngWarned(png_structp, png_const_charp) {}

DecodedPicture decodeWhole(const std::vector<char>& bytes, const TextureFormats& formats);

}  // namespace

// NOTE: SDL2_image hands out an 8-bit RGB or RGBA picture as RGB24 or RGBA32, which is then
// converted to its texture's format: two full copies of the picture at once (11 MB for a
// 1280x1280 background). Such a picture (every one of the game's) is decoded here row by row
// straight into the texture's format instead, each byte where SDL's conversion puts it (see
// mapBytes), by libpng's own reordering. Any other kind (palettes, grey, 16 bits, interlaced, a
// transparent colour) is SDL2_image's, decoded whole on the first call to decodeRows.
// libpng reports its errors by a longjmp to the setjmp of the call that met them: each of
// begin() and decodeRows() sets its own, and keeps nothing it needs in a local across a row.
PictureInRows::PictureInRows(const std::vector<char>& bytes, const TextureFormats& formats)
    : bytes_(bytes), formats_(formats) {
  int w = 0, h = 0;
  if (!checkPicture(bytes.data(), bytes.size(), &w, &h, &result_.error) || !begin()) {
    endPng();
    whole_ = false;
    byRows_ = false;
  }
}

PictureInRows::~PictureInRows() {
  endPng();
  result_.release();
}

void PictureInRows::endPng() {
  if (png_) {
    auto* png = static_cast<png_structp>(png_);
    auto* info = static_cast<png_infop>(info_);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  png_ = info_ = nullptr;
}

bool PictureInRows::begin() {
  in_ = {reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size(), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
  if (!png) return false;
  png_ = png;
  png_infop info = png_create_info_struct(png);
  info_ = info;
  if (!info || setjmp(png_jmpbuf(png))) {
    SDL_FreeSurface(result_.surface);
    result_.surface = nullptr;
    return false;
  }
  png_set_read_fn(png, &in_, readPngBytes);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
  const bool rgba = type == PNG_COLOR_TYPE_RGB_ALPHA;
  ByteMap map{};
  const uint32_t source = rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
  const uint32_t target = formats_.forSurface(source);
  if (depth != 8 || (type != PNG_COLOR_TYPE_RGB && !rgba) || interlace != PNG_INTERLACE_NONE ||
      png_get_valid(png, info, PNG_INFO_tRNS) || target == 0 || !mapBytes(source, target, map))
    png_longjmp(png, 1);
  // libpng puts the bytes in that order itself as it reads each row into the surface: red and
  // blue swapped or not, alpha (or SDL's constant byte for a format without it) first or last.
  const int* f = map.from;
  const bool bgr = f[0] == 2 || f[1] == 2;
  if (rgba) {
    const int first = f[0] == 3 ? 1 : 0;
    const int order[3] = {bgr ? 2 : 0, 1, bgr ? 0 : 2};
    if (f[first ? 0 : 3] != 3 || f[first] != order[0] || f[first + 1] != 1 ||
        f[first + 2] != order[2])
      png_longjmp(png, 1);
    if (first) png_set_swap_alpha(png);
  } else {
    const int first = f[0] == ByteMap::kConstant ? 1 : 0;
    const int order[3] = {bgr ? 2 : 0, 1, bgr ? 0 : 2};
    if (f[first ? 0 : 3] != ByteMap::kConstant || f[first] != order[0] || f[first + 1] != 1 ||
        f[first + 2] != order[2])
      png_longjmp(png, 1);
    png_set_filler(png, map.value[first ? 0 : 3], first ? PNG_FILLER_BEFORE : PNG_FILLER_AFTER);
  }
  if (bgr) png_set_bgr(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_longjmp(png, 1);
  result_.surface =
      SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, target);
  if (!result_.surface) png_longjmp(png, 1);
  result_.textureFormat = target;
  result_.opaque = true;
  return true;
}

int PictureInRows::rowsLeft() const {
  if (whole_) return 0;
  if (!byRows_ || !result_.surface) return 1;  // decoded in one go
  return result_.surface->h - row_;
}

bool PictureInRows::decodeRows(int rows) {
  if (whole_) return true;
  if (!byRows_) {
    result_.release();
    result_ = decodeWhole(bytes_, formats_);
    whole_ = true;
    return true;
  }
  auto* png = static_cast<png_structp>(png_);
  if (setjmp(png_jmpbuf(png))) {
    // Damaged past its header: SDL2_image says why, as it does for any picture it cannot read.
    endPng();
    result_.release();
    byRows_ = false;
    return decodeRows(rows);
  }
  SDL_Surface* s = result_.surface;
  const int from = row_;
  const int to = std::min(s->h, from + std::max(rows, 1));
  for (; row_ < to; ++row_)
    png_read_row(png, static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(row_) * s->pitch,
                 nullptr);
  result_.opaque = result_.opaque && rowsOpaque(s, from, to);
  if (row_ == s->h) {
    endPng();
    whole_ = true;
  }
  return whole_;
}

DecodedPicture PictureInRows::take() {
  while (!whole_) decodeRows(rowsLeft());
  DecodedPicture p = std::move(result_);
  result_ = {};
  return p;
}

DecodedPicture decodeForTexture(const std::vector<char>& bytes, const TextureFormats& formats) {
  PictureInRows picture(bytes, formats);
  return picture.take();
}

namespace {

// The pictures decodeInTextureFormat does not take: SDL2_image's, then converted.
DecodedPicture decodeWhole(const std::vector<char>& bytes, const TextureFormats& formats) {
  DecodedPicture p;
  SDL_Surface* s = decodePicture(bytes.data(), bytes.size(), &p.error);
  if (!s) return p;
  // Converted here as SDL_CreateTextureFromSurface would convert it, so that the main thread
  // only copies. Palettes and colour keys are left to SDL (it turns them into alpha).
  uint32_t target = 0;
  if (!s->format->palette && !SDL_HasColorKey(s)) target = formats.forSurface(s->format->format);
  if (target && target != s->format->format) {
    if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, target, 0)) {
      SDL_FreeSurface(s);
      s = c;
    } else {
      target = 0;
    }
  }
  p.surface = s;
  p.textureFormat = target;
  p.opaque = target != 0 && isOpaque(s);
  return p;
}

}  // namespace

// NOTE: the software renderer copies a part of a picture at another size, unblended and
// uncoloured, with SDL_SoftStretchLinear when both sides have one format of four bytes a pixel
// (SDL 2.26, its linear scale mode); that is the call here, into a surface of the copy's size.
SDL_Surface* scalePicture(SDL_Surface* pixels, const SDL_Rect& from, int w, int h) {
  if (!pixels || w <= 0 || h <= 0 || pixels->format->BytesPerPixel != 4 ||
      pixels->format->format == SDL_PIXELFORMAT_ARGB2101010 || from.x < 0 || from.y < 0 ||
      from.w <= 0 || from.h <= 0 || from.x + from.w > pixels->w || from.y + from.h > pixels->h)
    return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, pixels->format->format);
  if (!out) return nullptr;
  SDL_Rect src = from;
  if (SDL_SoftStretchLinear(pixels, &src, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

// --- the threads --------------------------------------------------------------------------------

void DecodedPicture::release() {
  if (surface) SDL_FreeSurface(surface);
  surface = nullptr;
  for (Scaled& c : scaled)
    if (c.surface) SDL_FreeSurface(c.surface);
  scaled.clear();
}

PictureDecoder::Job::~Job() { result.release(); }

// NOTE: a thread writes result before it marks the job done, and only the main thread moves it
// afterwards: read once done, it holds still.
size_t PictureDecoder::Job::pixelBytes() const {
  if (state.load() != State::kDone || !result.surface) return 0;
  return static_cast<size_t>(result.surface->h) * result.surface->pitch;
}

size_t PictureDecoder::Job::scaledBytes() const {
  if (state.load() != State::kDone) return 0;
  size_t n = 0;
  for (const DecodedPicture::Scaled& c : result.scaled)
    if (c.surface) n += static_cast<size_t>(c.surface->h) * c.surface->pitch;
  return n;
}

PictureDecoder::PictureDecoder(int threads, TextureFormats formats, std::function<void()> begun)
    : formats_(std::move(formats)), begun_(std::move(begun)) {
  for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  hold(false);
  work_.release(static_cast<std::ptrdiff_t>(threads_.size()));
  for (auto& t : threads_) t.join();
}

int PictureDecoder::threadsForThisMachine() {
  int cpus = static_cast<int>(std::thread::hardware_concurrency());
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
#endif
  return std::clamp(cpus - 1, 1, 3);
}

PictureDecoder::JobPtr PictureDecoder::request(std::vector<char> bytes, void* owner,
                                               bool onlyScaled) {
  for (auto it = early_.begin(); it != early_.end(); ++it) {
    if ((*it)->bytes != bytes) continue;
    JobPtr job = std::move(*it);
    early_.erase(it);
    job->owner = owner;
    job->onlyScaled = onlyScaled;  // its pixels are kept: the thread before the window scales none
    return job;
  }
  auto job = std::make_shared<Job>(std::move(bytes));
  job->owner = owner;
  job->onlyScaled = onlyScaled;
  outbox_.push_back(job);
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  handOver(lock);
  return job;
}

bool PictureDecoder::handOver(std::unique_lock<std::mutex>& lock) {
  if (!lock.owns_lock()) return false;
  if (outbox_.empty()) return true;
  const auto n = static_cast<std::ptrdiff_t>(outbox_.size());
  queue_.insert(queue_.end(), outbox_.begin(), outbox_.end());
  outbox_.clear();
  work_.release(n);
  return true;
}

void PictureDecoder::cancel(const JobPtr& job) {
  job->owner = nullptr;
  job->cancelled = true;  // a thread skips it, or frees its pixels
  if (job == idleJob_) {
    idleRows_.reset();
    idleJob_.reset();
    return;
  }
  if (auto it = std::find(doneHere_.begin(), doneHere_.end(), job); it != doneHere_.end()) {
    doneHere_.erase(it);
    return;
  }
  if (auto it = std::find(outbox_.begin(), outbox_.end(), job); it != outbox_.end()) {
    outbox_.erase(it);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (lock.owns_lock() && job->state.load() == Job::State::kQueued) {
    auto it = std::find(queue_.begin(), queue_.end(), job);
    if (it != queue_.end()) queue_.erase(it);
  }
}

bool PictureDecoder::wantScaled(const JobPtr& job, const SDL_Rect& from, int w, int h) {
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  handOver(lock);
  // A busy lock counts as too late for this frame; the renderer asks again on the next.
  if (!lock.owns_lock() || job->state.load() >= Job::State::kDone) return false;
  const DecodedPicture::Scaled& c = job->wanted;
  if (SDL_RectEquals(&c.from, &from) && c.w == w && c.h == h) return true;
  job->wanted = {from, w, h, nullptr};
  ++job->asked;
  return true;
}

DecodedPicture PictureDecoder::finish(const JobPtr& job) {
  if (job == idleJob_) {  // begun in an earlier frame's idle time: the rest of its rows now
    DecodedPicture p = idleRows_->take();
    idleRows_.reset();
    idleJob_.reset();
    return p;
  }
  if (auto it = std::find(doneHere_.begin(), doneHere_.end(), job); it != doneHere_.end())
    doneHere_.erase(it);
  if (auto it = std::find(outbox_.begin(), outbox_.end(), job); it != outbox_.end())
    outbox_.erase(it);
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  handOver(lock);
  lock = {};
  // Finished by a thread: its pixels. Otherwise the job is the main thread's from now on, queued
  // or begun (a thread that has begun it may not run again before this frame is due): decoded
  // here, and a thread that meets it skips it or throws its pixels away.
  Job::State s = job->state.load();
  while (s != Job::State::kDone && !job->state.compare_exchange_weak(s, Job::State::kTaken)) {
  }
  if (s == Job::State::kDone) {
    DecodedPicture p = std::move(job->result);
    job->result = {};
    return p;
  }
  return decodeForTexture(job->bytes, formats_);
}

bool PictureDecoder::adopt(const PicturesBeforeTheWindow& early) {
  if (!(early.formats() == formats_)) return false;
  early_ = early.jobs_;
  return true;
}

void PictureDecoder::takeDone(std::vector<JobPtr>& out) {
  // After the first frame: the pictures decoded before the window that nobody named go.
  for (const JobPtr& job : early_) job->cancelled = true;
  early_.clear();
  out.insert(out.end(), doneHere_.begin(), doneHere_.end());
  doneHere_.clear();
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!handOver(lock)) return;  // busy: the next frame takes them
  out.insert(out.end(), done_.begin(), done_.end());
  done_.clear();
}

bool PictureDecoder::takeQueuedJob() {
  auto take = [this](auto& jobs) {
    for (auto it = jobs.begin(); it != jobs.end(); ++it) {
      JobPtr& job = *it;
      Job::State queued = Job::State::kQueued;
      if (job->cancelled || !job->state.compare_exchange_strong(queued, Job::State::kTaken))
        continue;
      idleJob_ = std::move(job);
      jobs.erase(it);
      idleRows_ = std::make_unique<PictureInRows>(idleJob_->bytes, formats_);
      return true;
    }
    return false;
  };
  // The oldest first: the queue (a thread that meets a job taken here skips it), then what was
  // asked for while the lock was busy.
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  handOver(lock);
  if (lock.owns_lock() && take(queue_)) return true;
  return take(outbox_);
}

// NOTE: only the main thread writes a job's `wanted` (wantScaled), so it reads it here unlocked.
void PictureDecoder::endIdleJob() {
  DecodedPicture p = idleRows_->take();
  idleRows_.reset();
  JobPtr job = std::move(idleJob_);
  idleJob_.reset();
  const DecodedPicture::Scaled c = job->wanted;
  if (p.surface && p.textureFormat && c.w > 0) {
    if (SDL_Surface* copy = scalePicture(p.surface, c.from, c.w, c.h))
      p.scaled.push_back({c.from, c.w, c.h, copy});
  }
  if (p.surface && !p.scaled.empty() && job->onlyScaled) {
    SDL_FreeSurface(p.surface);
    p.surface = nullptr;
    p.onlyScaled = true;
  }
  job->result = std::move(p);
  job->state = Job::State::kDone;
  doneHere_.push_back(std::move(job));
}

bool PictureDecoder::decodeWhileIdle(const std::function<bool()>& timeLeft) {
  bool worked = false;
  while (timeLeft()) {
    if (!idleJob_ && !takeQueuedJob()) break;
    worked = true;
    ++idleSteps_;
    if (!idleRows_->whole())
      idleRows_->decodeRows(kRowsAStep);
    else
      endIdleJob();  // scaled, if asked, as a step of its own
  }
  return worked;
}

void PictureDecoder::waitIdle() {
  if (idleJob_) endIdleJob();
  std::unique_lock<std::mutex> lock(mutex_);
  handOver(lock);
  finished_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}

void PictureDecoder::hold(bool held) {
  held_ = held;
  if (!held) held_.notify_all();
}

void PictureDecoder::work() {
  // On a machine with few cores the threads decode only while a core is idle (a picture wanted
  // before they got to it is decoded by the frame that wants it).
  const WorkerThreadScope scope;
  for (;;) {
    work_.acquire();
    held_.wait(true);
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) return;
    if (queue_.empty()) continue;  // its job was cancelled, or finished by the main thread
    JobPtr job = std::move(queue_.front());
    queue_.pop_front();
    Job::State queued = Job::State::kQueued;
    if (job->cancelled || !job->state.compare_exchange_strong(queued, Job::State::kDecoding)) {
      finished_.notify_all();  // cancelled, or the main thread has taken it
      continue;
    }
    ++busy_;
    if (begun_) begun_();
    lock.unlock();
    DecodedPicture p = decodeForTexture(job->bytes, formats_);
    // Then the size last asked for; again if another was asked for meanwhile (a few times at
    // most: a prop that keeps moving is scaled by its blits).
    lock.lock();
    for (int made = 0, tries = 0;
         p.surface && p.textureFormat && job->asked != made && job->wanted.w > 0 &&
         !job->cancelled && job->state.load() == Job::State::kDecoding && tries < 3;
         ++tries) {
      DecodedPicture::Scaled c = job->wanted;
      made = job->asked;
      lock.unlock();
      c.surface = scalePicture(p.surface, c.from, c.w, c.h);
      for (DecodedPicture::Scaled& old : p.scaled) SDL_FreeSurface(old.surface);
      p.scaled.clear();
      if (c.surface) p.scaled.push_back(c);
      lock.lock();
    }
    // A large picture drawn at one other size is drawn from its scaled copy: its own pixels go
    // (its file can give them again if it is ever drawn at another size).
    if (p.surface && !p.scaled.empty() && job->onlyScaled) {
      SDL_FreeSurface(p.surface);
      p.surface = nullptr;
      p.onlyScaled = true;
    }
    --busy_;
    job->result = std::move(p);
    Job::State decoding = Job::State::kDecoding;
    if (job->state.compare_exchange_strong(decoding, Job::State::kDone)) {
      if (!job->cancelled) done_.push_back(job);
    } else {
      job->result.release();  // the main thread took it over and decoded it itself
    }
    finished_.notify_all();
  }
}

// --- before the window --------------------------------------------------------------------------

PicturesBeforeTheWindow::PicturesBeforeTheWindow(const std::vector<std::string>& paths,
                                                 TextureFormats formats)
    : formats_(std::move(formats)) {
  for (const std::string& path : paths) {
    std::vector<char> bytes;
    std::string why;
    if (readWholeFile(path, bytes, &why, size_t{64} << 20))
      jobs_.push_back(std::make_shared<PictureDecoder::Job>(std::move(bytes)));
  }
  if (jobs_.empty()) return;
  // The largest first: the one the frame would take longest to decode itself.
  auto pixels = [](const PictureDecoder::JobPtr& job) {
    int w = 0, h = 0;
    std::string why;
    return checkPicture(job->bytes.data(), job->bytes.size(), &w, &h, &why) ? int64_t{w} * h : 0;
  };
  std::stable_sort(jobs_.begin(), jobs_.end(),
                   [&](const auto& a, const auto& b) { return pixels(a) > pixels(b); });
  // The launch's own work, beside the main thread's wait for SDL: not a worker's lower priority.
  // It never holds up the main thread, which takes over a picture it wants before this thread
  // has finished it; so the thread is left to end by itself.
  WorkerThreadScope::shareTheMainHeap();
  std::thread([jobs = jobs_, formats = formats_] {
    for (const PictureDecoder::JobPtr& job : jobs) {
      using State = PictureDecoder::Job::State;
      State queued = State::kQueued;
      if (job->cancelled || !job->state.compare_exchange_strong(queued, State::kDecoding)) continue;
      job->result = decodeForTexture(job->bytes, formats);
      State decoding = State::kDecoding;
      if (!job->state.compare_exchange_strong(decoding, State::kDone)) job->result.release();
    }
    SDL_TLSCleanup();
  }).detach();
}

PicturesBeforeTheWindow::~PicturesBeforeTheWindow() = default;

}  // namespace eng::sdl
