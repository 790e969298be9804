// Whole little scenes drawn headless on the software renderer, checked pixel by pixel: the plate
// of food eaten bite by bite, the fade between two screens, and the pack's particle bursts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>  // Required for: std::istreambuf_iterator
#include <random>    // Required for: std::mt19937
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/radial_progress.h"
#include "engine/sprite.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kBlack{0, 0, 0, 255};

std::vector<char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SdlPixelsTest : public PlatformTest {
 protected:
  Node* addLayer(Color4B c, Rect r, Node* parent) {
    auto l = ColourLayer::create(c, r.size);
    l->setPosition(r.origin);
    parent->addChild(l.get());
    return l.get();
  }
  // The window pixel under a point of the design area.
  Color4B at(const std::vector<uint8_t>& rgba, Vec2 design) const {
    const Vec2 px = director.convertToWindow(design);
    return pixelAt(rgba, static_cast<int>(director.windowSize().width), static_cast<int>(px.x),
                   static_cast<int>(px.y));
  }
  // The frame as it would be drawn now, without stepping the engine.
  std::vector<uint8_t> unstepped() {
    RenderQueue q;
    director.buildQueue(q);
    std::vector<uint8_t> rgba;
    const Size w = director.windowSize();
    EXPECT_TRUE(director.renderer()->renderToImage(
        q, director.designToWindow(), static_cast<int>(w.width), static_cast<int>(w.height), rgba));
    return rgba;
  }

  // Opens the window for the particle cases; skips when there is no asset pack.
  void startWithPack() {
#ifndef CHAATCART_ASSET_DIR
    GTEST_SKIP() << "the asset pack comes with the game, which is not part of this build";
#else
    pack = CHAATCART_ASSET_DIR;
#endif
    // A quarter-size window onto the full design area, as on a small phone.
    start(256, 192, {1024, 768});
    director.random().seed(11);
  }
  // Copies a file of the pack into the test's asset folder; false if the pack lacks it.
  bool copyFromPack(const std::string& name) {
    const std::vector<char> bytes = readFile(pack + "/" + name);
    if (bytes.empty()) return false;
    assets.writeBytes(name, bytes);
    return true;
  }
  RefPtr<ParticleSystem> addSystem(const std::string& file) {
    auto burst = ParticleSystem::create(file);
    burst->setPosition(512, 384);
    scene->addChild(burst.get());
    return burst;
  }

  std::string pack;
};

// --- the radial sweep ---------------------------------------------------------------------------

// A 40 x 40 red picture swept over a blue window of 80 x 60; the picture's centre sits on the
// window's centre (40, 30), so its four quarters on screen are centred 10 pixels off each axis.
TEST_F(SdlPixelsTest, TheSweptPartOfARadialProgressIsDrawnAndTheRestIsNot) {
  assets.writePng("square.png", 40, 40, [](int, int) { return kRed; });
  start(80, 60, {80, 60});
  addLayer(kBlue, {0, 0, 80, 60}, scene.get());
  auto food = RadialProgress::create("square.png");
  food->setPosition(40, 30);
  scene->addChild(food.get());

  struct Case {
    const char* name;
    float percent, rotation;
    // Which quarter of the window's square is red: top-right, bottom-right, bottom-left, top-left.
    const char* quarters;
  } cases[] = {
      {"nothing at 0 %", 0, 0, "0000"},
      {"a quarter: the top-right", 25, 0, "1000"},
      {"a half: the right side", 50, 0, "1100"},
      {"three quarters: all but the top-left", 75, 0, "1110"},
      {"all of it at 100 %", 100, 0, "1111"},
      {"a quarter, turned clockwise: bottom-right", 25, 90, "0100"},
      {"three quarters, turned clockwise: all but the top-right", 75, 90, "0111"},
  };
  // Window pixels, y down: top-right, bottom-right, bottom-left, top-left.
  const int quarterCentre[4][2] = {{50, 20}, {50, 40}, {30, 40}, {30, 20}};
  auto isRed = [](Color4B c) { return near(c, kRed); };
  auto isBlue = [](Color4B c) { return near(c, kBlue); };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    food->setPercentage(c.percent);
    food->setRotation(c.rotation);
    const auto rgba = frame();

    for (int q = 0; q < 4; ++q) {
      const Color4B got = pixelAt(rgba, 80, quarterCentre[q][0], quarterCentre[q][1]);
      if (c.quarters[q] == '1')
        EXPECT_TRUE(isRed(got)) << "quarter " << q;
      else
        EXPECT_TRUE(isBlue(got)) << "quarter " << q;
    }

    // Just either side of the two rays that bound the sweep, 15 units out from the centre and
    // 8 degrees (about two pixels) off each ray, in the picture's own axes.
    auto probe = [&](double degreesFromUp) {
      const double a = degreesFromUp * M_PI / 180;
      const Vec2 local{static_cast<float>(20 + 15 * std::sin(a)),
                       static_cast<float>(20 + 15 * std::cos(a))};
      return at(rgba, food->convertToWorldSpace(local));
    };
    const double end = c.percent * 3.6;
    if (c.percent > 5 && c.percent < 95) {
      EXPECT_TRUE(isRed(probe(8))) << "just clockwise of twelve o'clock";
      EXPECT_TRUE(isBlue(probe(-8))) << "just anticlockwise of twelve o'clock";
      EXPECT_TRUE(isRed(probe(end - 8))) << "just inside the end of the sweep";
      EXPECT_TRUE(isBlue(probe(end + 8))) << "just past the end of the sweep";
    }

    // The red area is the swept share of the square, give or take the pixels along the two rays;
    // nothing red lands outside the square. NOTE: SDL's software triangles drop the fraction of
    // each corner's position, so a turned edge at 19.99999 fills column 19: one pixel of margin.
    int inside = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 80; ++x) {
        if (!isRed(pixelAt(rgba, 80, x, y))) continue;
        if (x >= 20 && x < 60 && y >= 10 && y < 50)
          ++inside;
        else if (x < 19 || x > 60 || y < 9 || y > 50)
          ++outside;
      }
    EXPECT_NEAR(inside, c.percent / 100 * 1600, 42);
    EXPECT_EQ(outside, 0) << "red pixels more than one pixel outside the square";
  }
}

