#include "harness/dishes.h"

#include "common/dish_routes.h"
#include "harness/autoplay.h"

std::vector<std::string> dishNames() {
  std::vector<std::string> names;
  for (const DishRoute& route : dishRoutes()) names.push_back(route.name);
  return names;
}

std::vector<std::string> dishChain(const std::string& dish) {
  const DishRoute* route = dishRoute(dish);
  if (!route) return {};
  return {route->scenes.begin(), route->scenes.end()};
}

int dishLevel(const std::string& dish) {
  const DishRoute* route = dishRoute(dish);
  return route ? route->level : 0;
}

bool dishIsPlayable(const std::string& dish) { return !builtScenesOf(dish).empty(); }

std::vector<std::string> builtScenesOf(const std::string& dish) {
  if (scenePlayers().empty()) registerScenePlayers();
  std::vector<std::string> built;
  for (const std::string& scene : dishChain(dish)) {
    if (!scenePlayers().count(scene)) break;
    built.push_back(scene);
  }
  return built;
}
