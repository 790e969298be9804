// The fade between scenes: a black rectangle at half opacity blended over a whole 1024 x 768
// window surface, by SDL's software renderer and by our own fill (the same bytes), side by side.
// The window surface is XRGB8888 under X11 and the dummy driver; ARGB8888 is the other format
// with SDL's own short way.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/sdl/blend_fill.h"

namespace {

constexpr int kW = 1024, kH = 768;
const Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};

// A surface of the format with something on it.
SDL_Surface* paintedSurface(Uint32 format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
  if (!s) return nullptr;
  uint32_t v = 12345;
  auto* bytes = static_cast<uint8_t*>(s->pixels);
  for (int i = 0; i < s->pitch * s->h; ++i) {
    v = v * 1664525u + 1013904223u;
    bytes[i] = static_cast<uint8_t>(v >> 24);
  }
  return s;
}

void BM_FadeFillSdl(benchmark::State& state) {
  const Uint32 format = kFormats[state.range(0)];
  SDL_Surface* s = paintedSurface(format);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  if (!r) {
    state.SkipWithError(SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return;
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 128);
  const SDL_FRect whole{0, 0, kW, kH};
  for (auto _ : state) {
    SDL_RenderFillRectF(r, &whole);
    SDL_RenderFlush(r);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string("SDL ") + SDL_GetPixelFormatName(format));
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
}
BENCHMARK(BM_FadeFillSdl)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_FadeFillOwn(benchmark::State& state) {
  const Uint32 format = kFormats[state.range(0)];
  SDL_Surface* s = paintedSurface(format);
  if (!s) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const SDL_Rect whole{0, 0, kW, kH};
  for (auto _ : state) {
    if (!eng::sdl::blendFill(s, whole, whole, {0, 0, 0, 128})) {
      state.SkipWithError("format not taken");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string("own ") + SDL_GetPixelFormatName(format));
  SDL_FreeSurface(s);
}
BENCHMARK(BM_FadeFillOwn)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
