// Pictures the SDL benchmarks draw, written as PNGs before a run.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <functional>
#include <string>

#include "engine/geometry.h"

namespace bench {

// Writes a w x h RGBA PNG painted by paint(x, y), y down.
inline void writePng(const std::string& path, int w, int h,
                     const std::function<eng::Color4B(int, int)>& paint) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const eng::Color4B c = paint(x, y);
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

}  // namespace bench
