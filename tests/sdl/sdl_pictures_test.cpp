// Pictures on their way to the screen: only the size is read when a picture is named, the
// pixels come with the first frame that draws it or ahead of it from the decoder's threads, and
// a large one goes into its texture a band of rows a frame, and the software renderer's short
// ways (opaque pictures copied, a scaled picture kept scaled at the size it stays at) give
// exactly the pixels of SDL's own way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sprite.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

const SdlTexture* pictureOf(Sprite* s) { return dynamic_cast<const SdlTexture*>(s->texture()); }

// A platform of its own per case (the fixture's has fixed options).
class SdlPicturesTest : public ::testing::Test {
 protected:
  SdlPicturesTest() {
    useDummyDrivers();
    assets.writePng("stripes.png", 40, 30, [](int x, int y) {
      return Color4B{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 8), 120, 255};
    });
    assets.writePng("ball.png", 33, 21, [](int x, int y) {
      const float d = std::hypot(x - 16.f, (y - 10.f) * 1.5f);
      return Color4B{230, static_cast<uint8_t>(90 + x * 4), 40,
                     static_cast<uint8_t>(d < 14   ? 255
                                          : d < 16 ? 128
                                                   : 0)};
    });
  }
  void start(int decoderThreads = 0, bool plain = false) {
    scene.reset();
    platform.reset();
    PlatformOptions o;
    o.width = 120, o.height = 90;
    o.headless = true;
    o.mute = true;
    o.decoderThreads = decoderThreads;
    o.plainDrawing = plain;
    platform = std::make_unique<Platform>(o);
    platform->attach(director);
    director.setDesignResolution({120, 90});
    scene = Scene::create();
    if (director.runningScene()) {
      director.replaceScene(scene.get());
      director.step(kFrame);
    } else {
      director.runWithScene(scene.get());
    }
  }
  Sprite* add(const std::string& picture, Vec2 at, float scale = 1, uint8_t opacity = 255) {
    auto s = Sprite::create(picture);
    s->setPosition(at);
    s->setScale(scale);
    s->setOpacity(opacity);
    scene->addChild(s.get());
    return s.get();
  }
  std::vector<uint8_t> draw() {
    director.frame(kFrame);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(platform->capture(rgba, w, h));
    platform->present();
    return rgba;
  }

  Director director;
  TempAssets assets;
  std::unique_ptr<Platform> platform;
  RefPtr<Scene> scene;
};

TEST_F(SdlPicturesTest, APictureHasItsSizeAtOnceAndItsPixelsOnlyWhenAFrameDrawsIt) {
  start();
  Sprite* s = add("stripes.png", {60, 45});
  EXPECT_EQ(s->contentSize(), (Size{40, 30}));
  ASSERT_NE(pictureOf(s), nullptr);
  EXPECT_FALSE(pictureOf(s)->isReady()) << "named, not drawn: nothing decoded yet";
  for (int i = 0; i < 10; ++i) director.step(kFrame);  // steps without frames: still nothing
  EXPECT_FALSE(pictureOf(s)->isReady());
  const auto rgba = draw();
  EXPECT_TRUE(pictureOf(s)->isReady());
  EXPECT_TRUE(near(pixelAt(rgba, 120, 60, 45), {120, 120, 120, 255}, 0))
      << "the picture's middle (20, 15) is on the window's middle";
}

TEST_F(SdlPicturesTest, PicturesDecodedAheadAreTexturesBeforeTheirFirstFrame) {
  start(2);
  Sprite* s = add("stripes.png", {60, 45});
  Sprite* b = add("ball.png", {30, 30});
  platform->waitForPictures();
  std::vector<std::string> lines;
  setLogObserver([&](LogLevel, const std::string& line) { lines.push_back(line); });
  platform->present();  // the decoded pixels become textures here, a frame ahead
  EXPECT_TRUE(pictureOf(s)->isReady());
  EXPECT_TRUE(pictureOf(b)->isReady());
  draw();
  setLogObserver(nullptr);
  for (const auto& line : lines) EXPECT_EQ(line.find("was not ready"), std::string::npos) << line;
}

