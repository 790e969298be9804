// Pictures on their way to the screen: only the size is read when a picture is named, the
// pixels come with the first frame that draws it or ahead of it from the decoder's threads, and
// the software renderer's short ways (opaque pictures copied, scaled pictures kept scaled) give
// exactly the pixels of SDL's own way.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace eng::sdl::testing
