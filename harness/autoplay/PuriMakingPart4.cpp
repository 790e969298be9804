// The bot at the pani-puri filling: it drags each ingredient on offer over the bowl until it
// pours, then the spoon into the middle of the bowl to stir.
#include <string>

#include "harness/autoplay.h"

namespace {

// The middle of the square over the bowl that makes an ingredient pour, and the point the spoon
// must cover to stir. Items ride 110 above the finger.
const eng::Vec2 kBowlTargetCentre{282, 299};
const eng::Vec2 kStirPoint{263, 258};
constexpr float kLift = 110;

std::optional<Stroke> playPuriMakingPart4(const AutoplayContext& c) {
  eng::Node* plate = c.layer->findByName("plate");
  eng::Node* spoon = c.layer->findByName("item4");
  if (!plate || !spoon) return {};
  // The spoon has stirred and been put away: the filling is made.
  if (spoon->tag() == 1) {
    return inLayer(c.layer, spoon).x > 10000 ? std::optional<Stroke>(sceneDone()) : std::nullopt;
  }
  if (!listening(c.layer) || !atRest(plate)) return {};

  // The item on offer is the one shown at full size that has not poured.
  for (int i = 0; i < 5; ++i) {
    eng::Node* item = c.layer->findByName("item" + std::to_string(i));
    if (!item || item->scaleX() <= 0.5f || item->tag() == 1) continue;
    if (!atRest(item)) return {};
    const eng::Vec2 aim = i == 4 ? kStirPoint : kBowlTargetCentre;
    Stroke s = dragStroke(inLayer(c.layer, item), {aim.x, aim.y - kLift}, 16);
    s.holdFrames = 4;
    return s;
  }
  return {};
}

}  // namespace

void registerPuriMakingPart4Player() { scenePlayers()["PuriMakingPart4"] = playPuriMakingPart4; }
