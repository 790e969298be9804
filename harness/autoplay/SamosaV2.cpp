// The bot at the samosa filling: it drags each ingredient on offer over the pan until it pours,
// then the spoon into the middle of the pan to stir.
#include <string>

#include "harness/autoplay.h"

namespace {

// The middle of the square over the pan that makes an ingredient pour, and the point the spoon
// must cover to stir.
const eng::Vec2 kPanTargetCentre{282, 299};
const eng::Vec2 kStirPoint{293, 258};
// How far above the finger each step's item rides: 110 on the plate, then the ginger paste,
// the spices and the two masalas in the bowl; the spoon sits right under the finger.
const float kLift[] = {110, 110, 110, 110, 110, 150, 135, 145, 145, 0};

std::optional<Stroke> playSamosaV2(const AutoplayContext& c) {
  eng::Node* plate = c.layer->findByName("plate");
  eng::Node* bowlBack = c.layer->findByName("bowlBack");
  eng::Node* bowlFront = c.layer->findByName("bowlFront");
  eng::Node* spoon = c.layer->findByName("item9");
  if (!plate || !bowlBack || !bowlFront || !spoon) return {};
  // The spoon has stirred and been put away: the filling is made.
  if (spoon->tag() == 1) {
    return inLayer(c.layer, spoon).x > 10000 ? std::optional<Stroke>(sceneDone()) : std::nullopt;
  }
  if (!listening(c.layer) || !atRest(plate) || !atRest(bowlBack) || !atRest(bowlFront)) return {};

  // The ingredient on offer is the one shown at full size that has not poured.
  for (int step = 0; step < 10; ++step) {
    eng::Node* item = c.layer->findByName("item" + std::to_string(step));
    if (!item || item->scaleX() <= 0.5f || item->tag() == 1) continue;
    if (!atRest(item)) return {};
    const eng::Vec2 aim = step == 9 ? kStirPoint : kPanTargetCentre;
    Stroke s = dragStroke(inLayer(c.layer, item), {aim.x, aim.y - kLift[step]}, 16);
    s.holdFrames = 4;
    return s;
  }
  return {};
}

}  // namespace

void registerSamosaV2Player() { scenePlayers()["SamosaV2"] = playSamosaV2; }
