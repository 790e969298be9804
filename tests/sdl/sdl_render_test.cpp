// Drawing: what lands on which pixel, on the software renderer and (where Mesa has it) OpenGL.
#include <gtest/gtest.h>

#include <algorithm>  // Required for: std::max
#include <cmath>
#include <cstring>  // Required for: std::memcpy

#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

// Builds small scenes of sprites, colour layers and raw triangles, draws them and compares single
// pixels with colours worked out by hand. The fixture starts a platform for the renderer named by
// the test parameter, and the cases add nodes to its scene, call frame() for the pixels and probe
// them with near(). The design area is as big as the window, so one design unit is one pixel;
// design y runs up while image rows run down. Loops over cases share one scene, so they empty it
// before each round.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

// Each case runs on the software renderer (headless) and, where Mesa offers it, on OpenGL.
class SdlRenderTest : public PlatformTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The picture is written before start(), and build() comes last because it needs the scene. A
  // skip or failed assertion returns from here early, and GoogleTest then leaves out the test
  // body.
  void SetUp() override {
    // A 20 x 10 picture: left half red, right half green.
    assets.writePng("halves.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kGreen; });
#ifdef __SANITIZE_ADDRESS__
    // Mesa's driver keeps strings it allocated when loaded; LeakSanitizer counts them as ours.
    if (gpu()) GTEST_SKIP() << "OpenGL is not checked under the leak sanitizer";
#endif
    start(80, 60, {80, 60}, true, gpu());
    // Which renderer was obtained is known only after start(), so this skip cannot be decided
    // earlier. Only the OpenGL run may be skipped here; a software run under another name fails
    // the assertion below.
    if (gpu() && platform->rendererName() != "opengl")
      GTEST_SKIP() << "no OpenGL renderer here (got \"" << platform->rendererName() << "\")";
    ASSERT_EQ(platform->rendererName(), GetParam());
    build();
  }
  // Hook for derived fixtures to fill the scene. It runs once per test, after the renderer has
  // been confirmed.
  virtual void build() {}
  // Compares through std::string because == on two const char* would compare addresses, not text.
  bool gpu() const { return std::string(GetParam()) == "opengl"; }
  // OpenGL may round a blend differently by a step or two.
  int tolerance(int software = 0) const { return gpu() ? std::max(software, 3) : software; }
  // With no parent given the sprite goes straight into the scene. The returned reference keeps it
  // usable even after the scene drops its children.
  RefPtr<Sprite> addSprite(const std::string& picture, Vec2 at, Node* parent = nullptr) {
    auto s = Sprite::create(picture);
    s->setPosition(at);
    (parent ? parent : scene.get())->addChild(s.get());
    return s;
  }
  // Returns a plain pointer: the local reference ends here, so the layer lives on only through its
  // parent. Don't use the result after removeAllChildren().
  Node* addLayer(Color4B c, Rect r, Node* parent = nullptr) {
    auto l = ColourLayer::create(c, r.size);
    l->setPosition(r.origin);
    (parent ? parent : scene.get())->addChild(l.get());
    return l.get();
  }
};

TEST_P(SdlRenderTest, AColourLayerAndASpriteLandWhereTheyArePlaced) {
  addLayer(kBlue, {0, 0, 80, 60});
  // The 20 x 10 sprite is centred on its position, so it covers window x 10..30 and y 10..20, with
  // the colours meeting at x = 20. The probe at (20,45) must be blue: it would hit the sprite if y
  // were not flipped.
  addSprite("halves.png", {20, 45});  // design y up: 15 pixels below the window's top edge
  int w = 0, h = 0;
  const auto rgba = frame(&w, &h);
  ASSERT_EQ(w, 80);
  ASSERT_EQ(h, 60);
  struct Probe {
    int x, y;
    Color4B want;
  } probes[] = {{12, 12, kRed},  {17, 18, kRed},  {23, 12, kGreen}, {28, 18, kGreen},
                {20, 8, kBlue},  {20, 21, kBlue}, {8, 15, kBlue},   {32, 15, kBlue},
                {20, 45, kBlue}, {0, 0, kBlue},   {79, 59, kBlue}};
  for (const Probe& p : probes)
    EXPECT_TRUE(near(pixelAt(rgba, w, p.x, p.y), p.want, tolerance()))
        << "at (" << p.x << "," << p.y << ")";
}

