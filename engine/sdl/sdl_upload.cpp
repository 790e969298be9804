// Pictures into SDL textures: a picture's file read when it is named and decoded when it is first
// drawn (or ahead, on the decoder's threads), its rows copied in by bands within each frame's
// budget, the placeholders, and the cache that loads them.
#include <algorithm>  // Required for: std::min, std::max, std::clamp
#include <chrono>     // Required for: std::chrono::steady_clock (the upload budget)
#include <cstdlib>    // Required for: std::malloc, std::free (memory touched ahead)
#include <cstring>    // Required for: std::memcpy

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl/sdl_renderer.h"

namespace eng::sdl {
// --- pictures -----------------------------------------------------------------------------------

SdlTexture::SdlTexture(std::string name, int width, int height, std::shared_ptr<Device> device,
                       SDL_Texture* texture)
    : Texture(std::move(name), width, height), device_(std::move(device)), texture_(texture) {
  handle = texture;
  failed_ = texture == nullptr;
}

SdlTexture::SdlTexture(std::string name, int width, int height, std::shared_ptr<Device> device,
                       std::vector<char> bytes)
    : Texture(std::move(name), width, height),
      device_(std::move(device)),
      bytes_(std::move(bytes)) {
  const bool large = device_->software && device_->onlyScaledFrom > 0 &&
                     static_cast<size_t>(width) * height * 4 >= device_->onlyScaledFrom;
  if (large) fileKept_ = bytes_;
  if (device_->decoder && device_->renderer)
    job_ = device_->decoder->request(std::move(bytes_), this, large);
  if (large) wantScaledAsBefore();
}

void SdlTexture::wantScaledAsBefore() const {
  const Device::LargeDrawn& drawn = device_->largeDrawn;
  int w = 0, h = 0;
  if (job_ && device_->decoder && drawn.w > 0 && drawn.pictureW == width() &&
      drawn.pictureH == height() && SDL_GetRendererOutputSize(device_->renderer, &w, &h) == 0 &&
      w == drawn.windowW && h == drawn.windowH)
    device_->decoder->wantScaled(job_, drawn.from, drawn.w, drawn.h);
}

SdlTexture::~SdlTexture() {
  if (job_) {
    if (device_->decoder)
      device_->decoder->cancel(job_);
    else
      job_->owner = nullptr;
  }
  dropPending();  // gone before its last row was in
  // NOTE: SDL_DestroyRenderer already freed every texture of a renderer that has gone.
  if (device_->renderer && texture_) SDL_DestroyTexture(texture_);
  for (ScaledCopy& c : scaled_)
    if (device_->renderer && c.texture) SDL_DestroyTexture(c.texture);
  ++device_->texturesFreed;
}

SDL_Texture* SdlTexture::texture() const {
  if (!device_->renderer) {
    dropPending();
    return nullptr;
  }
  if (onlyScaled_) {
    finishRows();
    decodeAgain();
    return texture_;
  }
  if (letGo_) {
    decodeAgain();
    return texture_;
  }
  if (uploading()) {
    // Drawn before every row was in: the rest now (a half-filled texture is never drawn).
    const auto start = std::chrono::steady_clock::now();
    while (uploading()) copyNextRows(rowsLeft());
    logDebug("picture \"%s\" was drawn before all its rows were in: %.1f ms", name().c_str(),
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count());
    return texture_;
  }
  if (texture_ || failed_) return texture_;
  // Wanted now: the decoder's pixels if a thread has finished them, or decoded here.
  const auto start = std::chrono::steady_clock::now();
  DecodedPicture p;
  const bool ahead = job_ && device_->decoder;
  if (ahead)
    p = device_->decoder->finish(job_);
  else
    p = decodeForTexture(bytes_, device_->formats);
  bytes_ = {};
  makeTexture(p);
  if (ahead)
    logDebug("picture \"%s\" was not ready for the frame that draws it: %.1f ms", name().c_str(),
             std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count());
  return texture_;
}

namespace {

size_t textureBytes(SDL_Texture* t) {
  uint32_t format = 0;
  int w = 0, h = 0;
  if (!t || SDL_QueryTexture(t, &format, nullptr, &w, &h) != 0) return 0;
  return static_cast<size_t>(w) * h * SDL_BYTESPERPIXEL(format);
}

size_t surfaceBytes(const SDL_Surface* s) { return s ? static_cast<size_t>(s->h) * s->pitch : 0; }

}  // namespace

size_t SdlTexture::pixelBytes() const {
  if (!device_->renderer) return 0;
  size_t n = textureBytes(texture_) + surfaceBytes(pending_.surface);
  if (job_) n += job_->pixelBytes();
  return n;
}

size_t SdlTexture::scaledBytes() const {
  if (!device_->renderer) return 0;
  size_t n = textureBytes(scaledFilling_);
  for (const ScaledCopy& c : scaled_) n += textureBytes(c.texture);
  for (const DecodedPicture::Scaled& c : pending_.scaled) n += surfaceBytes(c.surface);
  if (job_) n += job_->scaledBytes();
  return n;
}

size_t SdlTexture::fileBytes() const {
  return bytes_.capacity() + fileKept_.capacity() + (job_ ? job_->bytes.capacity() : 0);
}

void SdlTexture::finishRows() const {
  if (!uploading() || !device_->renderer) return;
  while (uploading()) copyNextRows(rowsLeft());
}

std::vector<char> SdlTexture::fileAgain() const {
  if (!fileKept_.empty()) return fileKept_;
  std::vector<char> bytes;
  std::string why;
  if (!readWholeFile(assetPath(name()), bytes, &why, kLargestPictureFile))
    logWarning("picture \"%s\" could not be read again (%s)", name().c_str(), why.c_str());
  return bytes;
}

void SdlTexture::decodeAgain() const {
  const auto start = std::chrono::steady_clock::now();
  const bool wasLetGo = letGo_;
  onlyScaled_ = letGo_ = false;
  copyDraws_ = 0;
  DecodedPicture p = decodeForTexture(fileAgain(), device_->formats);
  makeTexture(p);
  ++device_->picturesDecodedAgain;
  logDebug(
      "picture \"%s\" was drawn %s: decoded again, %.1f ms", name().c_str(),
      wasLetGo ? "after it let its pixels go" : "at another size than its scaled copy",
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void SdlTexture::letPixelsGo() const {
  if (letGo_ || failed_ || uploading() || job_ || !device_->renderer || (!texture_ && !onlyScaled_))
    return;
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  for (ScaledCopy& c : scaled_) {
    if (c.texture) SDL_DestroyTexture(c.texture);
    c = {};
  }
  lastScaled_ = {};
  onlyScaled_ = false;
  copyDraws_ = 0;
  letGo_ = true;
  ++device_->picturesLetGo;
}

void SdlTexture::decodeAheadAgain() const {
  if (!letGo_ || !device_->decoder || !device_->renderer) return;
  std::vector<char> bytes = fileAgain();
  if (bytes.empty()) return;  // decoded by the frame that draws it (a placeholder then)
  letGo_ = false;
  job_ = device_->decoder->request(std::move(bytes), const_cast<SdlTexture*>(this),
                                   !fileKept_.empty());
  if (!fileKept_.empty()) wantScaledAsBefore();
}

void SdlTexture::drawnFromCopy(bool onlyFromCopy) const {
  if (fileKept_.empty() || onlyScaled_ || failed_ || !texture_ || uploading()) return;
  copyDraws_ = onlyFromCopy ? copyDraws_ + 1 : 0;
  if (copyDraws_ < kSteadyDraws || !scaled_[0].texture || !device_->renderer) return;
  // Drawn from its scaled copy alone for a while: its own pixels go.
  SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  onlyScaled_ = true;
  copyDraws_ = 0;
}

void SdlTexture::beginUpload() {
  if (isReady() || uploading() || !job_ || !device_->renderer || !device_->decoder) return;
  DecodedPicture p = device_->decoder->finish(job_);  // finished already: no wait
  createTexture(p);
}

void SdlTexture::uploadRows(int rows) { copyNextRows(rows); }

void SdlTexture::copyNextRows(int rows) const {
  if (!uploading() || !device_->renderer) return;
  if (pending_.surface)
    copyRows(rows);
  else
    copyScaledRows(rows);
}

void SdlTexture::takeDecoded() {
  beginUpload();
  while (uploading()) uploadRows(rowsLeft());
}

void SdlTexture::dropPending() const {
  pending_.release();
  // NOTE: SDL_DestroyRenderer already freed every texture of a renderer that has gone.
  if (scaledFilling_ && device_->renderer) SDL_DestroyTexture(scaledFilling_);
  scaledFilling_ = nullptr;
  rowsDone_ = 0;
}

void SdlTexture::wantScaled(const SDL_Rect& from, int w, int h) const {
  if (job_ && device_->decoder && device_->renderer) device_->decoder->wantScaled(job_, from, w, h);
}

void SdlTexture::makeTexture(DecodedPicture& p) const {
  createTexture(p);
  while (uploading()) copyNextRows(rowsLeft());
}

void SdlTexture::createTexture(DecodedPicture& p) const {
  SDL_Renderer* r = device_->renderer;
  opaque_ = p.opaque;
  if (p.onlyScaled && !p.surface && !p.scaled.empty() && !fileKept_.empty()) {
    // Only its copy scaled ahead goes in (by rows, as below): it is drawn from that.
    onlyScaled_ = true;
    pending_ = std::move(p);
    p = {};
    rowsDone_ = 0;
    return;
  }
  std::string why = p.error;
  if (p.surface && p.textureFormat) {
    // The pixels are in the texture's own format already: copied in as they are, by rows.
    texture_ =
        SDL_CreateTexture(r, p.textureFormat, SDL_TEXTUREACCESS_STATIC, p.surface->w, p.surface->h);
    if (texture_) {
      pending_ = std::move(p);
      p = {};
      rowsDone_ = 0;
      return;
    }
    why = SDL_GetError();
  } else if (p.surface) {
    texture_ = SDL_CreateTextureFromSurface(r, p.surface);
    if (!texture_) why = SDL_GetError();
  }
  p.release();
  completeTexture(why.c_str());
  releaseJob();
}

bool SdlTexture::copyBand(SDL_Texture* to, const SDL_Surface* from, int rows) const {
  rows = std::clamp(rows, 1, std::max(1, from->h - rowsDone_));
  const SDL_Rect band{0, rowsDone_, from->w, std::min(rows, from->h - rowsDone_)};
  const auto* pixels = static_cast<const uint8_t*>(from->pixels) + rowsDone_ * from->pitch;
  const bool ok = band.h <= 0 || SDL_UpdateTexture(to, &band, pixels, from->pitch) == 0;
  rowsDone_ += band.h;
  return ok;
}

void SdlTexture::copyRows(int rows) const {
  SDL_Surface* s = pending_.surface;
  std::string why;
  if (!copyBand(texture_, s, rows)) {
    why = SDL_GetError();
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  if (texture_ && rowsDone_ < s->h) return;  // more rows to come
  SDL_FreeSurface(s);
  pending_.surface = nullptr;
  rowsDone_ = 0;
  if (!texture_) dropPending();
  completeTexture(why.c_str());
  if (!uploading()) releaseJob();  // else its copy scaled ahead follows
}

// NOTE: a copy scaled ahead has the renderer's own pixels (scalePicture): once its rows are in,
// it is the scaled copy its first blit at that size would have made.
size_t SdlTexture::scaledTextureToMake() const {
  if (pending_.surface || pending_.scaled.empty() || scaledFilling_) return 0;
  return static_cast<size_t>(pending_.scaled[0].w) * pending_.scaled[0].h * 4;
}

void SdlTexture::makeScaledTexture() {
  if (scaledTextureToMake() == 0 || !device_->renderer) return;
  const DecodedPicture::Scaled& c = pending_.scaled[0];
  scaledFilling_ = SDL_CreateTexture(device_->renderer, pending_.textureFormat,
                                     SDL_TEXTUREACCESS_STATIC, c.w, c.h);
  rowsDone_ = 0;
  if (!scaledFilling_) endScaledCopy(false);  // it goes: its first blit scales the picture
}

void SdlTexture::copyScaledRows(int rows) const {
  DecodedPicture::Scaled& c = pending_.scaled[0];
  SDL_Renderer* r = device_->renderer;
  bool ok = true;
  if (!scaledFilling_) {
    scaledFilling_ =
        SDL_CreateTexture(r, pending_.textureFormat, SDL_TEXTUREACCESS_STATIC, c.w, c.h);
    rowsDone_ = 0;
    ok = scaledFilling_ != nullptr;
  }
  if (ok) {
    ok = copyBand(scaledFilling_, c.surface, rows);
    if (ok && rowsDone_ < c.h) return;  // more rows to come
  }
  endScaledCopy(ok);
}

// In, or failed (then the first blit at that size scales it, as for any other picture).
void SdlTexture::endScaledCopy(bool ok) const {
  DecodedPicture::Scaled& c = pending_.scaled[0];
  if (ok) {
    ScaledCopy& slot = scaled_[0];
    if (slot.texture) SDL_DestroyTexture(slot.texture);
    slot = {scaledFilling_, c.from, c.w, c.h, 0};
  } else if (scaledFilling_) {
    SDL_DestroyTexture(scaledFilling_);
  }
  scaledFilling_ = nullptr;
  SDL_FreeSurface(c.surface);
  pending_.scaled.erase(pending_.scaled.begin());
  rowsDone_ = 0;
  if (!uploading()) releaseJob();
  // Kept only scaled, and the copy would not go in: its own pixels, from its file.
  if (!ok && onlyScaled_ && !uploading()) decodeAgain();
}

void SdlTexture::releaseJob() const {
  if (!job_) return;
  // Whoever still holds the job (the renderer's list of decoded pictures) has nothing more to do
  // for this picture.
  job_->owner = nullptr;
  job_.reset();
}

void SdlTexture::completeTexture(const char* why) const {
  if (texture_) {
    // Opaque pictures too: a sprite's opacity reaches the picture through the vertex alpha.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  } else {
    // Whole by its chunks, yet its pixels would not decode: a placeholder from now on.
    if (device_->undecodable.insert(name()).second)
      logWarning("picture \"%s\" cannot be used (%s); showing a %dx%d placeholder", name().c_str(),
                 why, width(), height());
    opaque_ = false;
    texture_ = makePlaceholderTexture(device_->renderer, width(), height());
    failed_ = texture_ == nullptr;
  }
}

RefPtr<Texture> SdlTextureCache::load(const std::string& name, std::string& why) {
  std::vector<char> bytes;
  const std::string path = assetPath(name);
  struct stat opened {};
  if (!readWholeFile(path, bytes, &why, kLargestPictureFile, &opened)) return nullptr;
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    why = "the file is too large";
    return nullptr;
  }
  // Its size is in its header and its chunks say it is whole: enough for the hit tests, and for
  // knowing it will draw, until a frame wants its pixels.
  int w = 0, h = 0;
  if (!checks_.check(path, bytes, opened, &w, &h, &why)) return nullptr;
  return make<SdlTexture>(name, w, h, device_, std::move(bytes));
}

void SdlTextureCache::kept(Texture& picture) {
  if (auto* t = dynamic_cast<SdlTexture*>(&picture)) t->decodeAheadAgain();
}

size_t SdlTextureCache::checkFileAhead(const std::string& name) {
  return checks_.checkAhead(assetPath(name));
}

SDL_Texture* makePlaceholderTexture(SDL_Renderer* renderer, int width, int height) {
  if (!renderer || width <= 0 || height <= 0) return nullptr;
  SDL_Texture* texture = nullptr;
  // Drawn at a sixteenth of its size at most and stretched: a large placeholder costs little.
  const int w = std::clamp(width / 4, 1, 256), h = std::clamp(height / 4, 1, 256);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    const int border = std::max(1, std::min(w, h) / 16);
    for (int y = 0; y < h; ++y) {
      auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < w; ++x) {
        const bool edge = x < border || y < border || x >= w - border || y >= h - border;
        const bool stripe = ((x + y) / std::max(2, border * 2)) % 2 == 0;
        const uint8_t rgba[4] = {static_cast<uint8_t>(edge ? 60 : 255),
                                 static_cast<uint8_t>(edge ? 20 : (stripe ? 64 : 140)),
                                 static_cast<uint8_t>(edge ? 60 : (stripe ? 200 : 230)), 255};
        std::memcpy(row + x * 4, rgba, 4);
      }
    }
    texture = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
  }
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  }
  return texture;
}