// --- the fade between scenes --------------------------------------------------------------------

// The old screen is light grey with a red patch, the new one blue with a yellow patch. A fade of
// one second starts on the frame after the call: the old screen darkens to black by half a second,
// then the new one brightens from black.
TEST_F(SdlPixelsTest, AFadeDarkensTheOldSceneToBlackThenBrightensTheNewOne) {
  constexpr Color4B kOldGround{240, 240, 240, 255}, kOldPatch{255, 0, 0, 255},
      kNewGround{60, 120, 240, 255}, kNewPatch{255, 255, 0, 255};
  assets.writePng("patch.png", 20, 20, [](int, int) { return Color4B{255, 255, 255, 255}; });
  assets.writePng("red.png", 20, 20, [&](int, int) { return kOldPatch; });
  assets.writePng("yellow.png", 20, 20, [&](int, int) { return kNewPatch; });
  start(80, 60, {80, 60});
  addLayer(kOldGround, {0, 0, 80, 60}, scene.get());
  auto red = Sprite::create("red.png");
  red->setPosition(40, 30);
  scene->addChild(red.get());

  auto next = Scene::create();
  addLayer(kNewGround, {0, 0, 80, 60}, next.get());
  auto yellow = Sprite::create("yellow.png");
  yellow->setPosition(40, 30);
  next->addChild(yellow.get());

  const Vec2 ground{5, 5}, patch{40, 30};
  const auto before = frame();
  ASSERT_TRUE(near(at(before, ground), kOldGround));
  ASSERT_TRUE(near(at(before, patch), kOldPatch));

  director.replaceScene(next.get(), 1.0);
  // Frame k after the call shows the fade (k - 1) / 60 s in.
  std::vector<std::vector<uint8_t>> shots(1);
  for (int k = 1; k <= 61; ++k) shots.push_back(frame());

  auto scaled = [](Color4B c, int keep) {  // c with keep / 255 of its brightness
    auto f = [&](uint8_t v) { return static_cast<uint8_t>(v * keep / 255); };
    return Color4B{f(c.r), f(c.g), f(c.b), 255};
  };
  struct Case {
    const char* name;
    int frameAfterCall;
    bool oldScene;
    int keep;  // share of full brightness left, out of 255
  } cases[] = {
      {"at the start: the old scene, untouched", 1, true, 255},
      {"a quarter in: the old scene at half brightness", 16, true, 127},
      {"half way: black", 31, true, 0},
      {"three quarters in: the new scene at half brightness", 46, false, 127},
      {"at the end: the new scene, fully bright", 61, false, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& shot = shots[c.frameAfterCall];
    const Color4B g = c.oldScene ? kOldGround : kNewGround, p = c.oldScene ? kOldPatch : kNewPatch;
    EXPECT_TRUE(near(at(shot, ground), scaled(g, c.keep), 2)) << "ground";
    EXPECT_TRUE(near(at(shot, patch), scaled(p, c.keep), 2)) << "patch";
  }
  EXPECT_TRUE(near(at(shots[31], ground), kBlack)) << "fully covered half way";
  EXPECT_FALSE(director.inTransition()) << "the fade is over after one second";

  // Darker than before at every frame of the fade, darkest in the middle; the old scene only
  // grows darker and the new one only brighter.
  auto brightness = [&](int k) { return at(shots[k], ground).g; };
  EXPECT_EQ(brightness(1), kOldGround.g);
  for (int k = 2; k <= 60; ++k) {
    EXPECT_LT(brightness(k), k <= 31 ? kOldGround.g : kNewGround.g) << "frame " << k;
    if (k <= 31)
      EXPECT_LE(brightness(k), brightness(k - 1)) << "frame " << k << " darkens";
    else
      EXPECT_GE(brightness(k), brightness(k - 1)) << "frame " << k << " brightens";
  }
  EXPECT_LT(at(shots[16], patch).r, at(shots[1], patch).r) << "the red patch darkens as well";
}

// --- particle files of the asset pack -----------------------------------------------------------

// Counts the window pixels brighter than the black background.
int litPixels(const std::vector<uint8_t>& rgba) {
  int n = 0;
  for (size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i] > 24 || rgba[i + 1] > 24 || rgba[i + 2] > 24) ++n;
  return n;
}

