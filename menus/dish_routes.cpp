#include "menus/dish_routes.h"

#include "steps/BhelV1.h"
#include "steps/PuriMakingPart1.h"

eng::RefPtr<eng::Scene> firstSceneOfDish(int level) {
  switch (level) {
    case 1:  // bhel puri starts with the vegetable cutting
      return BhelV1::createScene();
    case 3:  // samosa and sev puri start with the dough
    case 4:
      return PuriMakingPart1::createScene();
    // Pani puri starts with the potato peeling: that step is not in the game yet, so its dish
    // stays on the carousel.
    default:
      return nullptr;
  }
}
