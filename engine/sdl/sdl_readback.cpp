// Reading pixels back: the window as last drawn (screenshots), a queue drawn offscreen into an
// image, and an image saved as a PNG.
#include <SDL_image.h>

#include "engine/log.h"
#include "engine/sdl/sdl_renderer.h"

namespace eng::sdl {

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
  unpremultiply(rgba);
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
