#include "menus/dish_routes.h"

#include "steps/BhelV1.h"
#include "steps/DabeliV1.h"

eng::RefPtr<eng::Scene> firstSceneOfDish(int level) {
  switch (level) {
    case 1:  // bhel puri starts with the vegetable cutting
      return BhelV1::createScene();
    case 2:  // pani puri with the potato peeling
      return DabeliV1::createScene();
    // Samosa (3) and sev puri (4) start with the dough once that scene is in the game; until
    // then their dishes stay on the carousel.
    default:
      return nullptr;
  }
}
