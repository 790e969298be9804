#include "common/dish_routes.h"

#include <algorithm>

namespace {

// The steps that choose their successor by the dish being made.
const char* const kChoosesByDish[] = {"BhelV1",          "BhelV2",          "DabeliV3",
                                      "PuriMakingPart1", "PuriMakingPart2", "SevPuriPart3"};

bool choosesByDish(const std::string& scene) {
  return std::any_of(std::begin(kChoosesByDish), std::end(kChoosesByDish),
                     [&](const char* s) { return scene == s; });
}

// The scene after `scene` in `route`, or null.
const char* after(const DishRoute& route, const std::string& scene) {
  for (size_t i = 0; i + 1 < route.scenes.size(); ++i) {
    if (scene == route.scenes[i]) return route.scenes[i + 1];
  }
  return nullptr;
}

}  // namespace

const std::vector<DishRoute>& dishRoutes() {
  static const std::vector<DishRoute> routes = {
      {1, "bhel", {"BhelV1", "BhelV2", "BhelV3", "EatingView"}},
      {2,
       "pani",
       {"DabeliV1", "BhelV2", "DabeliV3", "PuriMakingPart1", "PuriMakingPart2", "PuriMakingPart3",
        "PuriMakingPart4", "PuriMakingPart6", "EatingView"}},
      {3, "samosa", {"PuriMakingPart1", "SamosaV2", "SamosaV3", "SamosaV4", "EatingView"}},
      {4,
       "sev",
       {"PuriMakingPart1", "PuriMakingPart2", "SevPuriPart3", "BhelV1", "SevPuriPart5",
        "EatingView"}},
  };
  return routes;
}

const DishRoute* dishRoute(int level) {
  for (const DishRoute& route : dishRoutes()) {
    if (route.level == level) return &route;
  }
  return nullptr;
}

const DishRoute* dishRoute(const std::string& name) {
  for (const DishRoute& route : dishRoutes()) {
    if (name == route.name) return &route;
  }
  return nullptr;
}

const char* successorOf(const std::string& scene, int level) {
  if (choosesByDish(scene)) {
    const DishRoute* route = dishRoute(level);
    return route ? after(*route, scene) : nullptr;
  }
  // A step of one dish goes on the same way whatever the dish.
  for (const DishRoute& route : dishRoutes()) {
    if (const char* next = after(route, scene)) return next;
  }
  return nullptr;
}
