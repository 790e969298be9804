// Every screen of the game by its class name, for createSceneNamed() and picturesOfScreen().
#include <map>

#include "common/scene_factory.h"
#include "eating/EatingView.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "steps/BhelV1.h"
#include "steps/BhelV2.h"
#include "steps/BhelV3.h"
#include "steps/DabeliV1.h"
#include "steps/DabeliV3.h"
#include "steps/PuriMakingPart1.h"
#include "steps/PuriMakingPart2.h"
#include "steps/PuriMakingPart3.h"
#include "steps/PuriMakingPart4.h"
#include "steps/PuriMakingPart6.h"
#include "steps/SamosaV2.h"
#include "steps/SamosaV3.h"
#include "steps/SamosaV4.h"
#include "steps/SevPuriPart3.h"
#include "steps/SevPuriPart5.h"

eng::RefPtr<eng::Scene> createSceneNamed(const std::string& className) {
  using Factory = eng::RefPtr<eng::Scene> (*)();
  static const std::map<std::string, Factory> screens = {
      {"MainScreen", MainScreen::createScene},
      {"LevelScreen", LevelScreen::createScene},
      {"BhelV1", BhelV1::createScene},
      {"BhelV2", BhelV2::createScene},
      {"BhelV3", BhelV3::createScene},
      {"DabeliV1", DabeliV1::createScene},
      {"DabeliV3", DabeliV3::createScene},
      {"PuriMakingPart1", PuriMakingPart1::createScene},
      {"PuriMakingPart2", PuriMakingPart2::createScene},
      {"PuriMakingPart3", PuriMakingPart3::createScene},
      {"PuriMakingPart4", PuriMakingPart4::createScene},
      {"PuriMakingPart6", PuriMakingPart6::createScene},
      {"SamosaV2", SamosaV2::createScene},
      {"SamosaV3", SamosaV3::createScene},
      {"SamosaV4", SamosaV4::createScene},
      {"SevPuriPart3", SevPuriPart3::createScene},
      {"SevPuriPart5", SevPuriPart5::createScene},
      {"EatingView", EatingView::createScene},
  };
  auto it = screens.find(className);
  return it == screens.end() ? nullptr : it->second();
}

std::vector<std::string> picturesOfScreen(const std::string& className) {
  if (className == "LevelScreen") return LevelScreen::pictures();
  return {};
}