TEST_P(SdlRenderTest, ARotatedOrScaledSpriteLandsWhereItsTransformSays) {
  struct Probe {
    int x, y;
    char what;  // R red half, G green half, K background
  };
  // Probes are window pixels around the centre (40,30). A quarter turn makes the 20 x 10 picture
  // cover x 35..45 and y 20..40, so (40,22) is red and (34,30) is background. Scaling comes before
  // rotation: mirroring puts red on the right, and the clockwise turn then carries it to the
  // bottom, at (40,38).
  struct Case {
    const char* name;
    float rotation, sx, sy;
    std::vector<Probe> probes;
  } cases[] = {
      {"upright", 0, 1, 1, {{32, 30, 'R'}, {48, 30, 'G'}, {40, 24, 'K'}, {28, 30, 'K'}}},
      {"quarter turn clockwise: red on top",
       90,
       1,
       1,
       {{40, 22, 'R'}, {40, 38, 'G'}, {34, 30, 'K'}, {40, 18, 'K'}}},
      {"quarter turn anticlockwise: red below", -90, 1, 1, {{40, 22, 'G'}, {40, 38, 'R'}}},
      {"quarter turn at twice the size",
       90,
       2,
       2,
       {{40, 14, 'R'}, {33, 20, 'R'}, {40, 46, 'G'}, {48, 40, 'G'}, {28, 30, 'K'}, {40, 8, 'K'}}},
      {"half turn stretched sideways",
       180,
       2,
       1,
       {{57, 30, 'R'}, {23, 30, 'G'}, {40, 24, 'K'}, {62, 30, 'K'}}},
      {"mirrored", 0, -1, 1, {{32, 30, 'G'}, {48, 30, 'R'}}},
      {"mirrored upside down", 0, 1, -1, {{32, 30, 'R'}, {48, 30, 'G'}, {40, 24, 'K'}}},
      {"mirrored and quarter-turned", 90, -1, 1, {{40, 22, 'G'}, {40, 38, 'R'}}},
      {"eighth turn",
       45,
       1,
       1,
       {{36, 26, 'R'}, {40, 24, 'R'}, {44, 34, 'G'}, {30, 20, 'K'}, {50, 40, 'K'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    auto s = addSprite("halves.png", {40, 30});
    s->setRotation(c.rotation);
    s->setScale(c.sx, c.sy);
    const auto rgba = frame();
    for (const Probe& p : c.probes) {
      const Color4B want = p.what == 'R' ? kRed : p.what == 'G' ? kGreen : kBlack;
      EXPECT_TRUE(near(pixelAt(rgba, 80, p.x, p.y), want, tolerance()))
          << "at (" << p.x << "," << p.y << ")";
    }
    // The engine's own transform agrees: the middle of each half maps onto that colour.
    for (auto [local, want] : {std::pair{Vec2{5, 5}, kRed}, std::pair{Vec2{15, 5}, kGreen}}) {
      // Local points count from the sprite's corner, so (5,5) is the middle of the left half.
      // Upright, it maps to window (35,30); after a quarter turn, to (40,25). This ties the node's
      // arithmetic to what the renderer drew.
      const Vec2 px = director.convertToWindow(s->convertToWorldSpace(local));
      EXPECT_TRUE(near(pixelAt(rgba, 80, static_cast<int>(px.x), static_cast<int>(px.y)), want,
                       tolerance()))
          << "local (" << local.x << "," << local.y << ") at window (" << px.x << "," << px.y
          << ")";
    }
  }
}

TEST_P(SdlRenderTest, OpacityAndPictureAlphaBlendOverWhatIsBelow) {
  // The expected colours follow source times alpha plus background times the rest. Opacity 128 is
  // about 0.502, so red over white leaves 255 * 0.498 = 127 in green and blue. When picture and
  // sprite are both at 128 the alphas multiply to about 0.252, which leaves 191.
  struct Case {
    const char* name;
    bool whiteBelow;
    uint8_t pictureAlpha, opacity;
    bool throughParent;  // opacity set on a cascading parent instead of the sprite
    Color4B want;
    int tolerance;
  } cases[] = {
      {"half-opaque sprite over white", true, 255, 128, false, {255, 127, 127, 255}, 2},
      {"quarter-opaque sprite over black", false, 255, 64, false, {64, 0, 0, 255}, 2},
      {"half-transparent picture over white", true, 128, 255, false, {255, 127, 127, 255}, 2},
      {"both halves multiply", true, 128, 128, false, {255, 191, 191, 255}, 3},
      {"a cascading parent's opacity", true, 255, 128, true, {255, 127, 127, 255}, 2},
      {"opaque", true, 255, 255, false, kRed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    assets.writePng("solid.png", 10, 10, [&](int, int) {
      return Color4B{255, 0, 0, c.pictureAlpha};
    });
    // The file name is the same in each round, so a cached copy would keep the previous alpha.
    // This works only because the previous sprite is already gone: the scene was emptied and the
    // loop's own reference has ended.
    director.textures().removeUnused();  // read the picture afresh
    if (c.whiteBelow) addLayer(kWhite, {0, 0, 80, 60});
    Node* parent = scene.get();
    if (c.throughParent) {
      // The parent sits at the origin, so the sprite's position inside it is still its position in
      // the scene.
      parent = addLayer({0, 0, 0, 255}, {0, 0, 0, 0});  // a zero-size layer draws nothing
      parent->setCascadeOpacity(true);
      parent->setOpacity(c.opacity);
    }
    auto s = addSprite("solid.png", {40, 30}, parent);
    if (!c.throughParent) s->setOpacity(c.opacity);
    const auto rgba = frame();
    EXPECT_TRUE(near(pixelAt(rgba, 80, 40, 30), c.want, tolerance(c.tolerance)));
    EXPECT_TRUE(near(pixelAt(rgba, 80, 2, 2), c.whiteBelow ? kWhite : kBlack, tolerance()));
  }
}

// The three sprites share one cached picture, so opacity left behind on it by one draw would show
// in the next. Drawing faded, turned and upright in that order also covers the switch between
// plain and rotated drawing. Opacity 64 over white leaves 255 - 64 = 191.
TEST_P(SdlRenderTest, OnePictureDrawnFadedThenTurnedKeepsEachOpacity) {
  addLayer(kWhite, {0, 0, 80, 60});
  auto faded = addSprite("halves.png", {20, 30});
  faded->setOpacity(64);
  auto turned = addSprite("halves.png", {60, 30});
  turned->setRotation(30);
  auto upright = addSprite("halves.png", {40, 50});
  const auto rgba = frame();
  EXPECT_TRUE(near(pixelAt(rgba, 80, 15, 30), {255, 191, 191, 255}, tolerance(2))) << "faded";
  EXPECT_TRUE(near(pixelAt(rgba, 80, 56, 28), kRed, tolerance())) << "turned, after the faded one";
  EXPECT_TRUE(near(pixelAt(rgba, 80, 35, 10), kRed, tolerance())) << "upright, after the turned";
}

// Draws one square of triangles the way a particle system does, adding its colour if asked.
class Square : public Node {
 public:
  // ex and ey are the square's half-axes with y up; the minus sign makes positive degrees turn
  // clockwise, as for sprites. At 30 degrees and half 10, ex is (8.66, -5). Corners run from
  // bottom left anticlockwise, and v = 1 at the bottom keeps the picture's top row on top.
  Square(Texture* t, Vec2 centre, float half, float degrees, Color4B c, bool additive)
      : texture_(t), additive_(additive) {
    const float r = degrees * 3.14159265f / 180;
    const Vec2 ex{std::cos(r) * half, -std::sin(r) * half},
        ey{std::sin(r) * half, std::cos(r) * half};
    vertices_ = {{centre - ex - ey, {0, 1}, c},
                 {centre + ex - ey, {1, 1}, c},
                 {centre + ex + ey, {1, 0}, c},
                 {centre - ex + ey, {0, 0}, c}};
  }
  // Corners are transformed in a copy, so vertices_ stays in local units and repeated draws don't
  // add up. The inherited opacity is ignored: transparency comes from the vertex colours alone.
  // The indices split the square along the diagonal from corner 0 to corner 2.
  void draw(RenderQueue& queue, const Affine& toWorld, uint8_t) override {
    std::vector<Vertex> world = vertices_;
    for (Vertex& v : world) v.pos = toWorld.apply(v.pos);
    queue.addTriangles(texture_.get(), world, {0, 1, 2, 0, 2, 3}, queue.currentGlobalZ, additive_);
  }

 private:
  // Null means plain vertex colour without a picture.
  RefPtr<Texture> texture_;
  std::vector<Vertex> vertices_;
  bool additive_;
};

TEST_P(SdlRenderTest, AddedColoursBrightenWhatIsBelow) {
  assets.writePng("red.png", 8, 8, [](int, int) { return kRed; });
  // A plain pointer that relies on the cache to keep the picture between rounds, when no Square
  // holds it. Calling removeUnused() inside the loop would break that.
  Texture* red = director.textures().get("red.png").get();
  // Adding gives background plus source times alpha: 100 + 100 = 200, or 100 + 255 * 128 / 255 =
  // 228 for the half-strength picture. Covering also fades the background: 128 + 100 * 0.498 = 178
  // in red and 50 in the others.
  struct Case {
    const char* name;
    bool textured, additive;
    float degrees;
    Color4B colour, want;
  } cases[] = {
      {"added colour", false, true, 0, {100, 0, 0, 255}, {200, 100, 100, 255}},
      {"added colour, turned", false, true, 30, {100, 0, 0, 255}, {200, 100, 100, 255}},
      {"added picture at half strength", true, true, 0, {255, 255, 255, 128}, {228, 100, 100, 255}},
      {"added picture, turned", true, true, 30, {255, 255, 255, 128}, {228, 100, 100, 255}},
      {"covering picture at half strength",
       true,
       false,
       0,
       {255, 255, 255, 128},
       {178, 50, 50, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    addLayer({100, 100, 100, 255}, {0, 0, 80, 60});
    scene->addChild(
        make<Square>(c.textured ? red : nullptr, Vec2{40, 30}, 10, c.degrees, c.colour, c.additive)
            .get());
    const auto rgba = frame();
    EXPECT_TRUE(near(pixelAt(rgba, 80, 40, 30), c.want, tolerance(2)));
    EXPECT_TRUE(near(pixelAt(rgba, 80, 5, 5), {100, 100, 100, 255}, tolerance()));
  }
}

TEST_P(SdlRenderTest, AColourLayerBlendsByItsOpacity) {
  addLayer(kWhite, {0, 0, 80, 60});
  addLayer({0, 255, 0, 128}, {0, 0, 40, 60});
  const auto rgba = frame();
  EXPECT_TRUE(near(pixelAt(rgba, 80, 20, 30), {127, 255, 127, 255}, tolerance(2)));
  EXPECT_TRUE(near(pixelAt(rgba, 80, 60, 30), kWhite, tolerance()));
}

// A blue scene with a red strip along its top edge (design y up: the strip is at y 45..60).
class SdlImageTest : public SdlRenderTest {
 protected:
  // The strip is added second so that it is drawn over the blue layer.
  void build() override {
    addLayer(kBlue, {0, 0, 80, 60});
    addLayer(kRed, {0, 45, 80, 15});
  }
  // Which rows of a w-wide image are red, as a string of R and B.
  std::string rows(const std::vector<uint8_t>& rgba, int w, int h) const {
    // Samples only the middle column, which is enough because both layers span the full width. A
    // row that is neither colour becomes '?', so a blended edge shows up in the failure text.
    std::string out;
    for (int y = 0; y < h; ++y) {
      const Color4B c = pixelAt(rgba, w, w / 2, y);
      out += near(c, kRed, tolerance()) ? 'R' : near(c, kBlue, tolerance()) ? 'B' : '?';
    }
    return out;
  }
};

TEST_P(SdlImageTest, ImagesHaveTheTopRowFirst) {
  RenderQueue q;
  // The queue is built once and drawn twice below, since the mapping to pixels is given separately
  // to renderToImage().
  director.buildQueue(q);
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(director.renderer()->renderToImage(q, director.designToWindow(), 80, 60, rgba));
  ASSERT_EQ(rgba.size(), 80u * 60 * 4);
  EXPECT_EQ(rows(rgba, 80, 60), std::string(15, 'R') + std::string(45, 'B'));

  // Half size: the strip covers rows 0..7.5.
  const Affine half = Affine{0.5f, 0, 0, 0.5f, 0, 0} * director.designToWindow();
  ASSERT_TRUE(director.renderer()->renderToImage(q, half, 40, 30, rgba));
  // Row 7 is half covered by the strip, and how it rounds is up to the renderer, so it is left
  // out: rows 0..6 must be red and rows 8..29, 22 of them, blue.
  const std::string r = rows(rgba, 40, 30);
  EXPECT_EQ(r.substr(0, 7), std::string(7, 'R')) << r;
  EXPECT_EQ(r.substr(8), std::string(22, 'B')) << r;

  // The window itself, and a render texture (design units 1:1, y up).
  EXPECT_EQ(rows(frame(), 80, 60), std::string(15, 'R') + std::string(45, 'B'));
  RenderTexture rt(80, 60);
  rt.begin();
  rt.draw(scene.get());
  ASSERT_TRUE(rt.end());
  EXPECT_EQ(rows(rt.pixels(), 80, 60), std::string(15, 'R') + std::string(45, 'B'));
}

TEST_P(SdlImageTest, SavedPicturesReadBackPixelForPixel) {
  TempAssets home;
  // saveToFile() is given a bare name and resolves it against this directory, while screenshot()
  // is given a full path.
  setWritableDirectory(home.path(""));
  RenderTexture rt(80, 60);
  rt.begin();
  rt.draw(scene.get());
  ASSERT_TRUE(rt.end());
  ASSERT_TRUE(rt.saveToFile("shot.png"));
  frame();
  platform->present();
  ASSERT_TRUE(platform->screenshot(home.path("window.png")));
  setWritableDirectory("");

  for (const char* name : {"shot.png", "window.png"}) {
    SCOPED_TRACE(name);
    SDL_Surface* loaded = IMG_Load(home.path(name).c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loader may return another pixel layout; RGBA32 fixes the byte order to R, G, B, A on any
    // machine, matching pixels().
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(s->w, 80);
    ASSERT_EQ(s->h, 60);
    std::vector<uint8_t> px(80 * 60 * 4);
    // Copied row by row because a surface's pitch may be larger than 80 * 4 bytes.
    for (int y = 0; y < 60; ++y)
      std::memcpy(px.data() + y * 80 * 4, static_cast<uint8_t*>(s->pixels) + y * s->pitch, 80 * 4);
    SDL_FreeSurface(s);
    // Both files must equal the render texture byte for byte, with no tolerance. The scene has
    // only opaque, full-strength colours, so no blend can round differently.
    EXPECT_EQ(px, rt.pixels());
  }
}

TEST_P(SdlRenderTest, ImagesKeepPlainAlphaWherePartlyCovered) {
  addLayer({255, 0, 0, 128}, {0, 0, 40, 60});
  RenderQueue q;
  director.buildQueue(q);
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(director.renderer()->renderToImage(q, director.designToWindow(), 80, 60, rgba));
  // Colour must not be multiplied by alpha: the covered half reads (255,0,0,128), not
  // (128,0,0,128). The uncovered half stays fully transparent, unlike the window, whose empty
  // background is black.
  EXPECT_TRUE(near(pixelAt(rgba, 80, 20, 30), {255, 0, 0, 128}, tolerance(1)));
  EXPECT_TRUE(near(pixelAt(rgba, 80, 60, 30), {0, 0, 0, 0}, tolerance()));
}

TEST_P(SdlRenderTest, TheScreenshotAfterPresentIsTheFrameThatWasShown) {
  addLayer(kBlue, {0, 0, 80, 60});
  addSprite("halves.png", {40, 30})->setRotation(30);
  int w = 0, h = 0;
  const auto before = frame(&w, &h);
  // OpenGL does not promise the back buffer's contents after a swap, so a capture made now must
  // still return the frame read before it.
  platform->present();
  std::vector<uint8_t> after;
  ASSERT_TRUE(platform->capture(after, w, h));
  EXPECT_EQ(after, before);
}

TEST_P(SdlRenderTest, ResizingTheWindowStretchesTheDesignArea) {
  // SDL's offscreen driver keeps the drawing surface at the size the window was made with.
  if (gpu()) GTEST_SKIP() << "the offscreen surface does not resize";
  addSprite("halves.png", {40, 30});
  // At 160 x 120 both axes double and the sprite covers x 60..100, y 50..70. At 160 x 60 only x
  // doubles, so it covers y 25..35 and (70,23) is background: the picture stretches instead of
  // keeping its proportions.
  struct Case {
    int w, h;
    std::vector<std::pair<Vec2, Color4B>> probes;
  } cases[] = {
      {160, 120, {{{66, 60}, kRed}, {{94, 60}, kGreen}, {{80, 48}, kBlack}, {{50, 60}, kBlack}}},
      {160, 60, {{{66, 30}, kRed}, {{94, 30}, kGreen}, {{70, 23}, kBlack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    platform->resizeWindow(c.w, c.h);
    // The director learns the new size from the queued window event, so this must come before the
    // size check and the frame.
    ASSERT_TRUE(platform->pollEvents(director));
    EXPECT_EQ(director.windowSize(), (Size{static_cast<float>(c.w), static_cast<float>(c.h)}));
    int w = 0, h = 0;
    const auto rgba = frame(&w, &h);
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);
    for (auto [p, want] : c.probes)
      EXPECT_TRUE(
          near(pixelAt(rgba, w, static_cast<int>(p.x), static_cast<int>(p.y)), want, tolerance()))
          << "at (" << p.x << "," << p.y << ")";
  }
}

TEST_P(SdlRenderTest, PicturesHaveTheirSizeAtOnceAndGoWhenNobodyUsesThem) {
  std::vector<std::string> warnings;
  setLogObserver([&](LogLevel l, const std::string& line) {
    if (l == LogLevel::kWarning) warnings.push_back(line);
  });
  auto s = addSprite("halves.png", {40, 30});
  EXPECT_EQ(s->contentSize(), (Size{20, 10}));  // before anything was drawn
  EXPECT_EQ(s->boundingBox(), (Rect{30, 25, 20, 10}));
  EXPECT_EQ(director.textures().get("halves.png").get(), s->texture());  // cached by name

  // A missing picture is a placeholder of the fallback size, and one warning.
  const auto missing = director.textures().get("missing.png");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->width(), TextureCache::kPlaceholderSize);
  // The second request must return the same placeholder, without a second warning.
  EXPECT_EQ(director.textures().get("missing.png"), missing);
  // The observer writes to the local warnings list, so it is removed before that list goes out of
  // scope.
  setLogObserver(nullptr);
  EXPECT_EQ(warnings.size(), 1u) << "one warning per missing picture";

  // missing is still held until the end of the test, so the placeholder stays in use and the final
  // count drops by one for halves.png alone.
  const size_t cached = director.textures().size();
  auto next = Scene::create();
  next->addChild(Sprite::create("halves.png").get());  // still used by the next scene
  s.reset();
  director.replaceScene(next.get());
  director.step(kFrame);
  EXPECT_EQ(director.textures().size(), cached);
  director.replaceScene(Scene::create().get());
  director.step(kFrame);
  EXPECT_EQ(director.textures().size(), cached - 1);
}

// The lambda puts the renderer's name at the end of each test name in place of an index.
INSTANTIATE_TEST_SUITE_P(Sdl, SdlRenderTest, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });
// A derived fixture is a suite of its own: it needs its own list of renderers and does not run the
// base fixture's cases again.
INSTANTIATE_TEST_SUITE_P(Sdl, SdlImageTest, ::testing::Values("software", "opengl"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace eng::sdl::testing
