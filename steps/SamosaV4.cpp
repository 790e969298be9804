#include "steps/SamosaV4.h"

#include "common/layout.h"
#include "common/scene_factory.h"

using namespace eng;

namespace {

// The kadhai of oil and the one samosa. The plate rests beside the stove; in portrait under the
// stove's right-hand side, where the counter runs on below it.
StoveScene::Recipe frying() {
  const Vec2 plate = lp(Vec2{692, 239}, Vec2{560, 20});
  return {
      .panBack = {"panBack", "PP3_Pan1.png", {-730, 296}},
      .panFront = {"panFront", "PP3_Pan2.png", {-730, 296}},
      .liquids = {{"oil", "CV3_Oil.png", {-728, 296}}},
      .bubbles = {258, 289},
      // It slides in sitting a little high on the plate, and flies back to the plate's centre.
      .ingredients = {{.name = "samosa",
                       .picture = "SV4_Samosa1.png",
                       .rest = plate + Vec2{0, 20},
                       .home = plate,
                       .scale = 1,
                       .cooked = "SV4_Samosa2.png",
                       .scoop = "SV4_Samosa2.png"}},
      .plateRest = plate,
      .inPan = {267, 264},
      .stirFrom = std::nullopt,
      .stir = {Vec2{301, 340}, Vec2{373, 340}, Vec2{301, 320}, Vec2{373, 320}},
      .prompts = {"Switch On The Gas.mp3", "Fry The Samosa.mp3", "Stir It properly.mp3",
                  "chickpea into Bowl.mp3"},
      .promptAfterFirst = false,
  };
}

}  // namespace

SamosaV4::SamosaV4() : StoveScene(Frame{.name = "SamosaV4", .startDelay = 1}, frying()) {}

RefPtr<Scene> SamosaV4::createScene() { return makeScene<SamosaV4>("SamosaV4"); }
