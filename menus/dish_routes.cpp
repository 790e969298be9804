#include "menus/dish_routes.h"

#include "steps/BhelV1.h"

eng::RefPtr<eng::Scene> firstSceneOfDish(int level) {
  switch (level) {
    case 1:  // bhel puri starts with the vegetable cutting
      return BhelV1::createScene();
    // Pani puri starts with the potato peeling, samosa and sev puri with the dough: those
    // steps are not in the game yet, so their dishes stay on the carousel.
    default:
      return nullptr;
  }
}
