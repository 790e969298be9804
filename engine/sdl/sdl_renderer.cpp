#include "engine/sdl/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>  // Required for: std::min, std::max, std::clamp
#include <chrono>     // Required for: std::chrono::steady_clock (the upload budget)
#include <cmath>      // Required for: std::atan2, std::fabs, std::hypot, std::lround
#include <cstdlib>    // Required for: std::malloc, std::free (memory touched ahead)
#include <cstring>    // Required for: std::memcpy

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl/blend_fill.h"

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
  if (device_->decoder && device_->renderer)
    job_ = device_->decoder->request(std::move(bytes_), this);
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

void SdlTexture::copyRows(int rows) const {
  SDL_Surface* s = pending_.surface;
  rows = std::clamp(rows, 1, std::max(1, s->h - rowsDone_));
  const SDL_Rect band{0, rowsDone_, s->w, std::min(rows, s->h - rowsDone_)};
  const auto* pixels = static_cast<const uint8_t*>(s->pixels) + rowsDone_ * s->pitch;
  std::string why;
  if (band.h > 0 && SDL_UpdateTexture(texture_, &band, pixels, s->pitch) != 0) {
    why = SDL_GetError();
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  rowsDone_ += band.h;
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
    rows = std::clamp(rows, 1, std::max(1, c.h - rowsDone_));
    const SDL_Rect band{0, rowsDone_, c.w, std::min(rows, c.h - rowsDone_)};
    const auto* pixels =
        static_cast<const uint8_t*>(c.surface->pixels) + rowsDone_ * c.surface->pitch;
    ok = band.h <= 0 || SDL_UpdateTexture(scaledFilling_, &band, pixels, c.surface->pitch) == 0;
    rowsDone_ += band.h;
    if (ok && rowsDone_ < c.h) return;  // more rows to come
  }
  endScaledCopy(ok);
}

// In, or failed (then the first blit at that size scales it, as for any other picture).
void SdlTexture::endScaledCopy(bool ok) const {
  DecodedPicture::Scaled& c = pending_.scaled[0];
  if (ok) {
    ScaledCopy* slot = &scaled_[0];
    for (ScaledCopy& s : scaled_)
      if (s.used < slot->used) slot = &s;
    if (slot->texture) SDL_DestroyTexture(slot->texture);
    *slot = {scaledFilling_, c.from, c.w, c.h, 0};
  } else if (scaledFilling_) {
    SDL_DestroyTexture(scaledFilling_);
  }
  scaledFilling_ = nullptr;
  SDL_FreeSurface(c.surface);
  pending_.scaled.erase(pending_.scaled.begin());
  rowsDone_ = 0;
  if (!uploading()) releaseJob();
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
  if (!readWholeFile(assetPath(name), bytes, &why, kLargestPictureFile)) return nullptr;
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    why = "the file is too large";
    return nullptr;
  }
  // Its size is in its header and its chunks say it is whole: enough for the hit tests, and for
  // knowing it will draw, until a frame wants its pixels.
  int w = 0, h = 0;
  if (!checkPicture(bytes.data(), bytes.size(), &w, &h, &why)) return nullptr;
  return make<SdlTexture>(name, w, h, device_, std::move(bytes));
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

// --- drawing ------------------------------------------------------------------------------------

namespace {

// The picture of a command as this device's texture; null for a solid command or a picture of
// another device.
const SdlTexture* sdlTextureOf(const Texture* t, const Device* device) {
  const auto* st = dynamic_cast<const SdlTexture*>(t);
  return st && st->device() == device ? st : nullptr;
}

// The SDL texture a command draws with; null for a solid command or a picture that cannot draw.
SDL_Texture* textureOf(const Texture* t, const Device* device) {
  const SdlTexture* st = sdlTextureOf(t, device);
  return st ? st->texture() : nullptr;
}

}  // namespace

void SdlRenderer::placeVertices(const RenderQueue& queue, const Affine& toPixels) {
  vertices_.resize(queue.vertices.size());
  for (size_t i = 0; i < queue.vertices.size(); ++i) {
    const Vertex& v = queue.vertices[i];
    const Vec2 p = toPixels.apply(v.pos);
    vertices_[i] = {{p.x, p.y}, {v.colour.r, v.colour.g, v.colour.b, v.colour.a}, {v.uv.x, v.uv.y}};
  }
}