RefPtr<Texture> SdlTextureCache::makePlaceholder(const std::string& name, int width, int height) {
  return make<SdlTexture>(name, width, height, device_,
                          makePlaceholderTexture(device_->renderer, width, height));
}

// --- the upload budget --------------------------------------------------------------------------

void SdlRenderer::finishDecoding() {
  if (!device_->decoder) return;
  device_->decoder->waitIdle();
  device_->decoder->takeDone(decoded_);
  for (auto& job : decoded_)
    if (auto* owner = static_cast<SdlTexture*>(job->owner)) owner->takeDecoded();
  decoded_.clear();
}

SdlRenderer::~SdlRenderer() { releaseWarmBlock(); }

namespace {

// Pictures from this size up (bytes of pixels) have their texture's memory touched ahead.
constexpr size_t kWarmFrom = 1 << 20;

// A measured speed (bytes a ms) taken into the running one: a slower one by half (the next
// frames stay within their budget), a faster one by a quarter. Too short a measure says
// little and is left out.
void learnSpeed(double& bytesPerMs, size_t bytes, double ms) {
  constexpr size_t kEnough = 256 * 1024;
  constexpr double kSlowest = 2.5e5;
  if (bytes < kEnough || ms <= 0) return;
  const double measured = static_cast<double>(bytes) / ms;
  bytesPerMs += (measured - bytesPerMs) * (measured < bytesPerMs ? 0.5 : 0.25);
  bytesPerMs = std::max(bytesPerMs, kSlowest);
}

}  // namespace

