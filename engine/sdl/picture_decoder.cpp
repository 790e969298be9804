#include "engine/sdl/picture_decoder.h"

#include <SDL_image.h>

#include <algorithm>  // Required for: std::clamp, std::find

#ifdef __linux__
#include <sched.h>         // Required for: sched_getaffinity
#include <sys/resource.h>  // Required for: setpriority
#include <sys/syscall.h>   // Required for: SYS_gettid
#include <unistd.h>        // Required for: syscall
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

uint32_t TextureFormats::forSurface(uint32_t surfaceFormat) const {
  for (const auto& [from, to] : map_)
    if (from == surfaceFormat) return to;
  return 0;
}

namespace {

// True when every pixel's alpha is full (always, for a format without alpha).
bool isOpaque(const SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (!f->Amask) return true;
  if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
  // The byte that holds alpha in memory (little-endian: the mask's lowest set byte).
  int at = 0;
  while (at < 4 && ((f->Amask >> (8 * at)) & 0xff) != 0xff) ++at;
  if (at == 4) return false;
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x)
      if (row[4 * x + at] != 0xff) return false;
  }
  return true;
}

}  // namespace

DecodedPicture decodePictureFile(const std::string& path, const TextureFormats& formats) {
  DecodedPicture p;
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    p.error = IMG_GetError();
    return p;
  }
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

// --- the threads --------------------------------------------------------------------------------

PictureDecoder::Job::~Job() {
  if (result.surface) SDL_FreeSurface(result.surface);
}

PictureDecoder::PictureDecoder(int threads, TextureFormats formats) : formats_(std::move(formats)) {
  for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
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

PictureDecoder::JobPtr PictureDecoder::request(const std::string& path, void* owner) {
  auto job = std::make_shared<Job>(path);
  job->owner = owner;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(job);
  }
  wake_.notify_one();
  return job;
}

void PictureDecoder::cancel(const JobPtr& job) {
  job->owner = nullptr;
  job->cancelled = true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (job->state == Job::State::kQueued) {
    auto it = std::find(queue_.begin(), queue_.end(), job);
    if (it != queue_.end()) queue_.erase(it);
  }
}

DecodedPicture PictureDecoder::finish(const JobPtr& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (job->state == Job::State::kQueued) {
    // Wanted now and not begun: decoded here rather than after the queue ahead of it.
    auto it = std::find(queue_.begin(), queue_.end(), job);
    if (it != queue_.end()) queue_.erase(it);
    job->state = Job::State::kDecoding;
    lock.unlock();
    DecodedPicture p = decodePictureFile(job->path, formats_);
    lock.lock();
    job->state = Job::State::kDone;
    return p;
  }
  finished_.wait(lock, [&] { return job->state == Job::State::kDone; });
  DecodedPicture p = std::move(job->result);
  job->result = {};
  return p;
}

void PictureDecoder::takeDone(std::vector<JobPtr>& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  out.insert(out.end(), done_.begin(), done_.end());
  done_.clear();
}

void PictureDecoder::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}

void PictureDecoder::work() {
#ifdef __linux__
  // Frames come first: on a machine with few cores the main thread must not wait for decoding.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5);
#endif
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    JobPtr job = std::move(queue_.front());
    queue_.pop_front();
    if (job->cancelled) {
      finished_.notify_all();
      continue;
    }
    job->state = Job::State::kDecoding;
    ++busy_;
    lock.unlock();
    DecodedPicture p = decodePictureFile(job->path, formats_);
    lock.lock();
    --busy_;
    job->result = std::move(p);
    job->state = Job::State::kDone;
    if (!job->cancelled) done_.push_back(job);
    finished_.notify_all();
  }
}

}  // namespace eng::sdl