void SdlRenderer::drawQueue(const RenderQueue& queue, const Affine& toPixels) {
  placeVertices(queue, toPixels);
  if (device_->software)
    drawSoftware(queue);
  else
    drawBatched(queue);
}

void SdlRenderer::useBlend(SDL_Texture* texture, bool additive) {
  const SDL_BlendMode mode = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  if (texture)
    SDL_SetTextureBlendMode(texture, mode);
  else
    SDL_SetRenderDrawBlendMode(device_->renderer, mode);
}

void SdlRenderer::drawBatched(const RenderQueue& queue) {
  // Triangles of one call are still drawn in order, so merging neighbours changes nothing on
  // screen and a particle cloud costs one call.
  const auto& cmds = queue.commands;
  for (size_t c = 0; c < cmds.size();) {
    const bool solid = cmds[c].texture == nullptr;
    SDL_Texture* tex = solid ? nullptr : textureOf(cmds[c].texture, device_.get());
    size_t end = c + 1;
    while (end < cmds.size() && (cmds[end].texture == nullptr) == solid &&
           (solid || cmds[end].texture == cmds[c].texture) &&
           cmds[end].additive == cmds[c].additive)
      ++end;
    if (solid || tex) {
      useBlend(tex, cmds[c].additive);
      int lo = static_cast<int>(vertices_.size()), hi = -1;
      for (size_t k = c; k < end; ++k)
        for (uint32_t i = 0; i < cmds[k].indexCount; ++i) {
          const int idx = queue.indices[cmds[k].firstIndex + i];
          lo = std::min(lo, idx);
          hi = std::max(hi, idx);
        }
      if (hi >= lo) {
        indices_.clear();
        for (size_t k = c; k < end; ++k)
          for (uint32_t i = 0; i < cmds[k].indexCount; ++i)
            indices_.push_back(queue.indices[cmds[k].firstIndex + i] - lo);
        SDL_RenderGeometry(device_->renderer, tex, vertices_.data() + lo, hi - lo + 1,
                           indices_.data(), static_cast<int>(indices_.size()));
      }
    }
    c = end;
  }
}

// NOTE: SDL's software renderer looks for pairs of triangles that share two corners and form an
// upright rectangle, and blits those from the texture rectangle between two of the corners' UVs:
// a quarter-turned picture then comes out unturned. So every triangle here gets corners of its
// own (SDL finds no pairs), and upright quads are blitted by us instead, with their flips and
// colour. A blit is also much cheaper than two textured triangles.
void SdlRenderer::drawSoftware(const RenderQueue& queue) {
  for (const DrawCommand& cmd : queue.commands) {
    const SdlTexture* picture = cmd.texture ? sdlTextureOf(cmd.texture, device_.get()) : nullptr;
    SDL_Texture* tex = picture ? picture->texture() : nullptr;
    if (cmd.texture && !tex) continue;
    // An opaque picture at full opacity is copied: blending it would change no pixel (SDL copies
    // opaque pixels as they are) and costs fifty times as much for a full-screen background.
    const bool covers = picture && picture->opaque() && !cmd.additive && !plainDrawing;
    useBlend(tex, cmd.additive);
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const int* idx = &queue.indices[cmd.firstIndex];
    const uint32_t n = cmd.indexCount - cmd.indexCount % 3;
    for (uint32_t i = 0; i < n;) {
      Blit b;
      if (i + 6 <= n && asBlit(idx + i, tex != nullptr, tw, th, b)) {
        flushTriangles(tex);
        const bool copy = covers && b.colour.r == 255 && b.colour.g == 255 && b.colour.b == 255 &&
                          b.colour.a == 255;
        if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        blit(b, tex, picture);
        if (copy) useBlend(tex, cmd.additive);
        i += 6;
        continue;
      }
      for (int k = 0; k < 3; ++k) triangles_.push_back(vertices_[idx[i + k]]);
      i += 3;
    }
    flushTriangles(tex);
  }
}

