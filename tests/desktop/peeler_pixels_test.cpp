// The peeling drawn with the pack's real pictures on the software renderer: the peeler lies on
// the potato (its picture centred on the potato's, drawn over it), yet the potato shows almost
// whole, wherever the peeler is on its stroke.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/globals.h"
#include "engine/paths.h"
#include "sdl/sdl_fixture.h"
#include "steps/DabeliV1.h"

namespace eng::sdl::testing {
namespace {

class PeelerPixelsTest : public PlatformTest {
 protected:
  void SetUp() override {
#ifndef CHAATCART_ASSET_DIR
    GTEST_SKIP() << "the asset pack comes with the game, which is not part of this build";
#else
    start(1024, 768, {1024, 768});
    setAssetDirectory(CHAATCART_ASSET_DIR);
#endif
  }
  ~PeelerPixelsTest() override { resetGlobals(); }
};

TEST_F(PeelerPixelsTest, ThePeelerHidesNoMoreThanATenthOfThePotato) {
  isIphone5 = true;
  whichLevel = 2;
  director.replaceScene(DabeliV1::createScene().get());
  director.step(kFrame);
  Node* layer = director.runningScene()->children().front().get();
  Node* peeler = layer->findByName("peeler");
  Node* potato = layer->findByName("unpeeled");
  ASSERT_NE(peeler, nullptr);
  ASSERT_NE(potato, nullptr);

  // The potato's box in window pixels.
  const Rect box = potato->boundingBox();
  const Vec2 a = director.convertToWindow(layer->convertToWorldSpace(box.origin));
  const Vec2 b = director.convertToWindow(
      layer->convertToWorldSpace(box.origin + Vec2{box.size.width, box.size.height}));
  const int x0 = static_cast<int>(std::min(a.x, b.x)), x1 = static_cast<int>(std::max(a.x, b.x));
  const int y0 = static_cast<int>(std::min(a.y, b.y)), y1 = static_cast<int>(std::max(a.y, b.y));

  // At rest on the potato, half way along its stroke and at the far end.
  for (Vec2 at : {Vec2{513, 268}, Vec2{654, 268}, Vec2{584, 268}}) {
    SCOPED_TRACE(at.x);
    peeler->setPosition(at);
    int w = 0;
    const auto with = frame(&w);
    peeler->setVisible(false);
    const auto without = frame();
    peeler->setVisible(true);
    // The pixels of the potato's box that the peeler changes.
    int potatoPixels = 0, covered = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Color4B p = pixelAt(without, w, x, y);
        const Color4B q = pixelAt(with, w, x, y);
        const int diff = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        ++potatoPixels;
        covered += diff > 24;
      }
    }
    ASSERT_GT(potatoPixels, 1000);
    EXPECT_LT(covered, potatoPixels / 10) << covered << " of " << potatoPixels << " covered";
    // And at rest it does lie on the potato: its box is the potato's, centred alike.
    if (at.x == 513) {
      EXPECT_TRUE(peeler->boundingBox().intersectsRect(box));
    }
  }
}

}  // namespace
}  // namespace eng::sdl::testing
