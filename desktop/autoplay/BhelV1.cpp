// The bot at the chopping board: for each vegetable in turn it drags the knife onto it, waits out
// the chopping and the plate coming in, then carries the chopped heap onto the plate.
#include <string>

#include "common/StepScene.h"
#include "desktop/autoplay.h"
#include "engine/sprite.h"

namespace {

// The knife rides 100 above the finger and cuts once its box covers the vegetable's centre; the
// heap rides 100 above the finger too and is plated once its box touches the 50-unit square on
// the plate (from 10 left and 2 below the plate's middle). This finger, from the plate's middle,
// puts the heap's centre in the middle of that square.
const eng::Vec2 kLift{0, 100};
const eng::Vec2 kHeapOffPlate{15, -77};
// The knife is taken a little left of its centre: in portrait its centre (x 849) lies beyond the
// window's right edge, while its left end (from x 719) shows.
const eng::Vec2 kKnifeGrip{-100, 0};

std::optional<Stroke> playBhelV1(const AutoplayContext& c) {
  eng::Node* knife = c.layer->findByName("knife");
  eng::Node* plate = c.layer->findByName("plate");
  if (!knife || !plate || !listening(c.layer)) return {};

  for (int i = 1; i <= 5; ++i) {
    eng::Node* vegetable = c.layer->findByName("vegetable" + std::to_string(i));
    eng::Node* heap = c.layer->findByName("chopped" + std::to_string(i));
    if (!vegetable || !heap) return {};
    if (heap->tag() == 2) continue;  // already on the plate

    if (vegetable->tag() != 2) {
      // Uncut: once it has popped up and the knife is back and ready, bring the knife onto it.
      if (vegetable->scaleX() < 1 || !atRest(vegetable) || !atRest(knife) ||
          knife->opacity() != 255) {
        return {};
      }
      return dragStroke(inLayer(c.layer, knife) + kKnifeGrip, inLayer(c.layer, vegetable) - kLift);
    }
    // Cut: once the heap shows and the plate has come in, carry the heap over.
    if (heap->opacity() != 255 || !atRest(heap) || !atRest(plate) || !atRest(knife)) return {};
    return dragStroke(inLayer(c.layer, heap), inLayer(c.layer, plate) + kHeapOffPlate);
  }
  return {};
}

}  // namespace

void registerBhelV1Player() { scenePlayers()["BhelV1"] = playBhelV1; }
