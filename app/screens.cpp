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
  // The first step of each dish, which the level screen reads while a tapped dish waits to
  // open: the step's frame (background, settings row), its props, its particles' pictures.
  // The same for every dish and orientation that opens them (the pictures-ahead test keeps
  // these lists to what the set-ups show).
  static const std::map<std::string, std::vector<std::string>> firstSteps = {
      {"BhelV1",
       {"Bhel_bg.png", "BV1_ChoppingPlate.png", "BV1_knife.png", "BV1_plate.png",
        "particle_bit.png", "BV1_Fruit1.png", "BV1_Fruit2.png", "BV1_Fruit3.png", "BV1_Fruit4.png",
        "BV1_Fruit5.png", "BV1_CuttedFruit1.png", "BV1_CuttedFruit2.png", "BV1_CuttedFruit3.png",
        "BV1_CuttedFruit4.png", "BV1_CuttedFruit5.png", "setting_Menu.png", "video ads.png",
        "Setting_Camera.png", "setting_next.png"}},
      {"DabeliV1",
       {"Bhel_bg.png", "BV1_ChoppingPlate.png", "DabeliV1_Potato.png",
        "DabeliV1_PotatoAnimation1.png", "DabeliV1_Peeler.png", "BV1_plate.png", "setting_Menu.png",
        "video ads.png", "Setting_Camera.png", "setting_next.png"}},
      {"PuriMakingPart1",
       {"Bhel_bg.png", "BV3_Bowl2_Part1.png", "BV3_Bowl2_Part2.png", "PP1_Flour.png",
        "BV3_SaltBowl.png", "PP1_BowlWater.png", "PP1_LotMix3.png", "PP1_PanelItem1.png",
        "BV3_Salt.png", "PP1_PanelItem3.png", "PP1_Mixer1.png", "particle_dot.png",
        "particle_drop.png", "setting_Menu.png", "video ads.png", "Setting_Camera.png",
        "setting_next.png"}},
  };
  auto it = firstSteps.find(className);
  return it == firstSteps.end() ? std::vector<std::string>{} : it->second;
}
