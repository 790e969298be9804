// Headless SDL for tests: the dummy video and audio drivers, a temporary asset folder with
// pictures and sounds written by the test, and pixel helpers.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/paths.h"
#include "engine/sdl/platform.h"

namespace eng::sdl::testing {

constexpr double kFrame = 1.0 / 60;

// Set before SDL starts, so the suite needs no display and no sound card.
inline void useDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A fresh folder that becomes the asset directory for one test.
class TempAssets {
 public:
  TempAssets() : saved_(assetDirectory()) {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("chaatcart-sdl-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
    setAssetDirectory(dir_.string());
  }
  ~TempAssets() {
    setAssetDirectory(saved_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Writes a w x h PNG whose pixel (x, y), y down, is paint(x, y).
  void writePng(const std::string& name, int w, int h,
                const std::function<Color4B(int, int)>& paint) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Color4B c = paint(x, y);
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      }
    ASSERT_EQ(IMG_SavePNG(s, path(name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  }

  void writeBytes(const std::string& name, const std::vector<char>& bytes) const {
    std::ofstream(path(name), std::ios::binary).write(bytes.data(), bytes.size());
  }

 private:
  std::filesystem::path dir_;
  std::string saved_;
};

// The bytes of a file (none when it cannot be read).
inline std::vector<char> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#ifdef CHAATCART_ASSET_DIR
// The bytes of a file of the generated pack.
inline std::vector<char> packFile(const std::string& name) {
  return readBytes(std::string(CHAATCART_ASSET_DIR) + "/" + name);
}
#endif

// A 16-bit mono WAV of a sine tone.
inline std::vector<char> sineWav(double seconds, int rate = 22050, double hz = 440) {
  const int samples = static_cast<int>(seconds * rate);
  std::vector<char> out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put32(36 + samples * 2);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(samples * 2);
  for (int i = 0; i < samples; ++i)
    put16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate))));
  return out;
}

// Pixel (x, y), y down, of an RGBA image w pixels wide.
inline Color4B pixelAt(const std::vector<uint8_t>& rgba, int w, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * w + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

inline std::string describe(Color4B c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// True when every channel is within `tolerance` of the expected one.
inline ::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 0) {
  const int d[] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
  for (int v : d)
    if (std::abs(v) > tolerance)
      return ::testing::AssertionFailure()
             << "expected " << describe(want) << " (+-" << tolerance << "), got " << describe(got);
  return ::testing::AssertionSuccess();
}

// A headless platform attached to a director with one empty scene, window w x h pixels showing a
// design area of `design`.
class PlatformTest : public ::testing::Test {
 protected:
  PlatformTest() { useDummyDrivers(); }
  // With gpu set, a real window on SDL's offscreen driver: OpenGL on Mesa, no display needed.
  void start(int w, int h, Size design, bool mute = true, bool gpu = false) {
    PlatformOptions o;
    o.width = w, o.height = h;
    o.headless = !gpu;
    o.mute = mute;
    if (gpu) {
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      o.renderer = "opengl";  // even where OpenGL draws on the processor (Mesa's llvmpipe)
    }
    platform = std::make_unique<Platform>(o);
    platform->attach(director);
    director.setDesignResolution(design);
    scene = Scene::create();
    director.runWithScene(scene.get());
  }
  // Draws one frame and reads the window back.
  std::vector<uint8_t> frame(int* w = nullptr, int* h = nullptr) {
    director.frame(kFrame);
    std::vector<uint8_t> rgba;
    int cw = 0, ch = 0;
    EXPECT_TRUE(platform->capture(rgba, cw, ch));
    if (w) *w = cw;
    if (h) *h = ch;
    return rgba;
  }

  // Declared first so that it goes last: pictures outlive the platform, as in the program.
  Director director;
  TempAssets assets;
  std::unique_ptr<Platform> platform;
  RefPtr<Scene> scene;
};

}  // namespace eng::sdl::testing
