// The bot on the main screen and the dish carousel.
#include "common/dish_routes.h"
#include "desktop/autoplay.h"

namespace {

// The dish's icon on the carousel: 0 bhel puri, 1 pani puri, 2 samosa, 3 sev puri.
int dishIndex(const std::string& dish) {
  const DishRoute* route = dishRoute(dish);
  return route ? route->level - 1 : 0;
}

std::optional<Stroke> playMainScreen(const AutoplayContext& c) {
  eng::Node* play = c.layer->findByName("play");
  // Wait for the play button to finish rolling in.
  if (!play || play->numberOfRunningActions() > 1 || inLayer(c.layer, play).x > 520) return {};
  return tapStroke(inLayer(c.layer, play));
}

std::optional<Stroke> playLevelScreen(const AutoplayContext& c) {
  eng::Node* strip = c.layer->findByName("strip");
  const int i = dishIndex(c.dish);
  eng::Node* icon = c.layer->findByName("level" + std::to_string(i + 1));
  if (!strip || !icon || strip->numberOfRunningActions() > 0) return {};
  const float cx = c.layer->contentSize().width / 2;
  const eng::Vec2 at = inLayer(c.layer, icon);
  if (std::abs(at.x - cx) > 1) {
    // Bring the dish to the centre first.
    const eng::Vec2 from{cx, 300};
    return dragStroke(from, {from.x + (cx - at.x), 300});
  }
  // Inside the icon's tap area, which starts at its point (91, 185).
  return tapStroke(c.layer->convertToNodeSpace(icon->convertToWorldSpace({91 + 300, 185 + 150})));
}

}  // namespace

void registerMenuPlayers() {
  scenePlayers()["MainScreen"] = playMainScreen;
  scenePlayers()["LevelScreen"] = playLevelScreen;
}
