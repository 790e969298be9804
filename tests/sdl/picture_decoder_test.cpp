// The decoder's threads run below the main thread: one the machine does not run for a while,
// with the lock held and a picture begun, must never hold up the frame that wants a picture, and
// what they have not begun the main thread decodes between frames, a few rows at a time.
#include "engine/sdl/picture_decoder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <semaphore>
#include <thread>

#include "engine/sdl/worker_thread.h"
#include "sdl_fixture.h"

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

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
    // Decoded a few rows at a time (between frames), the same to the byte.
    PictureInRows rows(bytes, formats);
    int calls = 0;
    while (!rows.decodeRows(7)) ++calls;
    // SDL2_image's kinds (a palette, a colour key) come whole from the first call.
    const bool whole = name == "palette.png" || name == "keyed.png";
    EXPECT_EQ(calls, whole ? 0 : (ours.surface->h + 6) / 7 - 1);
    DecodedPicture inRows = rows.take();
    ASSERT_NE(inRows.surface, nullptr) << inRows.error;
    EXPECT_EQ(inRows.textureFormat, ours.textureFormat);
    EXPECT_EQ(inRows.opaque, ours.opaque);
    EXPECT_TRUE(pixels(inRows) == pixels(ours));
    inRows.release();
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

// Between frames the main thread decodes the pictures no thread has begun (on a busy machine the
// threads may not run for seconds): one step of rows each time the frame's pacing says there is
// time for one, never more, the picture handed over only once whole and scaled as asked, and a
// picture left half done finished by the frame that wants it.
TEST_F(PictureDecoderTest, BetweenFramesTheMainThreadDecodesWhatNoThreadHasBegunAStepAtATime) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  int begun = 0;
  PictureDecoder decoder(1, formats, [&] { ++begun; });
  decoder.hold(true);  // the thread does not run, as on a busy machine
  int a = 0, b = 0, c = 0;
  auto card = decoder.request(packFile("Level1.png"), &a);  // 817 x 684
  auto gone = decoder.request(packFile("home.png"), &b);
  auto cart = decoder.request(packFile("MS_Thela.png"), &c);  // 648 x 460
  const SDL_Rect whole{0, 0, 817, 684};
  ASSERT_TRUE(decoder.wantScaled(card, whole, 408, 342));
  decoder.cancel(gone);
  // A pacing that has time for n steps.
  auto steps = [](int n) { return [n]() mutable { return n-- > 0; }; };
  EXPECT_FALSE(decoder.decodeWhileIdle(steps(0))) << "no time, no work";
  EXPECT_EQ(decoder.idleSteps(), 0u);

  std::vector<PictureDecoder::JobPtr> done;
  const int rowSteps = (684 + PictureDecoder::kRowsAStep - 1) / PictureDecoder::kRowsAStep;
  for (int i = 1; i <= rowSteps; ++i) {
    EXPECT_TRUE(decoder.decodeWhileIdle(steps(1)));
    ASSERT_EQ(decoder.idleSteps(), static_cast<uint64_t>(i)) << "one step a frame";
    decoder.takeDone(done);
    EXPECT_TRUE(done.empty()) << "handed over before its last row and its copy, step " << i;
  }
  EXPECT_TRUE(decoder.decodeWhileIdle(steps(1)));  // its scaled copy: a step of its own
  decoder.takeDone(done);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], card);
  EXPECT_EQ(card->owner, &a);
  DecodedPicture p = decoder.finish(card);
  ASSERT_EQ(p.scaled.size(), 1u);
  DecodedPicture here = decodeForTexture(packFile("Level1.png"), formats);
  SDL_Surface* scaled = scalePicture(here.surface, whole, 408, 342);
  ASSERT_NE(scaled, nullptr);
  DecodedPicture copy, theirs;
  copy.surface = p.scaled[0].surface;
  theirs.surface = scaled;
  EXPECT_EQ(p.scaled[0].w, 408);
  EXPECT_TRUE(pixels(copy) == pixels(theirs)) << "the renderer's own scaled pixels";
  theirs.release();
  here.release();
  expectPicture(std::move(p), "Level1.png");

  // The next, a few steps in, is wanted by a frame: the rest of its rows now, the same pixels.
  EXPECT_TRUE(decoder.decodeWhileIdle(steps(3)));
  EXPECT_EQ(decoder.idleSteps(), static_cast<uint64_t>(rowSteps + 4));
  expectPicture(decoder.finish(cart), "MS_Thela.png");
  // Nothing left (the one nobody wants is not decoded), and the thread, let go, begins none of
  // the jobs the main thread took.
  EXPECT_FALSE(decoder.decodeWhileIdle(steps(5)));
  decoder.hold(false);
  decoder.waitIdle();
  EXPECT_EQ(begun, 0);
  decoder.takeDone(done);
  EXPECT_EQ(done.size(), 1u);

  // A picture taken between frames and then let go is dropped, and never handed over.
  auto dropped = decoder.request(packFile("MS_Thela.png"), &c);
  decoder.hold(true);
  auto after = decoder.request(packFile("home.png"), &b);
  EXPECT_TRUE(decoder.decodeWhileIdle(steps(1)));
  decoder.cancel(dropped);
  decoder.cancel(after);
  decoder.hold(false);
  decoder.waitIdle();
  done.clear();
  decoder.takeDone(done);
  EXPECT_TRUE(done.empty());
}

