// The bot at the mashing plate: it drags the masher onto the potato and lets it hop.
#include "common/StepScene.h"
#include "harness/autoplay.h"
#include "engine/sprite.h"

namespace {

// The masher is held 70 below the finger and mashes once its box covers (503, 264): this finger
// puts its centre right there.
const eng::Vec2 kMasherOnPotato{503, 334};

std::optional<Stroke> playDabeliV3(const AutoplayContext& c) {
  eng::Node* masher = c.layer->findByName("masher");
  if (!masher) return {};
  // Once it hops the work is done: the scene moves on by itself.
  if (masher->tag() == 1) return sceneDone();
  if (!listening(c.layer) || !atRest(masher)) return {};
  return dragStroke(inLayer(c.layer, masher), kMasherOnPotato);
}

}  // namespace

void registerDabeliV3Player() { scenePlayers()["DabeliV3"] = playDabeliV3; }
