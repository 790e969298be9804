// Blended solid fills of our own: byte for byte what SDL's software renderer writes, on surfaces
// of every pixel format they take, and on the window through the renderer (after a resize too),
// while fills into a target texture are left to SDL.
#include "engine/sdl/blend_fill.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render_queue.h"
#include "engine/sdl/sdl_renderer.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

constexpr int kW = 45, kH = 19;  // five runs of eight pixels and a few left over, on each row

std::string describe(const SDL_FRect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
         std::to_string(r.h) + ")";
}

struct Surfaces {
  explicit Surfaces(Uint32 format) {
    sdl = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
    ours = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
    if (sdl) renderer = SDL_CreateSoftwareRenderer(sdl);
  }
  ~Surfaces() {
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(ours);
  }
  size_t bytes() const { return static_cast<size_t>(sdl->pitch) * sdl->h; }
  SDL_Surface* sdl = nullptr;
  SDL_Surface* ours = nullptr;
  SDL_Renderer* renderer = nullptr;  // SDL's own, drawing into `sdl`
};

TEST(BlendFillTest, WritesTheBytesSdlsSoftwareRendererWritesForEveryFormatItTakes) {
  struct Format {
    Uint32 format;
    const char* name;
  } formats[] = {
      {SDL_PIXELFORMAT_ARGB8888, "ARGB8888"}, {SDL_PIXELFORMAT_RGB888, "XRGB8888"},
      {SDL_PIXELFORMAT_ABGR8888, "ABGR8888"}, {SDL_PIXELFORMAT_BGR888, "XBGR8888"},
      {SDL_PIXELFORMAT_RGBA8888, "RGBA8888"}, {SDL_PIXELFORMAT_BGRA8888, "BGRA8888"},
      {SDL_PIXELFORMAT_RGBX8888, "RGBX8888"}, {SDL_PIXELFORMAT_BGRX8888, "BGRX8888"},
  };
  std::mt19937 random(20240611);
  auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
  const SDL_Color colours[] = {
      {0, 0, 0, 0}, {255, 255, 255, 0}, {200, 17, 96, 0}, {1, 254, 128, 0}};
  const uint8_t alphas[] = {0, 1, 127, 128, 254, 255, byte(), byte(), byte()};
  const float w = kW, h = kH;
  const SDL_FRect rects[] = {
      {0, 0, w, h},                // the whole surface
      {5, 3, 17, 9},               // inside
      {1, 1, 16, 3},               // two runs of eight exactly
      {-7, -4, 20, 12},            // over the top left corner
      {w - 6, h - 5, 30, 30},      // over the bottom right corner
      {-10, -10, w + 20, h + 20},  // larger than the surface
      {2.7f, 1.2f, 10.6f, 5.9f},   // between pixels: truncated
      {-2.5f, -0.5f, 8.3f, 4.4f},  // between pixels, over the edge
      {8, 8, 0, 0},                // empty: SDL still fills one pixel
      {0, 7, w, 0.4f},             // thinner than a pixel: one row
      {w + 3, 2, 5, 5},            // beside the surface
      {w - 1, h - 1, 1, 1},        // the last pixel
  };
  for (const Format& f : formats) {
    Surfaces s(f.format);
    ASSERT_TRUE(s.sdl && s.ours && s.renderer) << f.name << ": " << SDL_GetError();
    ASSERT_TRUE(canBlendFill(s.ours->format)) << f.name;
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    int differing = 0;
    for (SDL_Color c : colours)
      for (uint8_t a : alphas)
        for (const SDL_FRect& r : rects) {
          auto* before = static_cast<uint8_t*>(s.sdl->pixels);
          for (size_t i = 0; i < s.bytes(); ++i) before[i] = byte();
          std::memcpy(s.ours->pixels, s.sdl->pixels, s.bytes());
          SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, a);
          ASSERT_EQ(SDL_RenderFillRectF(s.renderer, &r), 0) << SDL_GetError();
          ASSERT_EQ(SDL_RenderFlush(s.renderer), 0);
          SDL_Rect pixels{};
          ASSERT_TRUE(fillRectInPixels(r, pixels));
          ASSERT_TRUE(blendFill(s.ours, pixels, SDL_Rect{0, 0, kW, kH}, {c.r, c.g, c.b, a}));
          const auto* want = static_cast<const uint8_t*>(s.sdl->pixels);
          const auto* got = static_cast<const uint8_t*>(s.ours->pixels);
          if (std::memcmp(want, got, s.bytes()) == 0) continue;
          size_t i = 0;
          while (want[i] == got[i]) ++i;
          if (++differing <= 5)
            ADD_FAILURE() << f.name << ", colour (" << int{c.r} << "," << int{c.g} << ","
                          << int{c.b} << ") alpha " << int{a} << ", rect " << describe(r)
                          << ": byte " << i << " (pixel " << i / 4 % kW << "," << i / 4 / kW
                          << ") is " << int{got[i]} << ", SDL wrote " << int{want[i]};
        }
    EXPECT_EQ(differing, 0) << f.name << ": fills that differ";
  }
}

