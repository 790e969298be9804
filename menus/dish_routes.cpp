#include "menus/dish_routes.h"

#include "steps/BhelV1.h"
#include "steps/DabeliV1.h"
#include "steps/PuriMakingPart1.h"

eng::RefPtr<eng::Scene> firstSceneOfDish(int level) {
  switch (level) {
    case 1:  // bhel puri starts with the vegetable cutting
      return BhelV1::createScene();
    case 2:  // pani puri with the potato peeling
      return DabeliV1::createScene();
    case 3:  // samosa and sev puri with the dough
    case 4:
      return PuriMakingPart1::createScene();
    default:
      return nullptr;
  }
}