TEST_F(SdlPicturesTest, AheadOrOnTheFrameOrWantedBeforeItsThreadGotToItThePixelsAreTheSame) {
  struct Way {
    const char* name;
    int threads;
    bool wait;  // let the threads finish before the frame
  };
  const Way ways[] = {{"decoded on the frame", 0, false},
                      {"decoded ahead", 2, true},
                      {"wanted before the threads were done", 1, false}};
  std::vector<uint8_t> first;
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    start(w.threads);
    add("stripes.png", {50, 40}, 1.3f);
    add("ball.png", {70, 50}, 0.8f, 200);
    add("stripes.png", {100, 80});
    if (w.wait) {
      platform->waitForPictures();
      platform->present();
    }
    const auto rgba = draw();
    if (first.empty()) first = rgba;
    EXPECT_TRUE(rgba == first);
  }
}

TEST_F(SdlPicturesTest, APictureThatGoesBeforeItsThreadDecodedItIsDroppedWithoutHarm) {
  start(1);
  for (int i = 0; i < 20; ++i) {
    auto s = Sprite::create(i % 2 ? "stripes.png" : "ball.png");
    s.reset();
    director.textures().removeUnused();
  }
  platform->waitForPictures();
  platform->present();
  EXPECT_EQ(director.textures().size(), 0u);
}

TEST_F(SdlPicturesTest, OpaquePicturesAreKnownAsSuch) {
  assets.writePng("nearly.png", 8, 8, [](int x, int y) {
    return Color4B{10, 20, 30, static_cast<uint8_t>(x == 7 && y == 7 ? 254 : 255)};
  });
  start();
  Sprite* opaque = add("stripes.png", {20, 20});
  Sprite* ball = add("ball.png", {60, 20});
  Sprite* nearly = add("nearly.png", {100, 20});
  draw();
  EXPECT_TRUE(pictureOf(opaque)->opaque());
  EXPECT_FALSE(pictureOf(ball)->opaque());
  EXPECT_FALSE(pictureOf(nearly)->opaque()) << "one pixel of 254 is enough to blend";
}

// The short ways against SDL's own, on the same scene, frame after frame (the second frame draws
// from the scaled copies the first one made).
TEST_F(SdlPicturesTest, TheSoftwareRenderersShortWaysGiveTheSamePixelsAsSdlsOwn) {
  struct Prop {
    const char* picture;
    Vec2 at;
    float scale;
    uint8_t opacity;
  };
  const Prop props[] = {
      {"stripes.png", {60, 45}, 3.5f, 255},   // an opaque background, larger than the window
      {"stripes.png", {20, 20}, 0.6f, 255},   // opaque, shrunk
      {"stripes.png", {100, 70}, 1.7f, 140},  // opaque, faded and partly outside
      {"ball.png", {40, 60}, 1.45f, 255},     // with alpha, grown
      {"ball.png", {115, 10}, 2.2f, 90},      // with alpha, faded, over the corner
      {"ball.png", {70, 30}, 1.0f, 255},      // not scaled at all
  };
  std::vector<uint8_t> frames[2][3];
  for (int plain = 0; plain < 2; ++plain) {
    start(0, plain != 0);
    for (const Prop& p : props) add(p.picture, p.at, p.scale, p.opacity);
    for (int f = 0; f < 3; ++f) frames[plain][f] = draw();
  }
  for (int f = 0; f < 3; ++f) {
    ASSERT_EQ(frames[0][f].size(), frames[1][f].size());
    int differing = 0;
    for (size_t i = 0; i < frames[0][f].size(); ++i)
      differing += frames[0][f][i] != frames[1][f][i];
    EXPECT_EQ(differing, 0) << "frame " << f << ": bytes that differ";
  }
}

