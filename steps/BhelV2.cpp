#include "steps/BhelV2.h"

#include "app/globals.h"
#include "common/layout.h"
#include "common/scene_factory.h"

using namespace eng;

namespace {

// Pani puri boils a peeled potato; bhel puri (and any other dish) the potato cubes.
bool isPaniPuri() { return whichLevel == 2; }
const char* firstIngredientPicture() {
  return isPaniPuri() ? "DabeliV1_Potato.png" : "BV2_PanelItem1.png";
}

// The pot of water, the potato (pani puri's sits 20 higher on the plate) and the chickpeas.
StoveScene::Recipe boiling() {
  // The plate waits beside the stove with the ingredient on it; in portrait under the stove's
  // right-hand side, where the counter runs on below it (the spoon waits there too).
  const Vec2 rest = lp(Vec2{692, 239}, Vec2{560, 20});
  const Vec2 potatoRest = isPaniPuri() ? rest + Vec2{0, 20} : rest;
  return {
      .panBack = {"panBack", "BV3_Pan1.png", {-797, 301}},
      .panFront = {"panFront", "BV3_Pan2.png", {-742, 287}},
      .liquids = {{"water1", "BV2_Water1.png", {-745, 334}},
                  {"water2", "BV2_Water2.png", {-740, 364}}},
      .bubbles = {259, 347},
      .ingredients = {{.name = "item1",
                       .picture = firstIngredientPicture(),
                       .rest = potatoRest,
                       .home = potatoRest,
                       .scale = 0.8f,
                       .cooked = nullptr,
                       .scoop = firstIngredientPicture()},
                      {.name = "item2",
                       .picture = "BV2_PanelItem2.png",
                       .rest = rest,
                       .home = rest,
                       .scale = 1,
                       .cooked = nullptr,
                       .scoop = "BV2_PanelItem2.png"}},
      .plateRest = rest,
      .inPan = {267, 330},
      .stirFrom = Vec2{271, 457},
      .stir = {Vec2{343, 407}, Vec2{271, 407}, Vec2{343, 387}, Vec2{271, 387}},
      .prompts = {"Switch On The Gas.mp3", "Potato In Bowl.mp3", "Stir It properly.mp3",
                  "chickpea into Bowl.mp3"},
      .promptAfterFirst = true,
  };
}

}  // namespace

BhelV2::BhelV2()
    : StoveScene(Frame{.name = "BhelV2", .startDelay = 2, .cameraCaptures = true}, boiling()) {}

RefPtr<Scene> BhelV2::createScene() { return makeScene<BhelV2>("BhelV2"); }
