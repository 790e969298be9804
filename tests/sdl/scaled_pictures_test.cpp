// Pictures scaled ahead, off the main thread: the same pixels as the software renderer's own
// scaled copy, so a copy made ahead changes nothing on screen.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/sdl/picture_decoder.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

// Compares scalePicture with SDL's software renderer, byte for byte, over several pictures, source
// rectangles and sizes. The fixture opens a hidden window with a software renderer and lets
// formats probe it, which must happen before a picture is decoded for that renderer. Each decoded
// picture then goes two ways: through scalePicture and rows, and through a texture and render
// target in rendererCopy. Both ends are tightly packed vectors of four bytes a pixel, so plain
// equality decides.
class ScaledPicturesTest : public ::testing::Test {
 protected:
  ScaledPicturesTest() {
    useDummyDrivers();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("scaled", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    formats.probe(renderer);
  }
  ~ScaledPicturesTest() override {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The renderer's own way: the picture's texture copied unblended onto a target of w x h.
  std::vector<uint8_t> rendererCopy(const DecodedPicture& p, const SDL_Rect& from, int w, int h) {
    // SDL_UpdateTexture does not convert pixels, so the texture is made in the format recorded
    // with the decoded picture.
    SDL_Texture* picture = SDL_CreateTexture(renderer, p.textureFormat, SDL_TEXTUREACCESS_STATIC,
                                             p.surface->w, p.surface->h);
    SDL_UpdateTexture(picture, nullptr, p.surface->pixels, p.surface->pitch);
    // Linear filtering is the scaling that scalePicture is held to. Blending is off so that colour
    // and alpha are written as they are, not mixed with what the new target holds.
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_Texture* target =
        SDL_CreateTexture(renderer, p.textureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_SetRenderTarget(renderer, target);
    const SDL_Rect whole{0, 0, w, h};
    SDL_RenderCopy(renderer, picture, &from, &whole);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    // Reads from the current render target, so it has to come before the target is set back to the
    // window. A pitch of w * 4 leaves no padding between rows.
    SDL_RenderReadPixels(renderer, nullptr, p.textureFormat, out.data(), w * 4);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_DestroyTexture(target);
    SDL_DestroyTexture(picture);
    return out;
  }
  // A surface's pitch may be larger than w * 4, so rows are copied one by one and any padding is
  // left out. Padding bytes would otherwise spoil the comparison.
  static std::vector<uint8_t> rows(const SDL_Surface* s) {
    std::vector<uint8_t> out(static_cast<size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
      std::memcpy(out.data() + static_cast<size_t>(y) * s->w * 4,
                  static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                  static_cast<size_t>(s->w) * 4);
    return out;
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  TextureFormats formats;
};

TEST_F(ScaledPicturesTest, AScaledCopyMadeAheadHasTheRenderersOwnPixels) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  struct Size2 {
    float sx, sy;
    int dw, dh;  // added to the scaled size
  };
  const Size2 sizes[] = {{0.8f, 1, 0, 0},      {0.5f, 0.5f, 0, 0}, {1, 1, 3, -7},
                         {0.26f, 0.31f, 1, 0}, {1.7f, 1.3f, 0, 0}, {0.01f, 0.01f, 1, 1}};
  for (const char* name : {"MS_background.png", "Level1.png", "MS_Thela.png", "home.png"}) {
    SCOPED_TRACE(name);
    const DecodedPicture p = decodeForTexture(packFile(name), formats);
    ASSERT_NE(p.surface, nullptr) << p.error;
    // Format 0 is SDL_PIXELFORMAT_UNKNOWN, from which no texture could be made for the comparison.
    ASSERT_NE(p.textureFormat, 0u);
    const int w = p.surface->w, h = p.surface->h;
    // The second rectangle starts away from the corner, so a mistaken source offset shows up. For
    // a 100x70 picture it is 50x23 at (20, 10).
    for (const SDL_Rect& from : {SDL_Rect{0, 0, w, h}, SDL_Rect{w / 5, h / 7, w / 2, h / 3}}) {
      for (const Size2& s : sizes) {
        // The product is cut down to a whole number before the extra is added: a width of 101 at
        // 0.5 gives 50, and 100 with the {1, 1, 3, -7} row gives 103. The floor of 1 matters for
        // small parts, where a height of 7 less 7 would be 0.
        const int cw = std::max(1, static_cast<int>(from.w * s.sx) + s.dw);
        const int ch = std::max(1, static_cast<int>(from.h * s.sy) + s.dh);
        SCOPED_TRACE(std::to_string(from.w) + "x" + std::to_string(from.h) + " to " +
                     std::to_string(cw) + "x" + std::to_string(ch));
        SDL_Surface* ours = scalePicture(p.surface, from, cw, ch);
        ASSERT_NE(ours, nullptr) << SDL_GetError();
        // Vector equality covers the length as well as the bytes. EXPECT_TRUE keeps a failure from
        // printing whole pictures; the traces name the picture and sizes instead.
        EXPECT_TRUE(rows(ours) == rendererCopy(p, from, cw, ch));
        SDL_FreeSurface(ours);
      }
    }
    SDL_FreeSurface(p.surface);
  }
}

}  // namespace
}  // namespace eng::sdl::testing
