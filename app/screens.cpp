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

namespace {

// Each step's own props and its particles' pictures, or none for a name no step has. They are the
// same for every dish and orientation that opens the step, but for the stove's panel in BhelV2
// (the pictures-ahead test keeps these lists to what the set-ups show). Made only for the step
// asked about: a list of every step's would be built in the frame of the first dish tapped.
std::vector<std::string> ownPictures(const std::string& step, int level) {
  if (step == "BhelV1")
    return {"BV1_ChoppingPlate.png", "BV1_knife.png",        "BV1_plate.png",
            "particle_bit.png",      "BV1_Fruit1.png",       "BV1_Fruit2.png",
            "BV1_Fruit3.png",        "BV1_Fruit4.png",       "BV1_Fruit5.png",
            "BV1_CuttedFruit1.png",  "BV1_CuttedFruit2.png", "BV1_CuttedFruit3.png",
            "BV1_CuttedFruit4.png",  "BV1_CuttedFruit5.png"};
  if (step == "BhelV2") {
    std::vector<std::string> all = {"BV2_stove.png",      "BV2_Switches1.png",  "BV2_Switches2.png",
                                    "BV3_Pan1.png",       "BV3_Pan2.png",       "BV2_Water1.png",
                                    "BV2_Water2.png",     "BV1_plate.png",      "BV2_Spoon.png",
                                    "BV2_PanelItem2.png", "particle_bubble.png"};
    // The stove that boils the bhel's puffed rice boils the pani puri's potato.
    all.push_back(level == 2 ? "DabeliV1_Potato.png" : "BV2_PanelItem1.png");
    return all;
  }
  if (step == "BhelV3")
    return {"BV3_PanBhel.png",      "BV3_RedPan1.png",      "BV1_plate.png",
            "BV2_Spoon.png",        "BV3_Bowl1_Part1.png",  "BV3_Bowl1_Part2.png",
            "BV3_BowlRice.png",     "BV3_Greenchatni.png",  "BV3_redchatni.png",
            "BV3_Salt.png",         "BV3_SaltBowl.png",     "BV3_sev.png",
            "BV1_CuttedFruit1.png", "BV1_CuttedFruit2.png", "BV1_CuttedFruit4.png",
            "BV1_CuttedFruit5.png", "BV2_PanelItem1.png",   "BV2_PanelItem2.png",
            "particle_bit.png",     "particle_dot.png",     "particle_leaf.png"};
  if (step == "DabeliV1")
    return {"BV1_ChoppingPlate.png", "DabeliV1_Potato.png", "DabeliV1_PotatoAnimation1.png",
            "DabeliV1_Peeler.png", "BV1_plate.png"};
  if (step == "DabeliV3") return {"BV1_plate.png", "DabeliV1_Potato.png", "DabeliV3_masher.png"};
  if (step == "PuriMakingPart1")
    return {"BV3_Bowl2_Part1.png", "BV3_Bowl2_Part2.png", "PP1_Flour.png",
            "BV3_SaltBowl.png",    "PP1_BowlWater.png",   "PP1_LotMix3.png",
            "PP1_PanelItem1.png",  "BV3_Salt.png",        "PP1_PanelItem3.png",
            "PP1_Mixer1.png",      "particle_dot.png",    "particle_drop.png"};
  if (step == "PuriMakingPart2")
    return {"PP2_board.png", "PP2_Puri1.png",      "PP2_Puri2.png",
            "PP2_belan.png", "PP2_puri-shape.png", "PP2_puri-shaper.png"};
  if (step == "PuriMakingPart3")
    return {
        "BV2_stove.png",    "BV2_Switches1.png", "BV2_Switches2.png",       "PP3_Pan1.png",
        "PP3_Pan2.png",     "CV3_Oil.png",       "PP3_Puri1.png",           "PP3_Puri3.png",
        "BV1_plate.png",    "BV2_Spoon.png",     "DabeliV4_PanelItem1.png", "particle_bubble.png",
        "particle_drop.png"};
  if (step == "PuriMakingPart4")
    return {"BV3_RedPan1.png",      "BV1_plate.png",
            "BV2_Spoon.png",        "DabeliV3_PotatoAnimation6.png",
            "PP5_PanelItem2.png",   "BV1_CuttedFruit1.png",
            "BV1_CuttedFruit4.png", "BV2_PanelItem2.png",
            "particle_bit.png",     "particle_dot.png",
            "particle_leaf.png"};
  if (step == "PuriMakingPart6")
    return {"BV1_plate.png",
            "PP3_Puri3.png",
            "BV2_Spoon.png",
            "BV3_Bowl2_Part1.png",
            "BV3_Bowl2_Part2.png",
            "PP5_PanelItem2.png",
            "PP6_PuriMasala.png",
            "PP6_puri_chatni.png",
            "Puri_GreenPani.png",
            "Puri_Redchatni.png",
            "BV3_sev.png",
            "BV3_sevUse.png",
            "next.png"};
  if (step == "SamosaV2")
    return {"BV3_RedPan1.png",       "CV2_PanRedMasala.png",  "Samosa_MixtureUse.png",
            "BV1_plate.png",         "BV2_Spoon.png",         "BV3_Bowl2_Part1.png",
            "BV3_Bowl2_Part2.png",   "Samose_PanelItem1.png", "Samosa_panelItem2.png",
            "Samosa_PanelItem3.png", "Samosa_PanelItem4.png", "BV1_CuttedFruit1.png",
            "BV1_CuttedFruit2.png",  "BV1_CuttedFruit4.png",  "BV2_PanelItem1.png",
            "particle_bit.png",      "particle_dot.png",      "particle_drop.png",
            "particle_leaf.png"};
  if (step == "SamosaV3")
    return {"PP2_board.png",    "BV1_plate.png",       "SV3_Lot1.png",        "SV3_LotPart1.png",
            "SV3_LotPart2.png", "SV3_LotSpreaded.png", "SV3_Part2Yellow.png", "SV3_Part3_Part2.png",
            "PP2_belan.png",    "SV3_OilApplier.png",  "SV3_PanelMasala.png", "BV1_knife.png",
            "next.png"};
  if (step == "SamosaV4")
    return {"BV2_stove.png", "BV2_Switches1.png", "BV2_Switches2.png",  "PP3_Pan1.png",
            "PP3_Pan2.png",  "CV3_Oil.png",       "SV4_Samosa1.png",    "SV4_Samosa2.png",
            "BV1_plate.png", "BV2_Spoon.png",     "particle_bubble.png"};
  if (step == "SevPuriPart3")
    return {
        "BV2_stove.png",    "BV2_Switches1.png", "BV2_Switches2.png",       "PP3_Pan1.png",
        "PP3_Pan2.png",     "CV3_Oil.png",       "SPM_Puri1.png",           "SPM_Puri4.png",
        "SPM_plate.png",    "BV2_Spoon.png",     "DabeliV4_PanelItem1.png", "particle_bubble.png",
        "particle_drop.png"};
  if (step == "SevPuriPart5")
    return {"SPM_plate.png",        "SPM_Puri4.png",        "BV3_Bowl2_Part1.png",
            "BV3_Bowl2_Part2.png",  "CV2_PanRedMasala.png", "DabeliV3_PotatoAnimation6.png",
            "PP6_PuriMasala.png",   "SV5_Onion.png",        "SMP_Tomato.png",
            "SV5_coriander.png",    "BV3_sev.png",          "BV3_sevUse.png",
            "BV3_Salt.png",         "SPM_Salt.png",         "SPM_RedChutni.png",
            "SPM_SpicesUsed.png",   "SV5_GreenChatni.png",  "BV3_Greenchatni.png",
            "BV3_redchatni.png",    "BV1_CuttedFruit1.png", "BV1_CuttedFruit4.png",
            "BV1_CuttedFruit5.png", "particle_dot.png"};
  return {};
}

}  // namespace

std::vector<std::string> picturesOfScreen(const std::string& className, int level) {
  if (className == "LevelScreen") return LevelScreen::pictures();
  // The frame every step and the eating view stand on: the background and the settings row
  // (the eating view has replay where a step has next).
  const std::vector<std::string> frame = {"Bhel_bg.png", "setting_Menu.png", "video ads.png",
                                          "Setting_Camera.png"};
  if (className == "EatingView") {
    const char* food = EatingView::foodPicture(level);
    if (!food) return {};
    std::vector<std::string> all = frame;
    all.insert(all.end(),
               {"setting_Replay.png", "Eat_Bowl1.png", "Eat_Bowl2.png", "Eat_plate.png", food});
    return all;
  }
  std::vector<std::string> own = ownPictures(className, level);
  if (own.empty()) return {};
  std::vector<std::string> all = frame;
  all.push_back("setting_next.png");
  all.insert(all.end(), own.begin(), own.end());
  return all;
}