TEST(BlendFillTest, ClipsToTheClipRectangleAndLeavesFormatsItDoesNotTakeAlone) {
  // SDL_BlendFillRect's own clipping: the surface's clip rectangle, which the renderer sets to
  // its viewport.
  Surfaces s(SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(s.sdl && s.ours && s.renderer);
  std::memset(s.sdl->pixels, 0x5A, s.bytes());
  std::memset(s.ours->pixels, 0x5A, s.bytes());
  const SDL_Rect viewport{4, 3, 20, 10};
  SDL_RenderSetViewport(s.renderer, &viewport);
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(s.renderer, 250, 40, 7, 99);
  const SDL_FRect r{-3, 2, 40, 4};  // in the viewport: it starts 1 pixel left of the surface
  ASSERT_EQ(SDL_RenderFillRectF(s.renderer, &r), 0);
  SDL_RenderFlush(s.renderer);
  ASSERT_TRUE(
      blendFill(s.ours, {viewport.x - 3, viewport.y + 2, 40, 4}, viewport, {250, 40, 7, 99}));
  EXPECT_EQ(std::memcmp(s.sdl->pixels, s.ours->pixels, s.bytes()), 0);

  // 16 and 24 bits a pixel, and a 10-bit format, are SDL's to fill.
  for (Uint32 format :
       {SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ARGB2101010}) {
    SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, format);
    ASSERT_NE(other, nullptr);
    std::vector<uint8_t> before(static_cast<const uint8_t*>(other->pixels),
                                static_cast<const uint8_t*>(other->pixels) + other->pitch * 8);
    EXPECT_FALSE(canBlendFill(other->format)) << SDL_GetPixelFormatName(format);
    EXPECT_FALSE(blendFill(other, {0, 0, 8, 8}, {0, 0, 8, 8}, {9, 9, 9, 128}));
    EXPECT_EQ(std::memcmp(before.data(), other->pixels, before.size()), 0);
    SDL_FreeSurface(other);
  }
}

