#include "steps/SevPuriPart3.h"

#include "common/helpers.h"
#include "common/scene_factory.h"

using namespace eng;

namespace {

const FryingScene::Recipe kSevPuri{
    .name = "SevPuriPart3",
    // The oil waits in the pan's place at scale 0 and pours in taller than pani puri's.
    .oilAt = {271, 297},
    .oilSlidesWithPan = false,
    .oilPoured = {1, 1.8f},
    .bubblesAt = {279, 307},
    .streamAt = {270, 430},
    .pourSound = "water pour.mp3",
    .plate = "SPM_plate.png",
    .onPlate = {{{696, 278}, {785, 278}, {661, 236}, {743, 233}, {828, 238}}},
    .rawPuri = "SPM_Puri1.png",
    .offeredScale = 1.3f,
    // Three steps of browning, 0.2 s apart once it has grown: done 1.0 s after the drop.
    .browning = {{0.2, "SPM_Puri2.png"}, {0.2, "SPM_Puri3.png"}, {0.2, "SPM_Puri4.png"}},
    .scoopAt = {44, 40},
    .prompts = {"Add Some Oil.mp3", "Put The Puri Into the frying Pan.mp3",
                "Put The Puri into Plate From Frying Pan.mp3"},
    .stagePrompt = {},
    // Each lift: 0.2 s back beside the plate, the plop, 0.5 s down onto it.
    .liftHold = 2.5f,
    .spoonBack = 0.2,
    .spoonBackSound = [] { playSFX("flour pour.mp3"); },
};

}  // namespace

SevPuriPart3::SevPuriPart3() : FryingScene(kSevPuri) {}

RefPtr<Scene> SevPuriPart3::createScene() { return makeScene<SevPuriPart3>("SevPuriPart3"); }
