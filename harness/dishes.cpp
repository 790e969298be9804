#include "harness/dishes.h"

#include "harness/autoplay.h"

const std::vector<std::string>& dishNames() {
  static const std::vector<std::string> names = {"bhel", "pani", "samosa", "sev"};
  return names;
}

const std::vector<std::string>& dishChain(const std::string& dish) {
  static const std::map<std::string, std::vector<std::string>> chains = {
      {"bhel", {"BhelV1", "BhelV2", "BhelV3", "EatingView"}},
      {"pani",
       {"DabeliV1", "BhelV2", "DabeliV3", "PuriMakingPart1", "PuriMakingPart2", "PuriMakingPart3",
        "PuriMakingPart4", "PuriMakingPart6", "EatingView"}},
      {"samosa", {"PuriMakingPart1", "SamosaV2", "SamosaV3", "SamosaV4", "EatingView"}},
      {"sev",
       {"PuriMakingPart1", "PuriMakingPart2", "SevPuriPart3", "BhelV1", "SevPuriPart5",
        "EatingView"}},
  };
  static const std::vector<std::string> none;
  auto it = chains.find(dish);
  return it == chains.end() ? none : it->second;
}

int dishLevel(const std::string& dish) {
  for (size_t i = 0; i < dishNames().size(); ++i)
    if (dish == dishNames()[i]) return static_cast<int>(i) + 1;
  return 0;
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
