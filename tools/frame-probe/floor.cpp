// frame-probe-floor: the floor under the game's frames, a plain SDL2 program drawn and paced as
// the game is: a 1024x768 window (SDL's software renderer straight into it, as the game takes on
// a machine whose OpenGL draws on the processor), one full-window picture copied a frame, at
// 60 frames a second on the same schedule as the game's pacer, for the frames asked (default
// 600). Run under frame-probe beside the game, on the same cores, its present intervals and
// exec-to-first-present are what the machine gives any program.
//
//   frame-probe -- frame-probe-floor [FRAMES]
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, 0);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) return 1;
  SDL_Texture* picture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1024, 768);
  std::vector<Uint32> pixels(1024 * 768);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = 0xff000000u | static_cast<Uint32>((i % 1024) * 0x010101 / 4);
  SDL_UpdateTexture(picture, nullptr, pixels.data(), 1024 * 4);
  using Clock = std::chrono::steady_clock;
  const std::chrono::microseconds frame{16667};
  Clock::time_point next = Clock::now();
  for (int i = 0; i < frames; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    next += frame;
    const Clock::time_point now = Clock::now();
    if (next > now)
      std::this_thread::sleep_for(next - now);
    else
      next = now;
  }
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
