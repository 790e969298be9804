// A busy step screen of 150 props at 1024 x 768 on the headless software renderer, drawn through
// the engine (Director::frame + present) and, beside it, by plain SDL calls that draw the same
// quads with the same textures on the same SDL_Renderer: what the engine's own layer costs.
// CHAATCART_BENCH_WINDOW=1 opens a real window instead, as in render_bench.cpp.
//
// BM_BusyScreen150Engine      the engine's frame
// BM_BusyScreen150Raw/0       SDL_RenderCopyEx per prop (SDL turns and scales the picture)
// BM_BusyScreen150Raw/1       SDL_RenderGeometry per prop (two triangles, opacity in the corners)
// BM_BusyScreen150Raw/2       SDL_RenderCopyF for upright props, SDL_RenderGeometry for turned
//                             ones: what a careful hand-written SDL program would do
// BM_BusyScreen150EngineVsRaw engine and raw frames taken in turn in each iteration, so both see
//                             the same machine load; counters engine_ms, raw_ms, ratio,
//                             differing_pct (share of pixels on which the two frames differ) and
//                             lit_pct (share of the engine's frame that is not background).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>  // Required for: getpid

#include <algorithm>  // Required for: std::clamp
#include <chrono>     // Required for: std::chrono::steady_clock (manual timing of the pair)
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/sdl/bench_pictures.h"
#include "engine/director.h"
#include "engine/paths.h"
#include "engine/sdl/platform.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sprite.h"

namespace {

using namespace eng;

constexpr int kW = 1024, kH = 768;
constexpr int kProps = 150;

using bench::writePng;

// Alpha of a shape with a soft edge: 1 inside, 0 outside, d is the distance past the edge.
uint8_t soft(float d) { return static_cast<uint8_t>(std::clamp(0.5f - d, 0.f, 1.f) * 255); }

// The props of a step screen, each about 100 x 100: a bowl, a plate, a tomato, a bottle, a leaf.
struct Picture {
  const char* name;
  int w, h;
  std::function<Color4B(int, int)> paint;
};
std::vector<Picture> pictures() {
  auto centred = [](int x, int y, int w, int h) {
    return std::pair{x + 0.5f - w / 2.f, y + 0.5f - h / 2.f};
  };
  return {
      {"bowl.png", 100, 100,
       [=](int x, int y) {
         auto [dx, dy] = centred(x, y, 100, 100);
         const float r = std::hypot(dx, dy);
         return Color4B{static_cast<uint8_t>(200 - r), 120, 60, soft(r - 48)};
       }},
      {"plate.png", 110, 96,
       [=](int x, int y) {
         auto [dx, dy] = centred(x, y, 110, 96);
         const float r = std::hypot(dx / 55, dy / 48);
         return Color4B{240, 240, static_cast<uint8_t>(r < 0.8f ? 250 : 210), soft((r - 1) * 48)};
       }},
      {"tomato.png", 96, 96,
       [=](int x, int y) {
         auto [dx, dy] = centred(x, y, 96, 96);
         return Color4B{220, static_cast<uint8_t>(40 + y), 40, soft(std::hypot(dx, dy) - 46)};
       }},
      {"bottle.png", 90, 110,
       [=](int x, int y) {
         auto [dx, dy] = centred(x, y, 90, 110);
         const float d = std::max(std::fabs(dx) - (dy < -20 ? 14 : 40), std::fabs(dy) - 54);
         return Color4B{60, static_cast<uint8_t>(150 + x), 90, soft(d)};
       }},
      {"leaf.png", 104, 92,
       [=](int x, int y) {
         auto [dx, dy] = centred(x, y, 104, 92);
         const float d = (std::fabs(dx) / 52 + std::fabs(dy) / 46 - 1) * 40;
         return Color4B{70, 170, static_cast<uint8_t>(40 + x), soft(d)};
       }},
  };
}

// How the raw frame draws each prop.
enum class Raw { kCopyEx, kGeometry, kBlitOrGeometry };

// A headless 1024 x 768 platform, set up as in render_bench.cpp, holding one busy screen.
struct BusyScreen {
  BusyScreen() {
    const char* window = std::getenv("CHAATCART_BENCH_WINDOW");
    const bool headless = !window || std::string(window) != "1";
    dir = std::filesystem::temp_directory_path() /
          ("chaatcart-sprites-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setAssetDirectory(dir.string());
    const std::vector<Picture> kinds = pictures();
    for (const Picture& p : kinds) writePng((dir / p.name).string(), p.w, p.h, p.paint);
    eng::sdl::PlatformOptions o;
    o.width = kW, o.height = kH, o.headless = headless, o.mute = true;
    platform = std::make_unique<eng::sdl::Platform>(o);
    platform->attach(director);
    director.setDesignResolution({kW, kH});
    scene = Scene::create();
    director.runWithScene(scene.get());

    // 15 x 10 props, overlapping their neighbours; a third turned, a quarter scaled, a fifth
    // faded, like a step screen in the middle of its effects.
    for (int i = 0; i < kProps; ++i) {
      auto s = Sprite::create(kinds[(i * 7) % kinds.size()].name);
      s->setPosition(40 + (i % 15) * 67.f, 50 + (i / 15) * 74.f);
      if (i % 3 == 0) s->setRotation(static_cast<float>((i * 23) % 360) + 7);
      if (i % 4 == 1) s->setScale(0.6f + (i % 9) * 0.1f);
      if (i % 5 == 2) s->setOpacity(static_cast<uint8_t>(90 + (i * 13) % 110));
      scene->addChild(s.get());
      props.push_back(s);
    }
    renderer = static_cast<eng::sdl::SdlTexture*>(props[0]->texture())->device()->renderer;
  }
  ~BusyScreen() {
    props.clear();
    platform.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // The engine's frame, shown.
  void engineFrame() {
    director.frame(1.0 / 60);
    platform->present();
    finish();
  }

  // The same props drawn by SDL alone: cleared to black, each prop in tree order, shown.
  void rawFrame(Raw way) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    drawRaw(way);
    SDL_RenderPresent(renderer);
    finish();
  }

  void drawRaw(Raw way) {
    for (const RefPtr<Sprite>& s : props) {
      SDL_Texture* t = static_cast<eng::sdl::SdlTexture*>(s->texture())->texture();
      const Size size = s->contentSize();
      // The prop's corners in window pixels, counter-clockwise from its bottom-left.
      Vec2 corner[4];
      const Vec2 local[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
      for (int k = 0; k < 4; ++k)
        corner[k] = director.convertToWindow(s->convertToWorldSpace(local[k]));
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      const bool upright = std::fabs(corner[1].y - corner[0].y) < 1e-3f;
      if (way == Raw::kGeometry || (way == Raw::kBlitOrGeometry && !upright)) {
        const SDL_Color c{255, 255, 255, s->opacity()};
        const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        SDL_Vertex v[4];
        for (int k = 0; k < 4; ++k) v[k] = {{corner[k].x, corner[k].y}, c, uv[k]};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_RenderGeometry(renderer, t, v, 4, idx, 6);
      } else {
        // Upright size and middle, then SDL turns the picture clockwise about the middle.
        const float w = std::hypot(corner[1].x - corner[0].x, corner[1].y - corner[0].y);
        const float h = std::hypot(corner[3].x - corner[0].x, corner[3].y - corner[0].y);
        const float mx = (corner[0].x + corner[2].x) / 2, my = (corner[0].y + corner[2].y) / 2;
        const SDL_FRect dst{mx - w / 2, my - h / 2, w, h};
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, s->opacity());
        if (way == Raw::kCopyEx)
          SDL_RenderCopyExF(renderer, t, nullptr, &dst, s->rotation(), nullptr, SDL_FLIP_NONE);
        else
          SDL_RenderCopyF(renderer, t, nullptr, &dst);
      }
    }
  }

  // A GPU renderer draws after present returns; reading one pixel back waits for it.
  void finish() {
    if (platform->rendererName() == "software") return;
    const SDL_Rect one{0, 0, 1, 1};
    uint32_t px;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
  }

  // The window as drawn, before present.
  std::vector<uint8_t> read() {
    std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), kW * 4);
    return rgba;
  }

