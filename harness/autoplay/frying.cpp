// The bot at the frying pan: turns the knob, drags the bottle over the pan, drags each raw puri
// into the pan, then takes the spoon to the pan once for each puri, waiting out the pouring,
// the hops and the lifts in between.
#include "harness/autoplay/frying.h"

#include <string>

#include "common/StepScene.h"
#include "engine/sprite.h"

namespace {

// Fingers that bring a dragged prop onto its square: the bottle rides 100 above the finger and
// pours once it touches the square at (247, 407) sized 50; a puri rides 100 above the finger
// and drops in once it touches the square at (266, 306). The spoon sits on the finger; this
// point over the middle of the pan meets a puri wherever the spoon comes from.
const eng::Vec2 kOilFinger{272, 332};
const eng::Vec2 kPuriFinger{291, 231};
const eng::Vec2 kSpoonInPan{250, 285};
constexpr int kPuris = 5;

}  // namespace

std::optional<Stroke> playFrying(const AutoplayContext& c) {
  eng::Node* knob = c.layer->findByName("knobOff");
  eng::Node* gasOn = c.layer->findByName("gasOn");
  eng::Node* panBack = c.layer->findByName("panBack");
  eng::Node* bottle = c.layer->findByName("bottle");
  eng::Node* spoon = c.layer->findByName("spoon");
  if (!knob || !gasOn || !panBack || !bottle || !spoon || !listening(c.layer)) return {};

  if (knob->tag() == 1) return tapStroke(inLayer(c.layer, knob));
  if (gasOn->opacity() == 0 || !atRest(panBack)) return {};

  // The oil, once the bottle is on offer at full size.
  if (bottle->tag() != 1) {
    if (bottle->scaleX() < 1 || !atRest(bottle)) return {};
    return dragStroke(inLayer(c.layer, bottle), kOilFinger);
  }

  // The raw puris, any one still on the plate.
  bool allIn = true;
  for (int i = 0; i < kPuris; ++i) {
    eng::Node* puri = c.layer->findByName("puri" + std::to_string(i));
    if (!puri) return {};
    if (puri->tag() == 1) continue;
    allIn = false;
    if (puri->scaleX() <= 0 || !atRest(puri)) continue;
    return dragStroke(inLayer(c.layer, puri), kPuriFinger);
  }
  if (!allIn) return {};  // the plate is still coming

  // The spoon, for each puri still in the pan, once it waits beside the plate.
  for (int i = 0; i < kPuris; ++i) {
    eng::Node* inPan = c.layer->findByName("panPuri" + std::to_string(i));
    if (!inPan || inPan->opacity() != 255) continue;
    const eng::Vec2 at = inLayer(c.layer, spoon);
    if (!atRest(spoon) || at.x > 1000) return {};
    return dragStroke(at, kSpoonInPan);
  }
  // All lifted: done once the last is on the plate.
  for (int i = 0; i < kPuris; ++i) {
    eng::Node* puri = c.layer->findByName("puri" + std::to_string(i));
    if (puri->opacity() != 255) return {};
  }
  return sceneDone();
}
