// The bot at the mashing plate: it drags the masher onto the potato and lets it hop.
#include "common/StepScene.h"
#include "desktop/autoplay.h"
#include "engine/sprite.h"

namespace {

// The masher is held 70 below the finger and mashes once its box covers a point just right of
// and above the potato's middle: this finger, from the potato, puts its centre right there.
const eng::Vec2 kFingerOffPotato{3, 72};

std::optional<Stroke> playDabeliV3(const AutoplayContext& c) {
  eng::Node* masher = c.layer->findByName("masher");
  eng::Node* potato = c.layer->findByName("potato");
  if (!masher || !potato) return {};
  // Once it hops the work is done: the scene moves on by itself.
  if (masher->tag() == 1) return sceneDone();
  if (!listening(c.layer) || !atRest(masher)) return {};
  return dragStroke(inLayer(c.layer, masher), inLayer(c.layer, potato) + kFingerOffPotato);
}

}  // namespace

void registerDabeliV3Player() { scenePlayers()["DabeliV3"] = playDabeliV3; }
