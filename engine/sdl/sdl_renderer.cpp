// Drawing a RenderQueue with SDL: GPU renderers in batches of one picture, the software renderer
// with upright quads as blits (kept scaled copies, opaque copies, blended fills of our own) and
// the rest as triangles. Uploading pictures is in sdl_upload.cpp, reading pixels back in
// sdl_readback.cpp.
#include "engine/sdl/sdl_renderer.h"

#include <algorithm>  // Required for: std::min, std::max
#include <cmath>      // Required for: std::atan2, std::fabs, std::hypot, std::lround

#include "engine/sdl/blend_fill.h"

namespace eng::sdl {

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
    // An opaque picture at full opacity is copied: blending it would change no pixel (SDL copies
    // opaque pixels as they are) and costs fifty times as much for a full-screen background.
    // (Known once its pixels are decoded, as they are for one kept only scaled.)
    auto covers = [&] { return picture && picture->opaque() && !cmd.additive && !plainDrawing; };
    if (picture && picture->onlyScaled() && drawFromScaledCopy(queue, cmd, *picture, covers()))
      continue;
    SDL_Texture* tex = picture ? picture->texture() : nullptr;
    if (cmd.texture && !tex) continue;
    const bool copies = covers();
    bool fromCopy = true;  // every blit of the command drawn from the picture's scaled copy
    useBlend(tex, cmd.additive);
    int tw = 0, th = 0;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const int* idx = &queue.indices[cmd.firstIndex];
    const uint32_t n = cmd.indexCount - cmd.indexCount % 3;
    for (uint32_t i = 0; i < n;) {
      Blit b;
      if (i + 6 <= n && asBlit(idx + i, tex != nullptr, tw, th, b)) {
        flushTriangles(tex);
        const bool copy = copies && b.colour.r == 255 && b.colour.g == 255 && b.colour.b == 255 &&
                          b.colour.a == 255;
        if (copy) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        fromCopy = blit(b, tex, picture) && fromCopy;
        if (copy) useBlend(tex, cmd.additive);
        i += 6;
        continue;
      }
      for (int k = 0; k < 3; ++k) triangles_.push_back(vertices_[idx[i + k]]);
      fromCopy = false;
      i += 3;
    }
    flushTriangles(tex);
    if (picture) picture->drawnFromCopy(fromCopy);
  }
}

