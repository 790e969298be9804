// End to end: the bot plays each dish from launch to the replay button through real touches, in
// both orientations; the scenes come in the dish's order, each scene's first prompt is heard in
// that order, and every scene change frees the whole old scene.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

int treeSize(eng::Node* node) {
  int n = 1;
  for (const auto& child : node->children()) n += treeSize(child.get());
  return n;
}

struct Dish {
  const char* bot;
  int level;
  std::vector<std::string> scenes;   // after the main screen and the dish menu
  std::vector<std::string> prompts;  // the first words of each step, in order
};
// A failure names the dish, not the struct's bytes.
void PrintTo(const Dish& dish, std::ostream* os) { *os << dish.bot; }

const Dish kDishes[] = {
    {"bhel",
     1,
     {"BhelV1", "BhelV2", "BhelV3", "EatingView", "EatingView"},
     {"Cut The Onion.mp3", "Switch On The Gas.mp3", "Add The Puffed Rice to Pan.mp3",
      "Tap On the Delicious Food For to eat.mp3"}},
    {"pani",
     2,
     {"DabeliV1", "BhelV2", "DabeliV3", "PuriMakingPart1", "PuriMakingPart2", "PuriMakingPart3",
      "PuriMakingPart4", "PuriMakingPart6", "EatingView", "EatingView"},
     {"Remove The Potato Skin.mp3", "Switch On The Gas.mp3", "Mash The Potato.mp3",
      "Add Some Flour.mp3", "Make A Chapati.mp3", "Switch On The Gas.mp3",
      "Add The Mashed potato.mp3", "Fill The Puri Masala into Puri.mp3",
      "Tap On the Delicious Food For to eat.mp3"}},
    {"samosa",
     3,
     {"PuriMakingPart1", "SamosaV2", "SamosaV3", "SamosaV4", "EatingView", "EatingView"},
     {"Add Some Flour.mp3", "Potato In Bowl.mp3", "Make A Chapati.mp3", "Switch On The Gas.mp3",
      "Tap On the Delicious Food For to eat.mp3"}},
    {"sev",
     4,
     {"PuriMakingPart1", "PuriMakingPart2", "SevPuriPart3", "BhelV1", "SevPuriPart5", "EatingView",
      "EatingView"},
     {"Add Some Flour.mp3", "Make A Chapati.mp3", "Switch On The Gas.mp3", "Cut The Onion.mp3",
      "Add The Mashed potato.mp3", "Tap On the Delicious Food For to eat.mp3"}},
};

// True when `wanted` appears in `all` in its own order (other sounds may come between).
bool inOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
  size_t next = 0;
  for (const auto& s : all) {
    if (next < wanted.size() && s == wanted[next]) ++next;
  }
  return next == wanted.size();
}

class DishPlayTest : public GameTest, public ::testing::WithParamInterface<Dish> {};

TEST_P(DishPlayTest, TheBotPlaysFromLaunchToReplayAndNothingOfAnOldSceneSurvives) {
  const Dish& dish = GetParam();
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(w > h ? "landscape" : "portrait");
    launch(w, h);  // a fresh engine for each orientation
    std::vector<std::string> leaks;
    director.onSceneReleased = [&] {
      // Once the old scene is gone, the nodes alive are exactly those of the running scene.
      const int live = eng::Node::liveCount();
      const int shown = treeSize(director.runningScene());
      if (live != shown) {
        leaks.push_back(director.runningScene()->name() + ": " + std::to_string(live) + " alive, " +
                        std::to_string(shown) + " shown");
      }
    };
    Autoplay bot(dish.bot);
    int frame = 0;
    for (; frame < 60 * 900 && !bot.finished(); ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    EXPECT_TRUE(bot.finished()) << "stuck in " << sceneName() << " after " << frame / 60 << " s";
    EXPECT_TRUE(bot.endedAt().empty()) << "stopped at " << bot.endedAt();
    std::vector<std::string> chain = {"MainScreen", "LevelScreen"};
    chain.insert(chain.end(), dish.scenes.begin(), dish.scenes.end());
    EXPECT_EQ(bot.scenesSeen(), chain);
    EXPECT_TRUE(inOrder(audio().effectsPlayed(), dish.prompts));
    EXPECT_EQ(whichLevel, dish.level);
    EXPECT_TRUE(leaks.empty()) << leaks.front();
    director.onSceneReleased = nullptr;
  }
}

INSTANTIATE_TEST_SUITE_P(Dishes, DishPlayTest, ::testing::ValuesIn(kDishes),
                         [](const ::testing::TestParamInfo<Dish>& info) {
                           return std::string(info.param.bot);
                         });

}  // namespace
}  // namespace game::testing
