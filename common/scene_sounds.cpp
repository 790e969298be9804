#include "common/scene_sounds.h"

#include <algorithm>  // Required for: std::find
#include <map>

#include "app/globals.h"
#include "common/dish_routes.h"

namespace {

using Clips = std::vector<std::string>;

// A screen's own clips, with those of the frame it is built on.
Clips with(const Clips& frame, Clips own) {
  own.insert(own.end(), frame.begin(), frame.end());
  return own;
}
// What the stove and the frying pan play in every scene built on them.
const Clips kStove = {"Flouer.mp3", "Stir.mp3"};
const Clips kFryingPan = {"Switch On The Gas.mp3", "flour pour.mp3"};

const std::map<std::string, Clips>& table() {
  static const std::map<std::string, Clips> clips = {
      {"MainScreen", {"TitleTap.mp3", "Appreciation2.mp3"}},
      {"LevelScreen", {}},
      {"BhelV1",
       {"Cut The Onion.mp3", "Cut The Chilli.mp3", "Cut The Potato.mp3", "Cut The Coriander.mp3",
        "Cut The Tomato.mp3", "artificial flavouring.mp3"}},
      {"BhelV2", with(kStove, {"Switch On The Gas.mp3", "Potato In Bowl.mp3",
                               "chickpea into Bowl.mp3", "Stir It properly.mp3"})},
      {"BhelV3",
       {"Add The Puffed Rice to Pan.mp3", "Add The Onion into the bowl.mp3",
        "Add the Chilli Into the bowl.mp3", "Add The Tomato into the bowl.mp3",
        "Add The Coriander into the bowl.mp3", "Add The Sev Into The bowl.mp3", "Add Some Salt.mp3",
        "Add The Green Chutney.mp3", "Add The Red Chutney.mp3", "place The chickpea into Bowl.mp3",
        "Potato In Bowl.mp3", "Stir It properly.mp3", "Flouer.mp3", "Salt.mp3", "Stir.mp3"}},
      {"DabeliV1",
       {"Remove The Potato Skin.mp3", "Put The Potato Into Plate.mp3", "flour pour.mp3"}},
      {"DabeliV3", {"Mash The Potato.mp3", "flour pour.mp3"}},
      {"PuriMakingPart1",
       {"Add Some Flour.mp3", "Add Some Salt.mp3", "Add Some Water.mp3", "Stir It properly.mp3",
        "Flouer.mp3", "water pour.mp3", "Stir.mp3"}},
      {"PuriMakingPart2",
       {"Make A Chapati.mp3", "Give A small Round Shape Using Shaper.mp3", "flour pour.mp3"}},
      {"PuriMakingPart3",
       with(kFryingPan, {"Add Some Oil.mp3", "Put The Puri Into the frying Pan.mp3",
                         "Put The Puri into Plate From Frying Pan.mp3", "Potato In Bowl.mp3",
                         "chickpea into Bowl.mp3", "Stir It properly.mp3", "effect_camo.mp3"})},
      {"PuriMakingPart4",
       {"Add The Mashed potato.mp3", "Add The Onion into the bowl.mp3",
        "Add The Coriander into the bowl.mp3", "place The chickpea into Bowl.mp3",
        "Stir It properly.mp3", "Flouer.mp3", "Stir.mp3"}},
      {"PuriMakingPart6",
       {"Fill The Puri Masala into Puri.mp3", "Take The Puri To Red Chutney.mp3",
        "Take The Puri To Green Chutney.mp3", "Add Some Sev To Puri.mp3"}},
      {"SamosaV2",
       {"Potato In Bowl.mp3", "Add The Peas.mp3", "Add The Onion into the bowl.mp3",
        "Add the Chilli Into the bowl.mp3", "Add The Coriander into the bowl.mp3",
        "Add Some Ginger Paste.mp3", "Add Red Chilli Powder.mp3", "Add Some Spices Masala.mp3",
        "Add Some Flavoured Masala.mp3", "Stir It properly.mp3", "Flouer.mp3", "Stir.mp3"}},
      {"SamosaV3",
       {"Make A Chapati.mp3", "Roll The Chapati.mp3", "Apply Some Oil.mp3", "Cut It.mp3",
        "Add Some Samosa Masala.mp3", "Rub Sound2.mp3", "effect_camo.mp3"}},
      {"SamosaV4", with(kStove, {"Switch On The Gas.mp3", "Fry The Samosa.mp3",
                                 "chickpea into Bowl.mp3", "Stir It properly.mp3"})},
      {"SevPuriPart3",
       with(kFryingPan, {"Add Some Oil.mp3", "Put The Puri Into the frying Pan.mp3",
                         "Put The Puri into Plate From Frying Pan.mp3", "water pour.mp3"})},
      {"SevPuriPart5",
       {"Add The Mashed potato.mp3", "Add The Onion into the bowl.mp3",
        "Add The Tomato into the bowl.mp3", "Add The Coriander into the bowl.mp3",
        "Add Red Chilli Powder.mp3", "Add Some Salt.mp3", "Add The Green Chutney.mp3",
        "Add The Red Chutney.mp3", "Add Some Sev To Puri.mp3", "Flouer.mp3"}},
      {"EatingView", {"Tap On the Delicious Food For to eat.mp3", "eating.mp3"}},
  };
  return clips;
}

void addOnce(Clips& to, const Clips& from) {
  for (const std::string& c : from)
    if (std::find(to.begin(), to.end(), c) == to.end()) to.push_back(c);
}

}  // namespace