// A tall picture goes into its texture a band of rows a frame; until the last band it is not
// ready, and whether its rows came in bands, were finished by the frame that drew it, or came in
// one go, the pixels on screen are the same.
TEST_F(SdlPicturesTest, ALargePictureGoesInABandOfRowsAFrameAndDrawsTheSameAsOneUpload) {
  assets.writePng("tall.png", 48, 200, [](int x, int y) {
    return Color4B{static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y),
                   static_cast<uint8_t>(x ^ y), static_cast<uint8_t>(y % 7 == 0 ? 128 : 255)};
  });
  const size_t row = 48 * 4;
  // The whole upload, decoded on the frame that draws it.
  start();
  add("tall.png", {60, 45}, 0.5f);
  add("tall.png", {30, 45}, 1.0f);
  const auto whole = draw();

  struct Case {
    const char* name;
    size_t rowsAFrame;  // 0: no limit
    int presents;       // frames presented before the first draw
    int rowsLeft;       // rows still to copy then
  };
  const Case cases[] = {
      {"one band", 0, 1, 0},
      {"bands of 30 rows, all in", 30, 7, 0},
      {"bands of 30 rows, drawn after three", 30, 3, 110},
      {"one row a frame, drawn after five", 1, 5, 195},
      {"bands larger than the picture", 1000, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(1);
    auto* renderer = dynamic_cast<SdlRenderer*>(director.renderer());
    ASSERT_NE(renderer, nullptr);
    renderer->uploadBudgetMs = 1e9;  // only the byte limit decides
    renderer->uploadBytesPerFrame = c.rowsAFrame * row;
    Sprite* s = add("tall.png", {60, 45}, 0.5f);
    add("tall.png", {30, 45}, 1.0f);
    const SdlTexture* picture = pictureOf(s);
    platform->waitForPictures();
    for (int f = 0; f < c.presents; ++f) {
      platform->present();
      const int expect =
          c.rowsAFrame ? std::max(0, 200 - static_cast<int>(c.rowsAFrame) * (f + 1)) : 0;
      EXPECT_EQ(picture->rowsLeft(), expect) << "after frame " << f;
      EXPECT_EQ(picture->isReady(), expect == 0) << "after frame " << f;
    }
    EXPECT_EQ(picture->rowsLeft(), c.rowsLeft);
    const auto rgba = draw();
    EXPECT_TRUE(picture->isReady());
    EXPECT_FALSE(picture->uploading());
    EXPECT_TRUE(rgba == whole);
    platform->present();  // nothing left for the next frame to do
    EXPECT_TRUE(draw() == whole);
  }
}

// A picture half copied in when it goes, when the platform goes, or when a test wants every
// picture now (the sanitizer build finds the pixels or the job left behind).
TEST_F(SdlPicturesTest, APictureHalfCopiedInIsFinishedOrDroppedWithoutHarm) {
  assets.writePng("tall.png", 48, 200, [](int x, int y) {
    return Color4B{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255};
  });
  enum class Then { kDropped, kPlatformGone, kFinished };
  for (Then then : {Then::kDropped, Then::kPlatformGone, Then::kFinished}) {
    SCOPED_TRACE(static_cast<int>(then));
    start(1);
    auto* renderer = dynamic_cast<SdlRenderer*>(director.renderer());
    ASSERT_NE(renderer, nullptr);
    renderer->uploadBudgetMs = 1e9;
    renderer->uploadBytesPerFrame = 20 * 48 * 4;
    auto held = Sprite::create("tall.png");
    auto other = Sprite::create("stripes.png");  // after it in the list
    const auto* picture = dynamic_cast<const SdlTexture*>(held->texture());
    const auto* second = dynamic_cast<const SdlTexture*>(other->texture());
    platform->waitForPictures();
    platform->present();
    ASSERT_TRUE(picture->uploading());
    EXPECT_EQ(picture->rowsLeft(), 180);
    EXPECT_FALSE(second->isReady()) << "waits for the one before it";
    switch (then) {
      case Then::kDropped:
        held.reset();
        director.textures().removeUnused();
        for (int f = 0; f < 3; ++f) platform->present();
        EXPECT_TRUE(second->isReady());
        break;
      case Then::kPlatformGone:
        director.setRenderer(nullptr);
        platform.reset();
        EXPECT_EQ(picture->texture(), nullptr);
        EXPECT_FALSE(picture->uploading()) << "its pixels are freed";
        break;
      case Then::kFinished:
        platform->finishPictures();
        EXPECT_TRUE(picture->isReady());
        EXPECT_TRUE(second->isReady());
        break;
    }
    other.reset();
    held.reset();
    director.textures().removeUnused();
  }
}

