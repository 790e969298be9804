// The bot at the frying pan: turns the knob, drags the samosa from its plate into the oil, then
// the spoon into the pan, and waits while it stirs and serves the samosa back.
#include "common/StepScene.h"
#include "harness/autoplay.h"
#include "engine/sprite.h"

namespace {

// Fingers that bring a dragged prop onto the pan: the samosa rides 100 above the finger and must
// touch the square at (247, 407) sized 50; the spoon sits on the finger and must touch the
// square at (249, 411).
const eng::Vec2 kSamosaInPan{272, 332};
const eng::Vec2 kSpoonInPan{274, 436};

std::optional<Stroke> playSamosaV4(const AutoplayContext& c) {
  eng::Node* knob = c.layer->findByName("knobOff");
  eng::Node* gasOn = c.layer->findByName("gasOn");
  eng::Node* panBack = c.layer->findByName("panBack");
  eng::Node* plate = c.layer->findByName("plate");
  eng::Node* samosa = c.layer->findByName("samosa");
  eng::Node* spoon = c.layer->findByName("spoon");
  if (!knob || !gasOn || !panBack || !plate || !samosa || !spoon || !listening(c.layer)) return {};

  if (knob->tag() == 1) return tapStroke(inLayer(c.layer, knob));
  // The pan slides onto the burner first; while the spoon stirs and serves, hands off.
  if (gasOn->opacity() == 0 || !atRest(panBack) || spoon->tag() == 1) return {};

  if (samosa->tag() != 2) {
    if (!atRest(samosa) || !atRest(plate)) return {};
    return dragStroke(inLayer(c.layer, plate), kSamosaInPan);
  }
  // Served back and carried off to the right: nothing is left to do here.
  if (inLayer(c.layer, samosa).x > 1000) return sceneDone();
  // The samosa is in the oil: the spoon, once it is beside the stove.
  const eng::Vec2 at = inLayer(c.layer, spoon);
  if (!atRest(spoon) || at.x > 1000) return {};
  return dragStroke(at, kSpoonInPan);
}

}  // namespace

void registerSamosaV4Player() { scenePlayers()["SamosaV4"] = playSamosaV4; }
