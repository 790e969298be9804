// The bot in the eating view: it eats bite by bite until the plate is empty, then presses the
// replay button once it has grown.
#include "common/StepScene.h"
#include "harness/autoplay.h"
#include "engine/radial_progress.h"

namespace {

std::optional<Stroke> playEatingView(const AutoplayContext& c) {
  // Touches before the start delay (and after replay was pressed) are lost: wait for the listener.
  auto* scene = dynamic_cast<StepScene*>(c.layer);
  if (!scene || !scene->touchListener() || !scene->touchListener()->isEnabled()) return {};
  auto* food = dynamic_cast<eng::RadialProgress*>(c.layer->findByName("food"));
  if (food && food->percentage() > 0) return tapStroke(inLayer(c.layer, food));
  // No food left (or none served): the replay button is live once the meal is over and it pulses.
  eng::Node* replay = c.layer->findByName("replay");
  if (!food || !replay || replay->scale() < 0.9f) return {};
  return tapStroke(inLayer(c.layer, replay));
}

}  // namespace

void registerEatingViewPlayer() { scenePlayers()["EatingView"] = playEatingView; }