// One scaled copy a picture, made by its first scaled blit and at another size only once two
// blits running draw it at that size: a prop moving sideways by fractions of a pixel (drawn
// alternately at two widths) keeps the copy it has and is scaled by SDL at the other, one that
// grows frame by frame makes no more, and the pixels are those of SDL's own scaling every time.
TEST_F(SdlPicturesTest, APictureKeepsOneScaledCopyMadeOnceItStaysAtASize) {
  struct Step {
    float scale;
    uint64_t made;  // scaled copies made so far
  };
  const Step steps[] = {{1.5f, 1}, {1.5f, 1}, {1.5f, 1}, {2.0f, 1}, {1.5f, 1},
                        {2.0f, 1}, {2.0f, 2}, {1.5f, 2}, {2.0f, 2}, {2.2f, 2},
                        {2.4f, 2}, {2.6f, 2}, {2.6f, 3}, {2.6f, 3}};
  std::vector<std::vector<uint8_t>> frames[2];
  for (int plain = 0; plain < 2; ++plain) {
    start(0, plain != 0);
    auto* renderer = dynamic_cast<SdlRenderer*>(director.renderer());
    ASSERT_NE(renderer, nullptr);
    Sprite* s = add("ball.png", {60, 45});
    for (const Step& step : steps) {
      s->setScale(step.scale);
      frames[plain].push_back(draw());
      if (!plain) {
        EXPECT_EQ(renderer->scaledCopiesMade(), step.made) << "at scale " << step.scale;
        const SdlTexture::ScaledCopy& copy = pictureOf(s)->scaledCopies()[0];
        EXPECT_EQ(pictureOf(s)->scaledBytes(), static_cast<size_t>(copy.w) * copy.h * 4)
            << "one copy at most, at scale " << step.scale;
      }
    }
    if (plain) {
      EXPECT_EQ(renderer->scaledCopiesMade(), 0u);
      EXPECT_EQ(pictureOf(s)->scaledBytes(), 0u);
    }
  }
  for (size_t f = 0; f < frames[0].size(); ++f) EXPECT_TRUE(frames[0][f] == frames[1][f]) << f;
}

