// The bot at the dough bowl: it drags the flour, the salt and the water over the bowl's mouth one
// after another, then the mixer into the bowl, and waits out each pour and the stirring.
#include <string>

#include "harness/autoplay.h"

namespace {

// The middle of the square at (372, 300) sized 50 that drops an item into the bowl.
const eng::Vec2 kBowlMouthCentre{397, 325};
// Ingredients ride 100 above the finger, the mixer (item 3) 100 below it.
constexpr float kLift = 100;

std::optional<Stroke> playPuriMakingPart1(const AutoplayContext& c) {
  eng::Node* mixer = c.layer->findByName("item3");
  if (!mixer) return {};
  // The mixer has stirred and gone: the dough is made (and the step has moved on or stays).
  if (mixer->tag() == 1) return atRest(mixer) ? std::optional<Stroke>(sceneDone()) : std::nullopt;
  if (!listening(c.layer)) return {};

  // The item on offer is the one shown that has not been used; it must be still to be taken.
  for (int i = 0; i < 4; ++i) {
    eng::Node* item = c.layer->findByName("item" + std::to_string(i));
    if (!item || item->tag() == 1 || item->scaleX() <= 0) continue;
    if (!atRest(item)) return {};
    const float lift = i == 3 ? -kLift : kLift;
    Stroke s = dragStroke(inLayer(c.layer, item), {kBowlMouthCentre.x, kBowlMouthCentre.y - lift});
    s.holdFrames = 4;
    return s;
  }
  return {};
}

}  // namespace

void registerPuriMakingPart1Player() { scenePlayers()["PuriMakingPart1"] = playPuriMakingPart1; }