// The renderer on a headless window, drawing queues of solid quads with its own fills or SDL's.
class BlendFillRendererTest : public ::testing::Test {
 protected:
  BlendFillRendererTest() {
    useDummyDrivers();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("fills", 0, 0, 120, 90, SDL_WINDOW_HIDDEN);
    device = std::make_shared<Device>();
    if (window) device->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    device->software = true;
    renderer = std::make_unique<SdlRenderer>(device);
  }
  ~BlendFillRendererTest() override {
    renderer.reset();
    if (device->renderer) SDL_DestroyRenderer(device->renderer);
    device->renderer = nullptr;
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Quads of several colours, a turned one (drawn by SDL as triangles, so that ours must come
  // after SDL's queue has run), and the fade over the whole window at `fade`.
  RenderQueue scene(int w, int h, uint8_t fade) const {
    RenderQueue q;
    q.addQuad(nullptr, Affine{1, 0, 0, 1, 10, 8}, {70, 50}, {230, 90, 20, 255}, 1);
    q.addQuad(nullptr, Affine{1, 0, 0, 1, 40.5f, 30.25f}, {90, 70}, {20, 200, 240, 140}, 2);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    q.addQuad(nullptr, Affine{c, s, -s, c, 60, 10}, {40, 30}, {255, 255, 0, 200}, 3);
    q.addQuad(nullptr, Affine{1, 0, 0, 1, -5, 60}, {50, 50}, {250, 250, 250, 77}, 4);
    q.addQuad(nullptr, Affine{}, {static_cast<float>(w), static_cast<float>(h)}, {0, 0, 0, fade},
              1e30f);
    q.sort();
    return q;
  }
  // The window after the scene, drawn plainly or not.
  std::vector<uint8_t> draw(bool plain, uint8_t fade, int* w = nullptr, int* h = nullptr) {
    renderer->plainDrawing = plain;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(device->renderer, &ow, &oh);
    renderer->render(scene(ow, oh, fade), Affine{});
    std::vector<uint8_t> rgba;
    int cw = 0, ch = 0;
    EXPECT_TRUE(renderer->captureWindow(rgba, cw, ch));
    renderer->present();
    if (w) *w = cw;
    if (h) *h = ch;
    return rgba;
  }

  SDL_Window* window = nullptr;
  std::shared_ptr<Device> device;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(BlendFillRendererTest, AWindowFrameIsTheSameWithOurFillsAsWithSdlsAfterAResizeToo) {
  ASSERT_TRUE(window && device->renderer) << SDL_GetError();
  struct Case {
    int w, h;  // the window, 0 for as it was made
  } cases[] = {{0, 0}, {150, 70}, {64, 100}};
  for (const Case& c : cases) {
    if (c.w) {
      SDL_SetWindowSize(window, c.w, c.h);
      SDL_PumpEvents();
    }
    for (uint8_t fade : {1, 64, 128, 200, 254, 255}) {
      SCOPED_TRACE("window " + std::to_string(c.w) + "x" + std::to_string(c.h) + ", fade " +
                   std::to_string(fade));
      int pw = 0, ph = 0, ow = 0, oh = 0;
      const uint64_t before = renderer->ownFills();
      const auto plain = draw(true, fade, &pw, &ph);
      EXPECT_EQ(renderer->ownFills(), before) << "drawn plainly, SDL fills everything";
      const auto ours = draw(false, fade, &ow, &oh);
      // Every upright quad, the fade too; only the turned one is SDL's.
      EXPECT_EQ(renderer->ownFills(), before + 4);
      if (c.w) {
        EXPECT_EQ(ow, c.w);
      }
      ASSERT_EQ(ow, pw);
      ASSERT_EQ(oh, ph);
      ASSERT_EQ(ours.size(), plain.size());
      int differing = 0;
      for (size_t i = 0; i < ours.size(); ++i) differing += ours[i] != plain[i];
      EXPECT_EQ(differing, 0) << "bytes that differ";
    }
  }
}

TEST_F(BlendFillRendererTest, FillsIntoAnImageAreLeftToSdl) {
  ASSERT_TRUE(window && device->renderer) << SDL_GetError();
  // Drawn into a target texture: a fill written into the window instead would be missing here.
  std::vector<uint8_t> images[2];
  for (int plain = 0; plain < 2; ++plain) {
    renderer->plainDrawing = plain != 0;
    ASSERT_TRUE(renderer->renderToImage(scene(100, 80, 128), Affine{}, 100, 80, images[plain]));
  }
  EXPECT_EQ(renderer->ownFills(), 0u);
  ASSERT_EQ(images[0].size(), images[1].size());
  EXPECT_EQ(images[0], images[1]);
  // The fade reached the image: no pixel is left brighter than half.
  int bright = 0;
  for (size_t i = 0; i < images[0].size(); i += 4) bright += images[0][i] > 128;
  EXPECT_EQ(bright, 0);
}

}  // namespace
}  // namespace eng::sdl::testing