// A large picture drawn at one size from its scaled copy alone keeps only that copy (and its
// file): its own pixels go after a second of it, or at once when the decoder scaled it ahead for
// the next scene. Drawn at another size it is decoded again from its file; dropped with its
// scene and named again, it is read afresh. Every frame has the pixels of SDL's own way.
TEST_F(SdlPicturesTest, ALargePictureDrawnAtOneSizeKeepsOnlyItsScaledCopy) {
  struct Case {
    const char* name;
    int threads;
    bool ahead;  // shown by a fade, its pixels decoded and scaled by a thread meanwhile
  };
  const Case cases[] = {{"drawn a second", 0, false}, {"scaled ahead", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<uint8_t>> frames[2];
    for (int plain = 0; plain < 2; ++plain) {
      start(c.threads, plain != 0);
      // Every picture named from now on counts as large.
      auto* device = const_cast<Device*>(pictureOf(add("ball.png", {10, 10}))->device());
      device->onlyScaledFrom = 1;
      Sprite* s = nullptr;
      if (c.ahead) {
        platform->holdPictureDecoding(true);
        auto next = Scene::create();
        auto grown = Sprite::create("stripes.png");
        grown->setPosition(50, 40);
        grown->setScale(1.3f);
        next->addChild(grown.get());
        s = grown.get();
        scene = next;
        director.replaceScene(next.get(), 1.0);
        for (int i = 0; i < 5; ++i) draw();
        platform->holdPictureDecoding(false);
        platform->waitForPictures();
        platform->finishPictures();
        for (int i = 0; i < 56; ++i) draw();  // through the fade
      } else {
        s = add("stripes.png", {50, 40}, 1.3f);
        for (int i = 0; i <= SdlTexture::kSteadyDraws; ++i) frames[plain].push_back(draw());
      }
      const SdlTexture* picture = pictureOf(s);
      frames[plain].push_back(draw());
      if (!plain) {
        EXPECT_TRUE(picture->onlyScaled());
        EXPECT_TRUE(picture->isReady());
        EXPECT_EQ(picture->pixelBytes(), 0u) << "its own pixels gone";
        EXPECT_EQ(picture->scaledBytes(), 52u * 39 * 4) << "its copy at the size it is drawn at";
        EXPECT_GT(picture->fileBytes(), 0u);
        EXPECT_EQ(device->picturesDecodedAgain, 0u);
      }
      s->setScale(2.0f);  // another size: its pixels come back from the file
      frames[plain].push_back(draw());
      if (!plain) {
        EXPECT_FALSE(picture->onlyScaled());
        EXPECT_EQ(picture->pixelBytes(), 40u * 30 * 4);
        EXPECT_EQ(device->picturesDecodedAgain, 1u);
      }
      s->setScale(1.3f);
      frames[plain].push_back(draw());
      // Gone with its scene, then named again.
      s->removeFromParent();
      director.textures().removeUnused();
      frames[plain].push_back(draw());
      add("stripes.png", {50, 40}, 1.3f);
      frames[plain].push_back(draw());
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    for (size_t f = 0; f < frames[0].size(); ++f) EXPECT_TRUE(frames[0][f] == frames[1][f]) << f;
  }
}

// While a fade still shows the old scene, the new one's scaled pictures are scaled by the
// threads that decode them, so the frame that first shows them only copies.
TEST_F(SdlPicturesTest, TheNextScenesScaledPicturesAreScaledWhileTheFadeStillShowsTheOldOne) {
  struct Case {
    const char* name;
    bool plain;       // every picture scaled by SDL on every copy
    bool drawnFirst;  // the picture was on screen (decoded, scaled) before the fade
    bool readyFirst;  // decoded before the fade (read ahead), never drawn: scaled by the fade
  };
  const Case cases[] = {{"decoded during the fade", false, false, false},
                        {"on screen before the fade", false, true, false},
                        {"decoded before the fade", false, false, true},
                        {"plain drawing", true, false, false}};
  std::vector<uint8_t> shown;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(1, c.plain);
    if (c.drawnFirst) add("stripes.png", {20, 20}, 0.5f);
    draw();
    // The one thread begins nothing while the fade begins, as on a busy machine (where it may not
    // run for hundreds of milliseconds): it is held until the test lets it go.
    platform->holdPictureDecoding(true);
    auto next = Scene::create();
    auto grown = Sprite::create("stripes.png");
    grown->setPosition(50, 40);
    grown->setScale(1.3f);
    next->addChild(grown.get());
    const SdlTexture* picture = pictureOf(grown.get());
    if (c.readyFirst) {
      platform->holdPictureDecoding(false);
      platform->waitForPictures();
      platform->finishPictures();
      ASSERT_TRUE(picture->isReady());
    }
    director.replaceScene(next.get(), 1.0);
    for (int i = 0; i < 5; ++i) draw();  // the fade's first frames: the old scene still shows
    platform->holdPictureDecoding(false);
    platform->waitForPictures();
    if (!c.plain && !c.readyFirst) {
      // A row a frame: the picture's 30 rows, then its scaled copy's 39; not ready until the last.
      auto* renderer = dynamic_cast<SdlRenderer*>(director.renderer());
      ASSERT_NE(renderer, nullptr);
      renderer->uploadBudgetMs = 1e9;
      renderer->uploadBytesPerFrame = 1;
      for (int i = 0; i < 40 && !c.drawnFirst; ++i) {
        platform->present();
        EXPECT_TRUE(picture->uploading()) << "after frame " << i;
        EXPECT_FALSE(picture->isReady()) << "after frame " << i;
      }
      renderer->uploadBytesPerFrame = 0;
    }
    platform->finishPictures();
    // The copy at the new scene's size (52 x 39), if there is one yet.
    auto grownCopy = [&]() -> const SdlTexture::ScaledCopy* {
      const SdlTexture::ScaledCopy* copies = picture->scaledCopies();
      for (int k = 0; k < SdlTexture::kScaledCopies; ++k)
        if (copies[k].texture && copies[k].w == 52 && copies[k].h == 39) return &copies[k];
      return nullptr;
    };
    const bool ahead = !c.plain && !c.drawnFirst;  // by the decoder's thread, or by the fade
    // Too late (the pixels were in before the fade) or not wanted: the first blit scales it.
    ASSERT_EQ(grownCopy() != nullptr, ahead) << "scaled before the new scene shows";
    SDL_Texture* before = ahead ? grownCopy()->texture : nullptr;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 56; ++i) rgba = draw();  // through the fade
    if (ahead) {
      ASSERT_NE(grownCopy(), nullptr);
      EXPECT_EQ(grownCopy()->texture, before) << "used, not made again";
    }
    if (shown.empty()) shown = rgba;
    EXPECT_TRUE(rgba == shown) << "the same pixels every way";
  }
}

