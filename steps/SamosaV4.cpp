#include "steps/SamosaV4.h"

#include "common/layout.h"
#include "common/scene_factory.h"

using namespace eng;

namespace {

// The kadhai of oil and the one samosa. In portrait the plate would stick out 54 past the
// window's right edge, so it rests (and the samosa on it) that much further left.
StoveScene::Recipe frying() {
  const float x = lp(692.0f, 638.0f);
  return {
      .panBack = {"panBack", "PP3_Pan1.png", {-730, 296}},
      .panFront = {"panFront", "PP3_Pan2.png", {-730, 296}},
      .liquids = {{"oil", "CV3_Oil.png", {-728, 296}}},
      .bubbles = {258, 289},
      // It slides in sitting a little high on the plate, and flies back to the plate's centre.
      .ingredients = {{.name = "samosa",
                       .picture = "SV4_Samosa1.png",
                       .rest = {x, 259},
                       .home = {x, 239},
                       .scale = 1,
                       .cooked = "SV4_Samosa2.png",
                       .scoop = "SV4_Samosa2.png"}},
      .plateRest = {x, 239},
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