void SdlRenderer::flushTriangles(SDL_Texture* texture) {
  if (triangles_.empty()) return;
  indices_.resize(triangles_.size());
  for (size_t i = 0; i < indices_.size(); ++i) indices_[i] = static_cast<int>(i);
  if (texture) {
    // Blits leave their colour on the texture; triangles take theirs from the corners.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  SDL_RenderGeometry(device_->renderer, texture, triangles_.data(),
                     static_cast<int>(triangles_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  triangles_.clear();
}

bool SdlRenderer::asBlit(const int* idx, bool textured, int tw, int th, Blit& out) const {
  // The shape RenderQueue::addQuad makes: corners b..b+3, triangles (0 1 2) (0 2 3).
  const int b = idx[0];
  if (idx[1] != b + 1 || idx[2] != b + 2 || idx[3] != b || idx[4] != b + 2 || idx[5] != b + 3)
    return false;
  const SDL_Vertex* v = &vertices_[b];
  const SDL_Color c = v[0].color;
  for (int i = 1; i < 4; ++i)
    if (v[i].color.r != c.r || v[i].color.g != c.g || v[i].color.b != c.b || v[i].color.a != c.a)
      return false;
  auto same = [](float x, float y) { return std::fabs(x - y) < 1e-3f; };
  // A parallelogram with square corners.
  const float ux = v[1].position.x - v[0].position.x, uy = v[1].position.y - v[0].position.y;
  const float vx = v[2].position.x - v[1].position.x, vy = v[2].position.y - v[1].position.y;
  if (!same(v[3].position.x - v[0].position.x, vx) || !same(v[3].position.y - v[0].position.y, vy))
    return false;
  const float lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  if (lu < 1e-3f || lv < 1e-3f) {
    out.empty = true;  // nothing to see
    return true;
  }
  if (std::fabs(ux * vx + uy * vy) > 1e-4f * lu * lv) return false;

  out = Blit{};
  out.colour = c;
  float du = 1, dv = 1;
  if (textured) {
    // The picture must follow the same edges: u along 0-1, v along 1-2.
    const SDL_FPoint* t[4] = {&v[0].tex_coord, &v[1].tex_coord, &v[2].tex_coord, &v[3].tex_coord};
    if (!same(t[0]->y, t[1]->y) || !same(t[1]->x, t[2]->x) || !same(t[2]->y, t[3]->y) ||
        !same(t[3]->x, t[0]->x))
      return false;
    du = t[1]->x - t[0]->x;
    dv = t[2]->y - t[1]->y;
    const int sx = static_cast<int>(std::lround(std::min(t[0]->x, t[1]->x) * tw));
    const int sy = static_cast<int>(std::lround(std::min(t[1]->y, t[2]->y) * th));
    out.src = {sx, sy, static_cast<int>(std::lround(std::max(t[0]->x, t[1]->x) * tw)) - sx,
               static_cast<int>(std::lround(std::max(t[1]->y, t[2]->y) * th)) - sy};
    if (out.src.w <= 0 || out.src.h <= 0) {
      out.empty = true;
      return true;
    }
  }
  // The picture's x and y axes on screen, and its turn (clockwise on screen, y down); a mirror
  // is a vertical flip plus a turn.
  const float ax = du < 0 ? -ux : ux, ay = du < 0 ? -uy : uy;
  const float bx = dv < 0 ? -vx : vx, by = dv < 0 ? -vy : vy;
  int flip = (ax * by - ay * bx) < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  double degrees = std::atan2(ay, ax) * 180 / M_PI;
  // Whole quarter turns are snapped, and a half turn is two flips (no rotation needed).
  const double quarters = std::round(degrees / 90);
  if (std::fabs(degrees - quarters * 90) < 1e-3) degrees = quarters * 90;
  if (std::fabs(std::fabs(degrees) - 180) < 1e-9) {
    degrees = 0;
    flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
  }
  out.flip = static_cast<SDL_RendererFlip>(flip);
  // NOTE: SDL can blit turned pictures too (SDL_RenderCopyEx), but in software that costs about
  // 1.6 times as much as the two triangles; so only upright quads are blitted.
  float w = lu, h = lv;
  if (!textured && std::fabs(degrees) == 90) {
    std::swap(w, h);  // a fill is the same rectangle either way
    degrees = 0;
  }
  if (degrees != 0) return false;
  // Edges on whole pixels (SDL truncates, and 24.99999 would start a row early).
  const float cx = (v[0].position.x + v[2].position.x) / 2;
  const float cy = (v[0].position.y + v[2].position.y) / 2;
  const float x0 = std::round(cx - w / 2), x1 = std::round(cx + w / 2);
  const float y0 = std::round(cy - h / 2), y1 = std::round(cy + h / 2);
  out.dst = {x0, y0, x1 - x0, y1 - y0};
  out.empty = out.dst.w <= 0 || out.dst.h <= 0 || c.a == 0;
  return true;
}

void SdlRenderer::blit(const Blit& b, SDL_Texture* texture, const SdlTexture* picture) {
  if (b.empty) return;
  SDL_Renderer* r = device_->renderer;
  if (!texture) {
    if (device_->software && !plainDrawing && fillOnWindow(b)) return;
    SDL_SetRenderDrawColor(r, b.colour.r, b.colour.g, b.colour.b, b.colour.a);
    SDL_RenderFillRectF(r, &b.dst);
    return;
  }
  if (picture && device_->software && !plainDrawing) {
    if (SDL_Texture* copy = scaledCopy(*picture, texture, b)) {
      // The copy drawn 1:1 with the picture's blending and colour.
      SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
      SDL_GetTextureBlendMode(texture, &mode);
      SDL_SetTextureBlendMode(copy, mode);
      SDL_SetTextureColorMod(copy, b.colour.r, b.colour.g, b.colour.b);
      SDL_SetTextureAlphaMod(copy, b.colour.a);
      SDL_RenderCopyF(r, copy, nullptr, &b.dst);
      return;
    }
  }
  SDL_SetTextureColorMod(texture, b.colour.r, b.colour.g, b.colour.b);
  SDL_SetTextureAlphaMod(texture, b.colour.a);
  SDL_RenderCopyExF(r, texture, &b.src, &b.dst, 0, nullptr, b.flip);
}

// NOTE: SDL's software renderer blends a filled rectangle one pixel at a time, and the fade between
// scenes is one over the whole window, every frame of the change (about 1 ms at 1024x768). On
// the window, with no viewport, clip or scale of its own, the same bytes are blended here several
// pixels at a time (see blend_fill.h): SDL's queue is run first, so that everything drawn before
// is on the window surface, which is what the software renderer draws into (it takes it from
// SDL_GetWindowSurface, again after a resize). The rectangle becomes pixels as SDL makes them:
// truncated, at least one pixel wide and high, and clipped to the window. Anything else (another
// target, blend mode or pixel format) is left to SDL.
bool SdlRenderer::fillOnWindow(const Blit& b) {
  SDL_Renderer* r = device_->renderer;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  if (SDL_GetRenderTarget(r) || SDL_GetRenderDrawBlendMode(r, &mode) != 0 ||
      mode != SDL_BLENDMODE_BLEND || SDL_RenderIsClipEnabled(r))
    return false;
  float sx = 0, sy = 0;
  SDL_RenderGetScale(r, &sx, &sy);
  SDL_Window* window = SDL_RenderGetWindow(r);
  int w = 0, h = 0;
  if (sx != 1 || sy != 1 || !window || SDL_GetRendererOutputSize(r, &w, &h) != 0) return false;
  SDL_Rect viewport{};
  SDL_RenderGetViewport(r, &viewport);
  if (viewport.x != 0 || viewport.y != 0 || viewport.w != w || viewport.h != h) return false;
  SDL_Rect rect{};
  if (!fillRectInPixels(b.dst, rect) || SDL_RenderFlush(r) != 0) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface || surface->w != w || surface->h != h) return false;
  if (!blendFill(surface, rect, SDL_Rect{0, 0, w, h}, b.colour)) return false;
  ++ownFills_;
  return true;
}

// NOTE: SDL's software renderer scales a picture on every copy: into the window when it can copy
// without blending, else into a surface of the copy's size that it then blends (a full-screen
// background costs 1.7 ms a frame that way, a card 0.3 to 1 ms). A picture drawn at one size
// frame after frame is scaled once instead, by the same SDL call into a texture of the copy's
// size and of the picture's format, and that is copied 1:1 with the picture's blending: SDL does
// exactly that with its own surface, so not one pixel changes. (A picture drawn at a new size
// costs what SDL's own way costs; it too makes a surface of that size.) Two sizes are kept: a
// prop moving sideways by fractions of a pixel is drawn one pixel wider every other frame (its
// edges are rounded each on its own).
SDL_Texture* SdlRenderer::scaledCopy(const SdlTexture& picture, SDL_Texture* texture,
                                     const Blit& b) {
  const int w = static_cast<int>(b.dst.w), h = static_cast<int>(b.dst.h);
  if (b.flip != SDL_FLIP_NONE || (w == b.src.w && h == b.src.h) || w <= 0 || h <= 0) return nullptr;
  SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
  if (SDL_GetTextureScaleMode(texture, &scaleMode) != 0 || scaleMode != SDL_ScaleModeLinear)
    return nullptr;
  // The copy at this size if there is one; else the slot it goes into: an empty one, or the one
  // drawn least recently.
  SdlTexture::ScaledCopy* copies = picture.scaledCopies();
  SdlTexture::ScaledCopy* slot = &copies[0];
  for (int i = 0; i < SdlTexture::kScaledCopies; ++i) {
    SdlTexture::ScaledCopy& c = copies[i];
    if (c.texture && c.from.x == b.src.x && c.from.y == b.src.y && c.from.w == b.src.w &&
        c.from.h == b.src.h && c.w == w && c.h == h) {
      c.used = ++scaledUses_;
      return c.texture;
    }
    if (slot->texture && (!c.texture || c.used < slot->used)) slot = &c;
  }
  SDL_Renderer* r = device_->renderer;
  uint32_t format = 0;
  SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
  SDL_Texture* copy = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!copy) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  if (SDL_SetRenderTarget(r, copy) != 0) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  // Scaled as SDL scales it before it blends: the picture copied, no blending, no colour.
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(texture, &mode);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  const SDL_Rect whole{0, 0, w, h};
  SDL_RenderCopy(r, texture, &b.src, &whole);
  SDL_SetRenderTarget(r, previous);
  SDL_SetTextureBlendMode(texture, mode);
  if (slot->texture) SDL_DestroyTexture(slot->texture);
  slot->texture = copy;
  slot->from = b.src, slot->w = w, slot->h = h;
  slot->used = ++scaledUses_;
  ++scaledCopiesMade_;
  return copy;
}