// On a busy machine the decoder's threads may not run for seconds: the next scene's pictures are
// then decoded between the fade's frames, a step of rows at a time, and are textures before the
// fade shows them, drawn with the same pixels as plain drawing.
TEST_F(SdlPicturesTest, WhenNoThreadRunsTheNextScenesPicturesAreDecodedBetweenTheFadesFrames) {
  std::vector<std::vector<uint8_t>> frames[2];
  for (int plain = 0; plain < 2; ++plain) {
    SCOPED_TRACE(plain ? "plain drawing" : "the renderer's short ways");
    start(1, plain != 0);
    add("ball.png", {90, 60});
    draw();
    platform->holdPictureDecoding(true);
    auto next = Scene::create();
    auto grown = Sprite::create("stripes.png");
    grown->setPosition(50, 40);
    grown->setScale(1.3f);
    next->addChild(grown.get());
    auto ball = Sprite::create("ball.png");
    ball->setPosition(30, 30);
    next->addChild(ball.get());
    const SdlTexture* stripes = pictureOf(grown.get());
    scene = next;
    director.replaceScene(next.get(), 1.0);
    EXPECT_FALSE(stripes->isReady());
    for (int i = 0; i < 60; ++i) {
      frames[plain].push_back(draw());
      int steps = 1;  // time for one step before the next frame
      platform->decodeWhileIdle([&] { return steps-- > 0; });
      if (i == 25) {
        EXPECT_TRUE(stripes->isReady()) << "a texture before the fade shows it";
      }
    }
    platform->holdPictureDecoding(false);
  }
  ASSERT_EQ(frames[0].size(), frames[1].size());
  for (size_t f = 0; f < frames[0].size(); ++f) EXPECT_TRUE(frames[0][f] == frames[1][f]) << f;
}

