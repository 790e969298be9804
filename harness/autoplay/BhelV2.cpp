// The bot at the stove: turns the knob, drags each ingredient from the plate into the pan, then
// the spoon into the pan, and waits out the stirring and serving in between.
#include "common/StepScene.h"
#include "harness/autoplay.h"
#include "engine/sprite.h"

namespace {

// Fingers that bring a dragged prop onto the pan: ingredients ride 100 above the finger and
// must touch the square at (247, 407) sized 50; the spoon sits on the finger and must touch the
// square at (249, 411).
const eng::Vec2 kIngredientInPan{272, 332};
const eng::Vec2 kSpoonInPan{274, 436};

std::optional<Stroke> playBhelV2(const AutoplayContext& c) {
  eng::Node* knob = c.layer->findByName("knobOff");
  eng::Node* gasOn = c.layer->findByName("gasOn");
  eng::Node* panBack = c.layer->findByName("panBack");
  eng::Node* plate = c.layer->findByName("plate");
  eng::Node* spoon = c.layer->findByName("spoon");
  if (!knob || !gasOn || !panBack || !plate || !spoon || !listening(c.layer)) return {};

  if (knob->tag() == 1) return tapStroke(inLayer(c.layer, knob));
  // The pan slides onto the burner first; while the spoon stirs and serves, hands off.
  if (gasOn->opacity() == 0 || !atRest(panBack) || spoon->tag() == 1) return {};

  for (const char* name : {"item1", "item2"}) {
    eng::Node* item = c.layer->findByName(name);
    if (!item || item->scaleX() <= 0 || item->tag() == 2) continue;
    if (!atRest(item) || !atRest(plate)) return {};
    return dragStroke(inLayer(c.layer, plate), kIngredientInPan);
  }
  // Both ingredients are in (or the one on offer is in the pan): the spoon, once it is beside
  // the stove.
  const eng::Vec2 at = inLayer(c.layer, spoon);
  if (!atRest(spoon) || at.x > 1000) return {};
  return dragStroke(at, kSpoonInPan);
}

}  // namespace

void registerBhelV2Player() { scenePlayers()["BhelV2"] = playBhelV2; }
