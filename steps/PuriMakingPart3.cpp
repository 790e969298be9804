#include "steps/PuriMakingPart3.h"

#include "common/helpers.h"
#include "common/scene_factory.h"

using namespace eng;

namespace {

const FryingScene::Recipe kPaniPuri{
    .name = "PuriMakingPart3",
    // The oil waits with the pan and slides in with it.
    .oilAt = {-728, 296},
    .oilSlidesWithPan = true,
    .oilPoured = {1, 1},
    .bubblesAt = {258, 289},
    .streamAt = {270, 410},
    .pourSound = "effect_camo.mp3",
    .plate = "BV1_plate.png",
    .onPlate = {{{678, 255}, {720, 271}, {760, 271}, {804, 263}, {742, 240}}},
    .rawPuri = "PP3_Puri1.png",
    .offeredScale = 1.2f,
    // Golden 0.4 s after it has grown in the pan, 0.8 s after the drop.
    .browning = {{0.4, "PP3_Puri3.png"}},
    .scoopAt = {44, 50},
    .prompts = {"Add Some Oil.mp3", "Potato In Bowl.mp3", "Stir It properly.mp3",
                "chickpea into Bowl.mp3"},
    .stagePrompt = {nullptr, "Put The Puri Into the frying Pan.mp3",
                    "Put The Puri into Plate From Frying Pan.mp3"},
    // Each lift: 0.8 s back beside the plate, praise, 0.5 s down onto it.
    .liftHold = 3,
    .spoonBack = 0.8,
    .spoonBackSound = Appreciation,
};

}  // namespace

PuriMakingPart3::PuriMakingPart3() : FryingScene(kPaniPuri) {}

RefPtr<Scene> PuriMakingPart3::createScene() {
  return makeScene<PuriMakingPart3>("PuriMakingPart3");
}