// A scene change: the fade is a blended black rectangle over the whole window, filled by the
// renderer itself unless drawing plainly; every frame of it, darkening and brightening, is the
// same either way.
TEST_F(SdlPicturesTest, EveryFrameOfAFadeBetweenScenesIsTheSameWithTheRenderersOwnFills) {
  std::vector<std::vector<uint8_t>> frames[2];
  for (int plain = 0; plain < 2; ++plain) {
    start(0, plain != 0);
    add("stripes.png", {60, 45}, 3.5f);
    add("ball.png", {40, 60}, 1.45f, 200);
    draw();
    RefPtr<Scene> next = Scene::create();
    auto s = Sprite::create("ball.png");
    s->setPosition({80, 30});
    next->addChild(s.get());
    director.replaceScene(next.get(), 0.25);
    for (int f = 0; f < 16; ++f) frames[plain].push_back(draw());
  }
  for (size_t f = 0; f < frames[0].size(); ++f) {
    ASSERT_EQ(frames[0][f].size(), frames[1][f].size());
    int differing = 0;
    for (size_t i = 0; i < frames[0][f].size(); ++i)
      differing += frames[0][f][i] != frames[1][f][i];
    EXPECT_EQ(differing, 0) << "frame " << f << " of the fade: bytes that differ";
  }
  // Half way the window is all but black.
  int lit = 0;
  for (size_t i = 0; i < frames[0][7].size(); i += 4) lit += frames[0][7][i] > 40;
  EXPECT_EQ(lit, 0);
}

