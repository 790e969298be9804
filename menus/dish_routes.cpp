#include "menus/dish_routes.h"

eng::RefPtr<eng::Scene> firstSceneOfDish(int level) {
  switch (level) {
    // Bhel puri starts with the vegetable cutting, pani puri with the potato peeling, samosa
    // and sev puri with the dough. None of those steps is in the game yet.
    default:
      return nullptr;
  }
}
