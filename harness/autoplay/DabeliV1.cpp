// The bot at the peeling board: it taps the potato, waits out the peeling and the plate coming
// in, then carries the peeled potato onto the plate.
#include "common/StepScene.h"
#include "harness/autoplay.h"
#include "engine/sprite.h"

namespace {

// The potato rides 100 above the finger; with its centre on the plate's centre its box covers
// the plate's square in either orientation.
const eng::Vec2 kLift{0, 100};

std::optional<Stroke> playDabeliV1(const AutoplayContext& c) {
  eng::Node* unpeeled = c.layer->findByName("unpeeled");
  eng::Node* potato = c.layer->findByName("potato");
  eng::Node* plate = c.layer->findByName("plate");
  if (!unpeeled || !potato || !plate || !listening(c.layer)) return {};

  if (potato->tag() == 1) return sceneDone();
  // Still in its skin: one tap peels it.
  if (unpeeled->opacity() == 255) {
    if (!atRest(unpeeled)) return {};
    return tapStroke(inLayer(c.layer, unpeeled));
  }
  if (!atRest(plate) || !atRest(potato)) return {};
  return dragStroke(inLayer(c.layer, potato), inLayer(c.layer, plate) - kLift);
}

}  // namespace

void registerDabeliV1Player() { scenePlayers()["DabeliV1"] = playDabeliV1; }