// NOTE: a full-screen background scaled to the window costs 1.5 to 3.5 ms to scale, too much for
// the frame that first shows it. While a fade still shows the old scene the new one's pictures
// are being decoded, so each one the new scene will draw at another size is scaled there too,
// by the thread that decodes it. The blits are found as drawSoftware finds them; a picture that
// is decoded already, or that moves before it shows, is scaled by its first blit as before.
void SdlRenderer::prepare(const RenderQueue& queue, const Affine& designToPixels) {
  if (!preparesAhead() || !device_->renderer) return;
  placeVertices(queue, designToPixels);
  for (const DrawCommand& cmd : queue.commands) {
    const SdlTexture* picture = cmd.texture ? sdlTextureOf(cmd.texture, device_.get()) : nullptr;
    if (!picture || picture->isReady()) continue;
    const int* idx = &queue.indices[cmd.firstIndex];
    const uint32_t n = cmd.indexCount - cmd.indexCount % 3;
    for (uint32_t i = 0; i + 6 <= n; i += 6) {
      Blit b;
      if (!asBlit(idx + i, true, picture->width(), picture->height(), b) || b.empty ||
          b.flip != SDL_FLIP_NONE)
        continue;
      const int w = static_cast<int>(b.dst.w), h = static_cast<int>(b.dst.h);
      if (w > 0 && h > 0 && (w != b.src.w || h != b.src.h)) picture->wantScaled(b.src, w, h);
    }
  }
}