const Clips& sharedSounds() {
  static const Clips clips = [] {
    Clips c = {"TapItem.mp3", "TapButton.mp3", "ViewDone.mp3", "camera.mp3"};
    for (int i = 2; i <= 4; ++i) c.push_back("Sparkle_" + std::to_string(i) + ".mp3");
    return c;
  }();
  return clips;
}

const Clips& praiseSounds() {
  static const Clips clips = [] {
    Clips c;
    for (int i = 2; i <= 14; ++i) c.push_back("Appreciation" + std::to_string(i) + ".mp3");
    return c;
  }();
  return clips;
}

bool praises(const std::string& screen) {
  static const char* const kPraising[] = {"BhelV1",          "BhelV3",          "DabeliV1",
                                          "PuriMakingPart3", "PuriMakingPart4", "PuriMakingPart6",
                                          "SamosaV3",        "SevPuriPart5"};
  return std::any_of(std::begin(kPraising), std::end(kPraising),
                     [&](const char* s) { return screen == s; });
}

const Clips& soundsOf(const std::string& screen) {
  static const Clips none;
  auto it = table().find(screen);
  return it == table().end() ? none : it->second;
}

std::vector<std::string> screensAfter(const std::string& screen, int level) {
  if (screen == "MainScreen") return {"LevelScreen"};
  if (screen == "LevelScreen") {
    std::vector<std::string> firsts;
    for (const DishRoute& route : dishRoutes()) addOnce(firsts, {route.scenes.front()});
    return firsts;
  }
  if (screen == "EatingView") return {"EatingView"};  // the replay
  if (const char* next = successorOf(screen, level)) return {next};
  return {};
}

namespace {

void expectSounds(eng::Director& director, const std::string* chosen) {
  Clips clips = sharedSounds();
  const eng::Scene* out = director.outgoingScene();
  const eng::Scene* running = director.runningScene();
  if (out) addOnce(clips, soundsOf(out->name()));
  if (running) {
    addOnce(clips, soundsOf(running->name()));
    const std::vector<std::string> nexts =
        chosen ? std::vector<std::string>{*chosen} : screensAfter(running->name(), whichLevel);
    for (const std::string& next : nexts) addOnce(clips, soundsOf(next));
  }
  // Praise answers the child's work, which begins after the fade: it is decoded as the fade
  // ends, while the scene before it is let go.
  if ((out && praises(out->name())) ||
      (running && !director.inTransition() && praises(running->name())))
    addOnce(clips, praiseSounds());
  director.audio().expectEffects(clips);
}

}  // namespace

void expectSceneSounds(eng::Director& director) { expectSounds(director, nullptr); }

void expectSceneSounds(eng::Director& director, const std::string& next) {
  expectSounds(director, &next);
}