// The warnings logged while the object lives.
struct Warnings {
  Warnings() {
    setLogObserver([this](LogLevel l, const std::string& line) {
      if (l == LogLevel::kWarning) lines.push_back(line);
    });
  }
  ~Warnings() { setLogObserver(nullptr); }
  std::vector<std::string> lines;
};

TEST_F(SdlPixelsTest, AParticleFileOfThePackDrawsItsParticlesAfterAFewFrames) {
  startWithPack();
  if (IsSkipped()) return;
  for (const char* file : {"ToolCompleteParticle.plist", "PhaseCompleteParticle.plist"}) {
    SCOPED_TRACE(file);
    scene->removeAllChildren();
    ASSERT_TRUE(copyFromPack(file)) << "not in the pack at " << pack;
    ParticleDefinition def;
    std::string error;
    ASSERT_TRUE(loadParticleDefinition(assets.path(file), def, error)) << error;
    ASSERT_FALSE(def.textureFileName.empty());
    ASSERT_TRUE(copyFromPack(def.textureFileName)) << def.textureFileName << " not in the pack";

    Warnings warnings;
    auto burst = addSystem(file);
    ASSERT_TRUE(burst->isLoaded());
    ASSERT_NE(burst->texture(), nullptr) << def.textureFileName << " did not load";
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    EXPECT_EQ(litPixels(unstepped()), 0) << "nothing is out before the first step";

    std::vector<uint8_t> rgba;
    for (int i = 0; i < 6; ++i) rgba = frame();
    ASSERT_GT(burst->particleCount(), 0);
    EXPECT_GT(litPixels(rgba), 40) << burst->particleCount() << " particles";
    // Each particle is lit where it is, unless it has already flown out of the window.
    int onScreen = 0, lit = 0;
    for (int i = 0; i < burst->particleCount(); ++i) {
      const Vec2 px = director.convertToWindow(burst->particlePosition(i));
      if (px.x < 0 || px.y < 0 || px.x >= 256 || px.y >= 192) continue;
      ++onScreen;
      const Color4B c = pixelAt(rgba, 256, static_cast<int>(px.x), static_cast<int>(px.y));
      if (c.r > 24 || c.g > 24 || c.b > 24) ++lit;
    }
    ASSERT_GT(onScreen, 0);
    EXPECT_GE(lit * 10, onScreen * 9) << lit << " of " << onScreen << " particle centres lit";
    EXPECT_TRUE(warnings.lines.empty());
  }
}

TEST_F(SdlPixelsTest, ABrokenParticleFileGivesAnEmptySystemAndOneWarning) {
  startWithPack();
  if (IsSkipped()) return;
  ASSERT_TRUE(copyFromPack("ToolCompleteParticle.plist"));
  ASSERT_TRUE(copyFromPack("particle_star.png"));
  const std::vector<char> good = readFile(assets.path("ToolCompleteParticle.plist"));
  ASSERT_GT(good.size(), 100u);
  // Where "</plist>" begins.
  const auto lastLine = std::string(good.begin(), good.end()).rfind('<');
  std::vector<char> garbage(700);
  std::mt19937 gen(5);
  for (char& ch : garbage) ch = static_cast<char>(gen());

  struct Case {
    const char* name;
    std::vector<char> bytes;
  } cases[] = {
      {"cut in half", {good.begin(), good.begin() + good.size() / 2}},
      {"missing its last line", {good.begin(), good.begin() + lastLine}},
      {"random bytes", garbage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    assets.writeBytes("Broken.plist", c.bytes);
    Warnings warnings;
    auto burst = addSystem("Broken.plist");
    EXPECT_FALSE(burst->isLoaded());
    EXPECT_FALSE(burst->isActive());
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 6; ++i) rgba = frame();
    EXPECT_EQ(burst->particleCount(), 0);
    EXPECT_EQ(litPixels(rgba), 0) << "an empty system draws nothing";
    ASSERT_EQ(warnings.lines.size(), 1u) << "one warning, when the file is read";
    EXPECT_NE(warnings.lines[0].find("Broken.plist"), std::string::npos) << warnings.lines[0];
  }
}

}  // namespace
}  // namespace eng::sdl::testing