  // Percentage of pixels on which the engine's frame and the raw one differ by more than 16 in a
  // channel (turned edges fall on slightly different pixels).
  double differingPercent(Raw way, double* litPercent) {
    director.frame(1.0 / 60);
    const std::vector<uint8_t> engine = read();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    drawRaw(way);
    const std::vector<uint8_t> raw = read();
    size_t differ = 0, lit = 0;
    for (size_t i = 0; i < engine.size(); i += 4) {
      if (engine[i] || engine[i + 1] || engine[i + 2]) ++lit;
      for (int k = 0; k < 3; ++k)
        if (std::abs(engine[i + k] - raw[i + k]) > 16) {
          ++differ;
          break;
        }
    }
    *litPercent = 100.0 * static_cast<double>(lit) / (kW * kH);
    return 100.0 * static_cast<double>(differ) / (kW * kH);
  }

  Director director;
  std::filesystem::path dir;
  std::unique_ptr<eng::sdl::Platform> platform;
  RefPtr<Scene> scene;
  std::vector<RefPtr<Sprite>> props;
  SDL_Renderer* renderer = nullptr;
};

const char* rawName(Raw way) {
  switch (way) {
    case Raw::kCopyEx:
      return "RenderCopyEx";
    case Raw::kGeometry:
      return "RenderGeometry";
    case Raw::kBlitOrGeometry:
      return "RenderCopy+RenderGeometry";
  }
  return "";
}

void BM_BusyScreen150Engine(benchmark::State& state) {
  BusyScreen s;
  state.SetLabel(s.platform->rendererName());
  for (auto _ : state) s.engineFrame();
}
BENCHMARK(BM_BusyScreen150Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BusyScreen150Raw(benchmark::State& state) {
  BusyScreen s;
  const Raw way = static_cast<Raw>(state.range(0));
  state.SetLabel(std::string(rawName(way)) + " " + s.platform->rendererName());
  for (auto _ : state) s.rawFrame(way);
}
BENCHMARK(BM_BusyScreen150Raw)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BusyScreen150EngineVsRaw(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  BusyScreen s;
  const Raw way = static_cast<Raw>(state.range(0));
  state.SetLabel(std::string("engine vs ") + rawName(way) + " " + s.platform->rendererName());
  double lit = 0;
  const double differing = s.differingPercent(way, &lit);
  double engine = 0, raw = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.engineFrame();
    const auto t1 = Clock::now();
    s.rawFrame(way);
    const auto t2 = Clock::now();
    const double e = std::chrono::duration<double>(t1 - t0).count();
    const double r = std::chrono::duration<double>(t2 - t1).count();
    engine += e, raw += r;
    state.SetIterationTime(e + r);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engine / n * 1000;
  state.counters["raw_ms"] = raw / n * 1000;
  state.counters["ratio"] = raw > 0 ? engine / raw : 0;
  state.counters["differing_pct"] = differing;
  state.counters["lit_pct"] = lit;
}
BENCHMARK(BM_BusyScreen150EngineVsRaw)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
