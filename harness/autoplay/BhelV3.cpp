// The bot in the bhel mixing scene: it drags each ingredient on offer over the pan until it
// pours, then drags the spoon into the middle of the pan to stir.
#include <string>

#include "common/StepScene.h"
#include "harness/autoplay.h"

namespace {

// The middle of the square over the pan that makes an ingredient pour, and the point the spoon
// must cover to stir.
const eng::Vec2 kPanTargetCentre{282, 299};
const eng::Vec2 kStirPoint{263, 258};

bool still(eng::Node* n) { return n && n->numberOfRunningActions() == 0; }

std::optional<Stroke> playBhelV3(const AutoplayContext& c) {
  // Touches before the start delay, and while a pour or a stir holds touch off, are lost.
  auto* scene = dynamic_cast<StepScene*>(c.layer);
  if (!scene || !scene->touchListener() || !scene->touchListener()->isEnabled()) return {};
  eng::Node* plate = c.layer->findByName("plate");
  eng::Node* bowlBack = c.layer->findByName("bowlBack");
  eng::Node* bowlFront = c.layer->findByName("bowlFront");
  if (!still(plate) || !still(bowlBack) || !still(bowlFront)) return {};

  // The ingredient on offer is the one shown at full size, resting at home.
  for (int step = 0; step < 12; ++step) {
    eng::Node* item = c.layer->findByName("item" + std::to_string(step));
    if (!item || item->scaleX() <= 0.5f || item->tag() == 1) continue;
    if (!still(item)) return {};
    const eng::Vec2 from = inLayer(c.layer, item);
    // The item rides above the finger: 110 on the plate, 140 for the sev and the chickpeas,
    // 130 for the rest and the spoon.
    const bool onPlate = step >= 1 && step <= 5;
    const float lift = onPlate ? 110 : (step == 6 || step == 7 ? 140 : 130);
    const eng::Vec2 aim = step == 11 ? kStirPoint : kPanTargetCentre;
    Stroke s = dragStroke(from, {aim.x, aim.y - lift}, 16);
    s.holdFrames = 4;
    return s;
  }
  return {};
}

}  // namespace

void registerBhelV3Player() { scenePlayers()["BhelV3"] = playBhelV3; }
