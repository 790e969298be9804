// The decoder's threads run at the lowest priority: one the machine does not run for a while,
// with the lock held and a picture begun, must never hold up the frame that wants a picture.
#include "engine/sdl/picture_decoder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <semaphore>

#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

class PictureDecoderTest : public ::testing::Test {
 protected:
  PictureDecoderTest() {
    useDummyDrivers();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("decoder", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    formats.probe(renderer);
  }
  ~PictureDecoderTest() override {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The pixels decoded on this thread, row by row.
  static std::vector<uint8_t> pixels(const DecodedPicture& p) {
    std::vector<uint8_t> out;
    if (!p.surface) return out;
    const size_t row = static_cast<size_t>(p.surface->w) * p.surface->format->BytesPerPixel;
    for (int y = 0; y < p.surface->h; ++y) {
      const auto* from = static_cast<const uint8_t*>(p.surface->pixels) + y * p.surface->pitch;
      out.insert(out.end(), from, from + row);
    }
    return out;
  }
  void expectPicture(DecodedPicture p, const char* name) {
    SCOPED_TRACE(name);
    DecodedPicture here = decodeForTexture(packFile(name), formats);
    ASSERT_NE(p.surface, nullptr) << p.error;
    EXPECT_EQ(p.textureFormat, here.textureFormat);
    EXPECT_EQ(p.opaque, here.opaque);
    EXPECT_EQ(pixels(p), pixels(here));
    p.release();
    here.release();
  }

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  TextureFormats formats;
};

// Pictures go straight into their texture's format, with the bytes SDL2_image's surface has
// once SDL converts it: every picture of the pack (RGB and RGBA), a picture of every other kind
// SDL2_image reads (here a palette and grey), and one with a transparent colour.
TEST_F(PictureDecoderTest, APictureDecodedIntoItsFormatHasTheBytesOfSdlsOwnConversion) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  TempAssets assets;
  auto save = [&](const char* name, SDL_Surface* s) {
    ASSERT_NE(s, nullptr) << SDL_GetError();
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->pitch; ++x)
        static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>(x * 7 + y * 3);
    ASSERT_EQ(IMG_SavePNG(s, assets.path(name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
  };
  SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 13, 9, 8, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(palette, nullptr);
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                  static_cast<uint8_t>(i * 3), 255};
  SDL_SetPaletteColors(palette->format->palette, colours, 0, 256);
  save("palette.png", palette);
  save("rgb.png", SDL_CreateRGBSurfaceWithFormat(0, 17, 5, 24, SDL_PIXELFORMAT_RGB24));
  SDL_Surface* keyed = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 8, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(keyed, nullptr);
  SDL_SetPaletteColors(keyed->format->palette, colours, 0, 256);
  SDL_SetColorKey(keyed, SDL_TRUE, 3);
  save("keyed.png", keyed);

  std::vector<std::pair<std::string, std::vector<char>>> files;
  for (const char* name : {"palette.png", "rgb.png", "keyed.png"})
    files.emplace_back(name, readBytes(assets.path(name)));
  for (const auto& entry : std::filesystem::directory_iterator(CHAATCART_ASSET_DIR))
    if (entry.path().extension() == ".png")
      files.emplace_back(entry.path().filename().string(), readBytes(entry.path().string()));
  ASSERT_GT(files.size(), 100u);
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    DecodedPicture ours = decodeForTexture(bytes, formats);
    ASSERT_NE(ours.surface, nullptr) << ours.error;
    std::string why;
    SDL_Surface* sdl = decodePicture(bytes.data(), bytes.size(), &why);
    ASSERT_NE(sdl, nullptr) << why;
    uint32_t target = 0;
    if (!sdl->format->palette && !SDL_HasColorKey(sdl))
      target = formats.forSurface(sdl->format->format);
    EXPECT_EQ(ours.textureFormat, target);
    if (target && target != sdl->format->format) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(sdl, target, 0);
      SDL_FreeSurface(sdl);
      sdl = converted;
      ASSERT_NE(sdl, nullptr) << SDL_GetError();
    }
    EXPECT_EQ(ours.surface->format->format, sdl->format->format);
    DecodedPicture theirs;
    theirs.surface = sdl;
    EXPECT_TRUE(pixels(ours) == pixels(theirs));
    ours.release();
    theirs.release();
  }
}

TEST_F(PictureDecoderTest, AThreadThatDoesNotRunHoldsUpNoFrame) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  // The thread stops as it begins its first job, the lock held, until the test lets it go.
  std::binary_semaphore stopped{0}, go{0};
  bool first = true;
  PictureDecoder decoder(1, formats, [&] {
    if (!first) return;
    first = false;
    stopped.release();
    go.acquire();
  });
  int a = 0, b = 0, c = 0;
  auto begun = decoder.request(packFile("MS_Thela.png"), &a);
  stopped.acquire();  // the thread has begun it and holds the lock
  auto queued = decoder.request(packFile("Level1.png"), &b);
  auto later = decoder.request(packFile("home.png"), &c);

  // The frame wants them all now: each comes at once, decoded on this thread.
  expectPicture(decoder.finish(begun), "MS_Thela.png");
  expectPicture(decoder.finish(queued), "Level1.png");
  EXPECT_FALSE(decoder.wantScaled(later, SDL_Rect{0, 0, 10, 10}, 5, 5));  // busy: next frame
  std::vector<PictureDecoder::JobPtr> done;
  decoder.takeDone(done);
  EXPECT_TRUE(done.empty());
  decoder.cancel(later);

  // Let go, the thread throws away what it decoded of the job taken from it and skips the rest.
  go.release();
  decoder.waitIdle();
  decoder.takeDone(done);
  EXPECT_TRUE(done.empty());

  // And it decodes what comes next as before.
  auto next = decoder.request(packFile("MS_background.png"), &a);
  decoder.waitIdle();
  decoder.takeDone(done);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], next);
  EXPECT_EQ(next->owner, &a);
  expectPicture(decoder.finish(next), "MS_background.png");
}

TEST_F(PictureDecoderTest, APictureFinishedByAThreadIsHandedOverAsItIs) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  PictureDecoder decoder(2, formats);
  int owner = 0;
  std::vector<PictureDecoder::JobPtr> jobs;
  const char* names[] = {"MS_Thela.png", "Level1.png", "home.png", "MS_background.png"};
  for (const char* name : names) jobs.push_back(decoder.request(packFile(name), &owner));
  decoder.waitIdle();
  std::vector<PictureDecoder::JobPtr> done;
  decoder.takeDone(done);
  EXPECT_EQ(done.size(), jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) expectPicture(decoder.finish(jobs[i]), names[i]);
}

}  // namespace
}  // namespace eng::sdl::testing