// The pictures of the last launch's first frame are decoded while SDL starts, for formats known
// before any window (those of SDL's software renderer, the same as a window's); the decoder
// made with the window takes them over, each the picture whose bytes a request brings, and
// drops the rest after the first frame. In other formats it takes none.
TEST_F(PictureDecoderTest, PicturesDecodedBeforeTheWindowAreTheOnesTheLaunchNames) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  TextureFormats software;
  software.probeSoftware();
  EXPECT_TRUE(software == formats) << "known before the window as the window's renderer has them";
  const std::string dir = CHAATCART_ASSET_DIR;
  const auto early = std::make_shared<PicturesBeforeTheWindow>(
      std::vector<std::string>{dir + "/home.png", dir + "/no such picture.png", dir + "/Level1.png",
                               dir + "/MS_Thela.png"},
      software);
  EXPECT_EQ(early->size(), 3u) << "a file that cannot be read is left out";

  PictureDecoder other(1, TextureFormats{});
  EXPECT_FALSE(other.adopt(*early)) << "decoded for other formats";

  PictureDecoder decoder(1, formats);
  decoder.hold(true);  // only the thread before the window decodes
  ASSERT_TRUE(decoder.adopt(*early));
  int a = 0, b = 0;
  auto card = decoder.request(packFile("Level1.png"), &a);
  auto home = decoder.request(packFile("home.png"), &b);
  EXPECT_EQ(card->owner, &a);
  // Its pixels come from the thread before the window (it is never waited for: a frame that
  // wants one still on its way decodes it itself; here the test lets the thread finish).
  while (card->pixelBytes() == 0 || home->pixelBytes() == 0) std::this_thread::yield();
  EXPECT_EQ(card->pixelBytes(), 817u * 684 * 4);
  std::vector<PictureDecoder::JobPtr> done;
  decoder.takeDone(done);  // the first frame's present: the unnamed one goes
  EXPECT_TRUE(done.empty()) << "drawn by the frame, not uploaded ahead";
  expectPicture(decoder.finish(card), "Level1.png");
  expectPicture(decoder.finish(home), "home.png");
  // Named after the first frame, a picture decoded before the window is no longer matched.
  auto cart = decoder.request(packFile("MS_Thela.png"), &a);
  EXPECT_EQ(cart->pixelBytes(), 0u);
  decoder.hold(false);
  decoder.waitIdle();
  decoder.takeDone(done);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], cart);
  expectPicture(decoder.finish(cart), "MS_Thela.png");
}

#ifdef __linux__
// A thread at idle priority gets no time at all beside a busy process: the decoder's run just
// below the main thread, in the normal class.
TEST_F(PictureDecoderTest, ItsThreadsRunBelowTheMainThreadButNeverAtIdlePriority) {
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  int policy = -1, nice = -100;
  PictureDecoder decoder(1, formats, [&] {
    policy = sched_getscheduler(0);
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  });
  int a = 0;
  auto job = decoder.request(packFile("home.png"), &a);
  decoder.waitIdle();
  EXPECT_EQ(policy, SCHED_OTHER);
  const int mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  EXPECT_EQ(nice, std::min(19, mainNice + kWorkerNiceness));
  EXPECT_GT(nice, mainNice);
}
#endif

}  // namespace
}  // namespace eng::sdl::testing
