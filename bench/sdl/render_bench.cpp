// Frame cost at 1024 x 768 on the headless software renderer: the worst case, a machine with no
// GPU. Each iteration is one director frame plus present (SDL draws queued work at present).
// CHAATCART_BENCH_WINDOW=1 opens a real window instead, on SDL's own renderer choice (with
// SDL_VIDEODRIVER=offscreen that is OpenGL on Mesa without a display).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>  // Required for: getpid

#include <algorithm>  // Required for: std::clamp
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "bench/sdl/bench_pictures.h"
#include "engine/director.h"
#include "engine/paths.h"
#include "engine/render_queue.h"
#include "engine/sdl/platform.h"
#include "engine/sprite.h"

namespace {

using namespace eng;

constexpr int kW = 1024, kH = 768;

using bench::writePng;

// A round picture with soft edges, r x r.
Color4B disc(int x, int y, int r, Color4B c) {
  const float d = std::hypot(x + 0.5f - r / 2.f, y + 0.5f - r / 2.f) / (r / 2.f);
  const float a = std::clamp((1 - d) * 8, 0.f, 1.f);
  return {c.r, c.g, c.b, static_cast<uint8_t>(a * c.a)};
}

// A headless 1024 x 768 platform with a few pictures in a temporary asset folder.
struct Stage {
  Stage() {
    const char* window = std::getenv("CHAATCART_BENCH_WINDOW");
    const bool headless = !window || std::string(window) != "1";
    dir = std::filesystem::temp_directory_path() / ("chaatcart-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setAssetDirectory(dir.string());
    writePng((dir / "prop.png").string(), 200, 200, [](int x, int y) {
      return disc(x, y, 200, {230, 120, 40, 255});
    });
    writePng((dir / "spark.png").string(), 16, 16, [](int x, int y) {
      return disc(x, y, 16, {255, 255, 200, 255});
    });
    writePng((dir / "background.png").string(), kW, kH, [](int x, int y) {
      return Color4B{static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 3), 90, 255};
    });
    eng::sdl::PlatformOptions o;
    o.width = kW, o.height = kH, o.headless = headless, o.mute = true;
    platform = std::make_unique<eng::sdl::Platform>(o);
    platform->attach(director);
    director.setDesignResolution({kW, kH});
    scene = Scene::create();
    director.runWithScene(scene.get());
  }
  ~Stage() {
    platform.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void run(benchmark::State& state, const std::string& label = "") {
    state.SetLabel(label + (label.empty() ? "" : " ") + platform->rendererName());
    // A GPU renderer draws after present returns; reading one pixel back waits for it.
    SDL_Window* gl = SDL_GL_GetCurrentWindow();
    SDL_Renderer* r = gl ? SDL_GetRenderer(gl) : nullptr;
    for (auto _ : state) {
      director.frame(1.0 / 60);
      platform->present();
      if (r) {
        const SDL_Rect one{0, 0, 1, 1};
        uint32_t px;
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
      }
    }
  }

  Director director;
  std::filesystem::path dir;
  std::unique_ptr<eng::sdl::Platform> platform;
  RefPtr<Scene> scene;
};

// 60 props of 200 x 200, spread over the screen; turned, scaled and faded as asked.
void sixtyProps(Stage& s, bool turned, bool scaled) {
  for (int i = 0; i < 60; ++i) {
    auto sp = Sprite::create("prop.png");
    sp->setPosition(60 + (i % 10) * 100.f, 80 + (i / 10) * 120.f);
    if (turned) sp->setRotation(i * 17.f + 5);
    if (scaled) sp->setScale(0.7f + (i % 7) * 0.1f);
    if (turned || scaled) sp->setOpacity(static_cast<uint8_t>(120 + i * 2));
    s.scene->addChild(sp.get());
  }
}

void BM_SixtyTurnedScaledFadedProps(benchmark::State& state) {
  Stage s;
  sixtyProps(s, true, true);
  s.run(state);
}
BENCHMARK(BM_SixtyTurnedScaledFadedProps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SixtyUprightProps(benchmark::State& state) {
  Stage s;
  sixtyProps(s, false, false);
  s.run(state);
}
BENCHMARK(BM_SixtyUprightProps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SixtyScaledFadedProps(benchmark::State& state) {
  Stage s;
  sixtyProps(s, false, true);
  s.run(state);
}
BENCHMARK(BM_SixtyScaledFadedProps)->Unit(benchmark::kMillisecond)->UseRealTime();

// A step screen as the game draws one: a full-screen background and a dozen props, two turning.
void BM_TypicalStepScreen(benchmark::State& state) {
  Stage s;
  auto bg = Sprite::create("background.png");
  bg->setPosition(kW / 2.f, kH / 2.f);
  s.scene->addChild(bg.get());
  for (int i = 0; i < 12; ++i) {
    auto sp = Sprite::create("prop.png");
    sp->setPosition(100 + (i % 6) * 160.f, 250 + (i / 6) * 300.f);
    if (i < 2) sp->setRotation(20.f + i * 30);
    s.scene->addChild(sp.get());
  }
  s.run(state);
}
BENCHMARK(BM_TypicalStepScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2000 small quads in one command, like a particle burst: coloured, fading, sized 8..24.
class Cloud : public Node {
 public:
  Cloud(Texture* t, bool turned) : texture_(t) {
    std::srand(7);
    for (int i = 0; i < 2000; ++i) {
      const Vec2 c{static_cast<float>(std::rand() % kW), static_cast<float>(std::rand() % kH)};
      const float half = 4.f + std::rand() % 9;
      const float r = turned ? (std::rand() % 360) * 3.14159265f / 180 : 0;
      const Vec2 ex{std::cos(r) * half, -std::sin(r) * half},
          ey{std::sin(r) * half, std::cos(r) * half};
      const Color4B col{255, static_cast<uint8_t>(std::rand() % 256), 80,
                        static_cast<uint8_t>(64 + std::rand() % 192)};
      const int base = static_cast<int>(vertices_.size());
      vertices_.push_back({c - ex - ey, {0, 1}, col});
      vertices_.push_back({c + ex - ey, {1, 1}, col});
      vertices_.push_back({c + ex + ey, {1, 0}, col});
      vertices_.push_back({c - ex + ey, {0, 0}, col});
      for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
  }
  void draw(RenderQueue& queue, const Affine&, uint8_t) override {
    queue.addTriangles(texture_.get(), vertices_, indices_, queue.currentGlobalZ);
  }

 private:
  RefPtr<Texture> texture_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

void BM_ParticleBatch2000(benchmark::State& state) {
  Stage s;
  const bool turned = state.range(0) != 0;
  auto cloud = make<Cloud>(s.director.textures().get("spark.png").get(), turned);
  s.scene->addChild(cloud.get());
  s.run(state, turned ? "turned" : "upright");
}
BENCHMARK(BM_ParticleBatch2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
