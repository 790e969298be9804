// The stove drawn with the pack's real pictures on the software renderer: when a cooked
// ingredient comes back onto the plate, it is the ingredient that shows, not the plate under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/paths.h"
#include "harness/autoplay.h"
#include "sdl/sdl_fixture.h"
#include "steps/BhelV2.h"

namespace eng::sdl::testing {
namespace {

// Where the plate rests beside the stove, and a served ingredient on it.
const Vec2 kRest{692, 239};

class StovePixelsTest : public PlatformTest {
 protected:
  void SetUp() override {
#ifndef CHAATCART_ASSET_DIR
    GTEST_SKIP() << "the asset pack comes with the game, which is not part of this build";
#else
    start(512, 384, {1024, 768});
    setAssetDirectory(CHAATCART_ASSET_DIR);
    director.random().seed(7);
#endif
  }
  ~StovePixelsTest() override { resetGlobals(); }

  // The window pixel under a point of the running screen's layer.
  Color4B at(const std::vector<uint8_t>& rgba, Node* layer, Vec2 p) {
    const Vec2 px = director.convertToWindow(layer->convertToWorldSpace(p));
    return pixelAt(rgba, 512, static_cast<int>(px.x), static_cast<int>(px.y));
  }
};

TEST_F(StovePixelsTest, EachServedIngredientIsDrawnOverThePlate) {
  for (int level : {1, 2}) {  // bhel puri's potato cubes, pani puri's peeled potato
    SCOPED_TRACE("whichLevel " + std::to_string(level));
    isIphone5 = true;
    whichLevel = level;
    director.replaceScene(BhelV2::createScene().get());
    director.step(kFrame);
    Node* layer = director.runningScene()->children().front().get();
    Node* plate = layer->findByName("plate");
    ASSERT_NE(plate, nullptr);

    // The bot plays the stove; each time an ingredient has faded back in on the plate (the
    // moment the sparkle bursts over it), the frame is checked.
    Autoplay bot("bhel");
    int served = 0;
    bool wasShowing[2] = {false, false};
    for (int frame = 0; frame < 60 * 60 && served < 2; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
      for (int i = 0; i < 2; ++i) {
        Node* cooked = layer->findByName("item" + std::to_string(i + 1));
        // Served back: faded in, on the plate, the plate at rest beside the stove.
        const bool showing = cooked->tag() == 2 && cooked->opacity() == 255 &&
                             cooked->position().distance(kRest) < 1 &&
                             plate->position().distance(kRest) < 1;
        if (showing && !wasShowing[i]) {
          ++served;
          const auto shown = this->frame();
          cooked->setVisible(false);
          const auto bare = this->frame();
          cooked->setVisible(true);
          // Where the ingredient lies on the plate, hiding it must change the picture.
          const Color4B with = at(shown, layer, cooked->position());
          const Color4B without = at(bare, layer, cooked->position());
          EXPECT_FALSE(near(with, without, 8))
              << "ingredient " << i + 1 << ": the plate covers it (" << describe(with) << ")";
        }
        wasShowing[i] = showing;
      }
    }
    EXPECT_EQ(served, 2);
  }
}

}  // namespace
}  // namespace eng::sdl::testing