// Past the middle of a fade the old scene is no longer drawn, though it holds its pictures until
// the fade ends: what only it drew lets its pixels and copies go then. What the new scene also
// draws is kept; what the new scene holds without drawing it yet is decoded ahead again as the
// change ends; one drawn again before that is decoded by the frame that draws it. Every frame is
// the same as with plain drawing (where nothing is let go).
TEST_F(SdlPicturesTest, PicturesOnlyTheOldSceneDrewLetTheirPixelsGoOnceTheFadeShowsTheNewOne) {
  assets.writePng("hidden.png", 24, 16, [](int x, int y) {
    return Color4B{static_cast<uint8_t>(200 - x * 5), 40, static_cast<uint8_t>(y * 12), 255};
  });
  struct Case {
    const char* name;
    bool drawnAgainAtOnce;  // a sprite of the new scene shows the old scene's picture past the
                            // middle
  };
  const Case cases[] = {{"held by the new scene, shown after the change", false},
                        {"shown again at once", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<uint8_t>> frames[2];
    int letGoAt = -1;  // the frame of the fade it went in (plain drawing: the same frame)
    for (int plain = 0; plain < 2; ++plain) {
      start(1, plain != 0);
      Sprite* shared = add("ball.png", {30, 30}, 1.2f);
      Sprite* old = add("stripes.png", {70, 40}, 1.3f);
      add("hidden.png", {90, 70}, 0.8f);
      auto* device = const_cast<Device*>(pictureOf(shared)->device());
      device->letGoFrom = 1;  // every picture counts
      platform->waitForPictures();
      platform->finishPictures();
      for (int i = 0; i < 3; ++i) frames[plain].push_back(draw());
      const SdlTexture* oldPicture = pictureOf(old);
      const SdlTexture* sharedPicture = pictureOf(shared);
      // The new scene draws the ball too, and holds the third picture hidden.
      auto next = Scene::create();
      auto ball = Sprite::create("ball.png");
      ball->setPosition(60, 50);
      ball->setScale(1.2f);
      next->addChild(ball.get());
      auto later = Sprite::create("hidden.png");
      later->setPosition(20, 70);
      later->setScale(0.8f);
      later->setVisible(false);
      next->addChild(later.get());
      const SdlTexture* hiddenPicture = pictureOf(later.get());
      scene = next;
      director.replaceScene(next.get(), 1.0);
      for (int i = 0; i < 65; ++i) {  // through the fade
        frames[plain].push_back(draw());
        if (!plain && letGoAt < 0 && oldPicture->pixelsLetGo()) letGoAt = i;
        if (letGoAt == i && c.drawnAgainAtOnce) {
          auto again = Sprite::create("stripes.png");
          again->setPosition(40, 20);
          again->setScale(1.3f);
          next->addChild(again.get());
        }
      }
      if (!plain) {
        // The fade's first half (30 frames) shows the old scene: nothing goes before its end.
        EXPECT_GE(letGoAt, 29);
        EXPECT_LE(letGoAt, 31);
        EXPECT_FALSE(sharedPicture->pixelsLetGo()) << "the new scene draws it";
        EXPECT_GT(sharedPicture->pixelBytes(), 0u);
        EXPECT_EQ(device->picturesLetGo, 2u) << "the stripes and the hidden picture";
        if (c.drawnAgainAtOnce) {
          EXPECT_EQ(device->picturesDecodedAgain, 1u) << "by the frame that drew it";
          EXPECT_GT(oldPicture->pixelBytes(), 0u);
        } else {
          EXPECT_EQ(director.textures().size(), 2u) << "the stripes went with the old scene";
          EXPECT_EQ(device->picturesDecodedAgain, 0u);
        }
        // The hidden one, held by the new scene, was decoded ahead again as the change ended.
        platform->waitForPictures();
        platform->finishPictures();
        EXPECT_FALSE(hiddenPicture->pixelsLetGo());
        EXPECT_TRUE(hiddenPicture->isReady());
        EXPECT_EQ(hiddenPicture->pixelBytes(), 24u * 16 * 4);
      } else {
        EXPECT_EQ(device->picturesLetGo, 0u);
        platform->waitForPictures();
        platform->finishPictures();
      }
      later->setVisible(true);
      for (int i = 0; i < 3; ++i) frames[plain].push_back(draw());
      if (!plain) {
        const uint64_t again = c.drawnAgainAtOnce ? 1u : 0u;
        EXPECT_EQ(device->picturesDecodedAgain, again) << "the hidden one was ready";
      }
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    for (size_t f = 0; f < frames[0].size(); ++f) EXPECT_TRUE(frames[0][f] == frames[1][f]) << f;
  }
}

// A large picture named after another of its size was kept only scaled on this window is scaled
// by the decoder as that one was drawn, from the start: it never holds its whole pixels, and it
// draws as it would have. Drawn at another size after all, it is decoded again once.
TEST_F(SdlPicturesTest, ALargePictureNamedLaterIsScaledAsTheLastOneOfItsSizeWasDrawn) {
  assets.writePng("stripes2.png", 40, 30, [](int x, int y) {
    return Color4B{static_cast<uint8_t>(250 - x * 6), static_cast<uint8_t>(y * 8), 30, 255};
  });
  std::vector<std::vector<uint8_t>> frames[2];
  for (int plain = 0; plain < 2; ++plain) {
    start(1, plain != 0);
    auto* device = const_cast<Device*>(pictureOf(add("ball.png", {10, 10}))->device());
    device->onlyScaledFrom = 1;  // every picture named from now on counts as large
    Sprite* first = add("stripes.png", {50, 40}, 1.3f);
    platform->waitForPictures();
    platform->finishPictures();
    for (int i = 0; i <= SdlTexture::kSteadyDraws; ++i) draw();
    frames[plain].push_back(draw());
    if (!plain) {
      ASSERT_TRUE(pictureOf(first)->onlyScaled());
    }
    // The next one, of the same size, is decoded before any frame draws it.
    Sprite* next = add("stripes2.png", {50, 40}, 1.3f);
    next->setVisible(false);
    const SdlTexture* picture = pictureOf(next);
    platform->waitForPictures();
    platform->finishPictures();
    if (!plain) {
      EXPECT_TRUE(picture->onlyScaled());
      EXPECT_EQ(picture->pixelBytes(), 0u);
      EXPECT_EQ(picture->scaledBytes(), 52u * 39 * 4);
    }
    next->setVisible(true);
    frames[plain].push_back(draw());
    if (!plain) {
      EXPECT_EQ(device->picturesDecodedAgain, 0u);
    }
    next->setScale(2.0f);
    frames[plain].push_back(draw());
    if (!plain) {
      EXPECT_FALSE(picture->onlyScaled());
      EXPECT_EQ(device->picturesDecodedAgain, 1u);
    }
  }
  ASSERT_EQ(frames[0].size(), frames[1].size());
  for (size_t f = 0; f < frames[0].size(); ++f) EXPECT_TRUE(frames[0][f] == frames[1][f]) << f;
}

}  // namespace
}  // namespace eng::sdl::testing