// NOTE: a full-screen background is several megabytes: made and filled in one go it would cost
// a frame two or three milliseconds more. So its texture is made on a frame of its own when that
// does not fit with what went before, and its rows are copied in bands, as many as the rest of
// each frame's budget holds at the speed measured so far. Until its last row is in, it stays
// first in the list and is not ready; a frame that draws it meanwhile copies the rest itself
// (SdlTexture::texture).
// Making a software texture clears its memory, and memory the heap has not had before is faulted
// in page by page as it is cleared: 1.8 ms for 1280x1280, six times what the copy of its rows
// costs. So before a large picture's texture is made, a block of its size is taken from the heap
// and touched a part at a time over the frames before (warmUp), then handed back just before the
// texture is made, which takes that memory again, faulted in already. (With a heap that keeps
// what is freed, as the program's does; elsewhere it costs the touching and saves nothing.)
void SdlRenderer::takeDecodedPictures() {
  lastUploadMs_ = 0;
  if (!device_->decoder) return;
  device_->decoder->takeDone(decoded_);
  if (decoded_.empty()) return;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto msSince = [](Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  };
  size_t copied = 0;    // bytes of rows copied this frame
  bool worked = false;  // a texture made or rows copied this frame (at least one is)
  // Makes a texture of `size` bytes through `make` when this frame has room for it, a large
  // one's memory touched ahead first (`key` names whose it is); false: it waits for a later frame.
  auto makeWithin = [&](const void* key, size_t size, auto make) {
    if (device_->software && size >= kWarmFrom) {
      const size_t touched = warm_.picture == key ? warm_.touched : 0;
      const bool warm = warmUp(key, size, start);
      worked = worked || warm_.touched != touched;
      if (!warm) return false;  // more of its memory to touch next frame
    }
    if (worked && msSince(start) + size / createBytesPerMs_ > uploadBudgetMs) return false;
    releaseWarmBlock();  // just now, for the texture to take
    const auto t = Clock::now();
    make();
    learnSpeed(createBytesPerMs_, size, msSince(t));
    worked = true;
    return true;
  };
  size_t next = 0;
  while (next < decoded_.size()) {
    auto* owner = static_cast<SdlTexture*>(decoded_[next]->owner);
    if (!owner || owner->isReady()) {  // gone, or drawn (and so made) already
      ++next;
      continue;
    }
    if (!owner->uploading()) {
      // (Nothing to make for a picture kept only scaled, or one that would not decode.)
      const size_t size = owner->pixelBytes();
      if (size == 0)
        owner->beginUpload();
      else if (!makeWithin(owner, size, [owner] { owner->beginUpload(); }))
        break;
      if (!owner->uploading()) {  // made whole (or a placeholder)
        ++next;
        continue;
      }
    }
    if (const size_t scaled = owner->scaledTextureToMake()) {
      // Its copy scaled ahead needs a texture too: made as the picture's own was (its memory
      // touched under a key of its own, not the picture's block).
      if (!makeWithin(owner->scaledCopies(), scaled, [owner] { owner->makeScaledTexture(); }))
        break;
      if (!owner->uploading()) {
        ++next;
        continue;
      }
    }
    double fits = (uploadBudgetMs - msSince(start)) * copyBytesPerMs_;
    if (uploadBytesPerFrame > 0)
      fits = std::min(fits, static_cast<double>(uploadBytesPerFrame) - static_cast<double>(copied));
    const size_t row = owner->rowBytes();
    int rows = fits > 0 ? static_cast<int>(std::min<double>(fits / row, owner->rowsLeft())) : 0;
    if (rows <= 0) {
      if (copied > 0) break;
      rows = 1;  // this frame's one band
    }
    const auto t = Clock::now();
    owner->uploadRows(rows);
    learnSpeed(copyBytesPerMs_, rows * row, msSince(t));
    copied += rows * row;
    worked = true;
    if (!owner->isReady()) break;  // the rest on the next frames
    ++next;
  }
  decoded_.erase(decoded_.begin(), decoded_.begin() + static_cast<std::ptrdiff_t>(next));
  lastUploadMs_ = msSince(start);
}

bool SdlRenderer::warmUp(const void* picture, size_t size,
                         std::chrono::steady_clock::time_point start) {
  using Clock = std::chrono::steady_clock;
  if (warm_.picture != picture) {
    releaseWarmBlock();
    // A little more than the pixels: the texture's allocation is padded for alignment.
    warm_.size = size + (64 << 10);
    warm_.block = static_cast<char*>(std::malloc(warm_.size));
    warm_.picture = picture;
    if (!warm_.block) warm_.touched = warm_.size = 0;
  }
  constexpr size_t kPage = 4096, kPart = 256 << 10;
  while (warm_.touched < warm_.size) {
    if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= uploadBudgetMs)
      return false;
    const size_t end = std::min(warm_.size, warm_.touched + kPart);
    volatile char* block = warm_.block;
    for (size_t at = warm_.touched; at < end; at += kPage) block[at] = 0;
    warm_.touched = end;
  }
  return true;
}

void SdlRenderer::releaseWarmBlock() {
  std::free(warm_.block);
  warm_ = {};
}

}  // namespace eng::sdl