bool SdlRenderer::drawFromScaledCopy(const RenderQueue& queue, const DrawCommand& cmd,
                                     const SdlTexture& picture, bool covers) {
  if (plainDrawing) return false;
  picture.finishRows();
  const SdlTexture::ScaledCopy& copy = picture.scaledCopies()[0];
  if (!copy.texture) return false;
  const int* idx = &queue.indices[cmd.firstIndex];
  const uint32_t n = cmd.indexCount - cmd.indexCount % 3;
  blits_.clear();
  for (uint32_t i = 0; i < n; i += 6) {
    Blit b;
    if (i + 6 > n || !asBlit(idx + i, true, picture.width(), picture.height(), b)) return false;
    if (b.empty) continue;
    if (b.flip != SDL_FLIP_NONE || !SDL_RectEquals(&b.src, &copy.from) ||
        static_cast<int>(b.dst.w) != copy.w || static_cast<int>(b.dst.h) != copy.h)
      return false;  // at another size: its own pixels are wanted
    blits_.push_back(b);
  }
  // As blit() draws a kept copy: 1:1, with the blending the picture would have had.
  for (const Blit& b : blits_) {
    const bool whole =
        covers && b.colour.r == 255 && b.colour.g == 255 && b.colour.b == 255 && b.colour.a == 255;
    SDL_SetTextureBlendMode(copy.texture, cmd.additive ? SDL_BLENDMODE_ADD
                                          : whole      ? SDL_BLENDMODE_NONE
                                                       : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(copy.texture, b.colour.r, b.colour.g, b.colour.b);
    SDL_SetTextureAlphaMod(copy.texture, b.colour.a);
    SDL_RenderCopyF(device_->renderer, copy.texture, nullptr, &b.dst);
  }
  picture.scaledCopies()[0].used = ++scaledUses_;
  int w = 0, h = 0;
  if (!SDL_GetRenderTarget(device_->renderer) &&
      SDL_GetRendererOutputSize(device_->renderer, &w, &h) == 0)
    device_->largeDrawn = {picture.width(), picture.height(), copy.from, copy.w, copy.h, w, h};
  return true;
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

bool SdlRenderer::blit(const Blit& b, SDL_Texture* texture, const SdlTexture* picture) {
  if (b.empty) return true;
  SDL_Renderer* r = device_->renderer;
  if (!texture) {
    if (device_->software && !plainDrawing && fillOnWindow(b)) return false;
    SDL_SetRenderDrawColor(r, b.colour.r, b.colour.g, b.colour.b, b.colour.a);
    SDL_RenderFillRectF(r, &b.dst);
    return false;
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
      return true;
    }
  }
  SDL_SetTextureColorMod(texture, b.colour.r, b.colour.g, b.colour.b);
  SDL_SetTextureAlphaMod(texture, b.colour.a);
  SDL_RenderCopyExF(r, texture, &b.src, &b.dst, 0, nullptr, b.flip);
  return false;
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
// costs what SDL's own way costs; it too makes a surface of that size.) One copy is kept: made by
// the first scaled blit, and made again at another size only when two blits running draw the
// picture at that size. So a picture that grows or shrinks frame by frame makes no more, and
// one moving sideways by fractions of a pixel (drawn one pixel wider every other frame, its
// edges rounded each on its own) keeps the one it has.
SDL_Texture* SdlRenderer::scaledCopy(const SdlTexture& picture, SDL_Texture* texture,
                                     const Blit& b) {
  const int w = static_cast<int>(b.dst.w), h = static_cast<int>(b.dst.h);
  if (b.flip != SDL_FLIP_NONE || (w == b.src.w && h == b.src.h) || w <= 0 || h <= 0) return nullptr;
  SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
  if (SDL_GetTextureScaleMode(texture, &scaleMode) != 0 || scaleMode != SDL_ScaleModeLinear)
    return nullptr;
  auto sameSize = [&](const SdlTexture::ScaledCopy& c) {
    return c.from.x == b.src.x && c.from.y == b.src.y && c.from.w == b.src.w &&
           c.from.h == b.src.h && c.w == w && c.h == h;
  };
  SdlTexture::ScaledCopy& last = picture.lastScaledBlit();
  const bool again = sameSize(last);
  last.from = b.src, last.w = w, last.h = h;
  SdlTexture::ScaledCopy& slot = picture.scaledCopies()[0];
  if (slot.texture && sameSize(slot)) {
    slot.used = ++scaledUses_;
    return slot.texture;
  }
  if (slot.texture && !again) return nullptr;  // not (yet) a size it stays at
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
  if (slot.texture) SDL_DestroyTexture(slot.texture);
  slot.texture = copy;
  slot.from = b.src, slot.w = w, slot.h = h;
  slot.used = ++scaledUses_;
  ++scaledCopiesMade_;
  return copy;
}

// NOTE: a full-screen background scaled to the window costs 1.5 to 3.5 ms to scale, too much for
// the frame that first shows it. While a fade still shows the old scene the new one's pictures
// are being decoded, so each one the new scene will draw at another size is scaled there too,
// by the thread that decodes it. The blits are found as drawSoftware finds them; a picture that
// moves before it shows is scaled by its first blit as before. One decoded already (read ahead
// while the old screen waited to leave) and with no copy yet has its copy made here, one such
// copy a frame.
void SdlRenderer::prepare(const RenderQueue& queue, const Affine& designToPixels) {
  if (!preparesAhead() || !device_->renderer) return;
  preparedThisFrame_ = true;
  picturesOf(queue, aheadPictures_);
  placeVertices(queue, designToPixels);
  bool copied = false;  // a copy made this frame
  for (const DrawCommand& cmd : queue.commands) {
    const SdlTexture* picture = cmd.texture ? sdlTextureOf(cmd.texture, device_.get()) : nullptr;
    const bool copyHere = picture && picture->isReady() && !picture->onlyScaled() &&
                          !picture->scaledCopies()[0].texture && !copied;
    if (!picture || (picture->isReady() && !copyHere)) continue;
    const int* idx = &queue.indices[cmd.firstIndex];
    const uint32_t n = cmd.indexCount - cmd.indexCount % 3;
    for (uint32_t i = 0; i + 6 <= n; i += 6) {
      Blit b;
      if (!asBlit(idx + i, true, picture->width(), picture->height(), b) || b.empty ||
          b.flip != SDL_FLIP_NONE)
        continue;
      const int w = static_cast<int>(b.dst.w), h = static_cast<int>(b.dst.h);
      if (w <= 0 || h <= 0 || (w == b.src.w && h == b.src.h)) continue;
      if (!copyHere)
        picture->wantScaled(b.src, w, h);
      else if (!copied && picture->texture())
        copied = scaledCopy(*picture, picture->texture(), b) != nullptr;
    }
  }
}

void SdlRenderer::picturesOf(const RenderQueue& queue, std::vector<const SdlTexture*>& out) const {
  out.clear();
  for (const DrawCommand& cmd : queue.commands)
    if (const SdlTexture* picture =
            cmd.texture ? sdlTextureOf(cmd.texture, device_.get()) : nullptr)
      out.push_back(picture);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// NOTE: the director prepares the new scene's frame ahead for as long as a fade still shows the
// old scene, and no longer: the first frame drawn without it shows the new scene (or the fade was
// cut short by another change, which freed pictures, and then nothing is let go).
void SdlRenderer::letOldPicturesGo(const RenderQueue& queue) {
  const bool prepared = preparedThisFrame_;
  preparedThisFrame_ = false;
  if (prepared) {
    picturesOf(queue, oldPictures_);
    oldFreed_ = device_->texturesFreed;
    fading_ = true;
    return;
  }
  if (!fading_) return;
  fading_ = false;
  if (device_->texturesFreed == oldFreed_) {
    picturesOf(queue, shownPictures_);
    for (const SdlTexture* picture : oldPictures_) {
      if (std::binary_search(shownPictures_.begin(), shownPictures_.end(), picture) ||
          std::binary_search(aheadPictures_.begin(), aheadPictures_.end(), picture) ||
          picture->pixelBytes() + picture->scaledBytes() < device_->letGoFrom)
        continue;
      picture->letPixelsGo();
    }
  }
  oldPictures_.clear();
  aheadPictures_.clear();
  shownPictures_.clear();
}

void SdlRenderer::render(const RenderQueue& queue, const Affine& designToPixels) {
  SDL_Renderer* r = device_->renderer;
  if (!r) return;
  letOldPicturesGo(queue);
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

}  // namespace eng::sdl