void SdlRenderer::render(const RenderQueue& queue, const Affine& designToPixels) {
  SDL_Renderer* r = device_->renderer;
  if (!r) return;
  SDL_SetRenderTarget(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  drawQueue(queue, designToPixels);
  // Only a GPU back buffer needs the frame drawn again for a screenshot; the software one keeps
  // its pixels.
  if (!device_->software) last_ = queue;
  lastTransform_ = designToPixels;
  SDL_GetRendererOutputSize(r, &lastW_, &lastH_);
  lastFreed_ = device_->texturesFreed;
  hasLast_ = true;
  presented_ = false;
}

void SdlRenderer::present() {
  if (!device_->renderer) return;
  SDL_RenderPresent(device_->renderer);
  presented_ = true;
  takeDecodedPictures();
}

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
  size_t next = 0;
  while (next < decoded_.size()) {
    auto* owner = static_cast<SdlTexture*>(decoded_[next]->owner);
    if (!owner || owner->isReady()) {  // gone, or drawn (and so made) already
      ++next;
      continue;
    }
    if (!owner->uploading()) {
      const size_t size = static_cast<size_t>(owner->width()) * owner->height() * 4;
      if (device_->software && size >= kWarmFrom) {
        const size_t touched = warm_.picture == owner ? warm_.touched : 0;
        const bool warm = warmUp(owner, size, start);
        worked = worked || warm_.touched != touched;
        if (!warm) break;  // more of its memory to touch next frame
      }
      if (worked && msSince(start) + size / createBytesPerMs_ > uploadBudgetMs) break;
      releaseWarmBlock();  // just now, for the texture to take
      const auto t = Clock::now();
      owner->beginUpload();
      learnSpeed(createBytesPerMs_, size, msSince(t));
      worked = true;
      if (!owner->uploading()) {  // made whole (or a placeholder)
        ++next;
        continue;
      }
    }
    if (const size_t scaled = owner->scaledTextureToMake()) {
      // Its copy scaled ahead needs a texture too: made as the picture's own was.
      if (device_->software && scaled >= kWarmFrom) {
        const void* key = owner->scaledCopies();  // not the picture's own block
        const size_t touched = warm_.picture == key ? warm_.touched : 0;
        const bool warm = warmUp(key, scaled, start);
        worked = worked || warm_.touched != touched;
        if (!warm) break;
      }
      if (worked && msSince(start) + scaled / createBytesPerMs_ > uploadBudgetMs) break;
      releaseWarmBlock();
      const auto t = Clock::now();
      owner->makeScaledTexture();
      learnSpeed(createBytesPerMs_, scaled, msSince(t));
      worked = true;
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

bool SdlRenderer::readPixels(int w, int h, std::vector<uint8_t>& rgba) {
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  if (SDL_RenderReadPixels(device_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                           w * 4) != 0) {
    logWarning("reading pixels failed: %s", SDL_GetError());
    rgba.clear();
    return false;
  }
  return true;
}

bool SdlRenderer::drawOffscreen(const RenderQueue& queue, const Affine& designToPixels, int w,
                                int h, SDL_Color clear, std::vector<uint8_t>& rgba) {
  SDL_Renderer* r = device_->renderer;
  if (!r || w <= 0 || h <= 0) return false;
  SDL_Texture* target =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) {
    logWarning("no %dx%d offscreen target: %s", w, h, SDL_GetError());
    return false;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  bool ok = SDL_SetRenderTarget(r, target) == 0;
  if (ok) {
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r);
    drawQueue(queue, designToPixels);
    ok = readPixels(w, h, rgba);
  } else {
    logWarning("cannot draw offscreen: %s", SDL_GetError());
  }
  SDL_SetRenderTarget(r, previous);
  SDL_DestroyTexture(target);
  return ok;
}

bool SdlRenderer::renderToImage(const RenderQueue& queue, const Affine& designToPixels, int w,
                                int h, std::vector<uint8_t>& rgba) {
  if (!drawOffscreen(queue, designToPixels, w, h, {0, 0, 0, 0}, rgba)) return false;
  // Blending onto transparent black leaves colours multiplied by their coverage; the image is
  // handed out with plain alpha, as a PNG stores it.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (int k = 0; k < 3; ++k)
      rgba[i + k] = static_cast<uint8_t>(std::min(255u, (rgba[i + k] * 255u + a / 2) / a));
  }
  return true;
}

bool SdlRenderer::captureWindow(std::vector<uint8_t>& rgba, int& w, int& h) {
  SDL_Renderer* r = device_->renderer;
  if (!r) return false;
  // The software renderer keeps the shown frame in the window surface; a GPU back buffer is
  // undefined after a swap, so the last frame is drawn again offscreen.
  if (!presented_ || device_->software) {
    SDL_SetRenderTarget(r, nullptr);
    SDL_GetRendererOutputSize(r, &w, &h);
    return readPixels(w, h, rgba);
  }
  if (!hasLast_ || lastFreed_ != device_->texturesFreed) {
    logWarning("the last frame can no longer be drawn again; no screenshot");
    return false;
  }
  w = lastW_;
  h = lastH_;
  return drawOffscreen(last_, lastTransform_, w, h, {0, 0, 0, 255}, rgba);
}

bool SdlRenderer::savePng(const std::vector<uint8_t>& rgba, int w, int h, const std::string& path) {
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32,
                                                      w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) logWarning("cannot write %s: %s", path.c_str(), IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace eng::sdl
