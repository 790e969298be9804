// End to end: the bot plays pani puri from launch through real touches as far as the game goes,
// and every scene change frees the whole old scene.
#include <string>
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

using PaniPuriPlayTest = GameTest;

TEST_F(PaniPuriPlayTest, TheBotPeelsBoilsAndMashesThePotatoAndStopsWhereTheDishGoesNoFurther) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(w > h ? "landscape" : "portrait");
    launch(w, h);  // a fresh engine for each orientation
    std::vector<std::string> leaks;
    director.onSceneReleased = [&] {
      const int live = eng::Node::liveCount();
      const int shown = treeSize(director.runningScene());
      if (live != shown) {
        leaks.push_back(director.runningScene()->name() + ": " + std::to_string(live) + " alive, " +
                        std::to_string(shown) + " shown");
      }
    };
    Autoplay bot("pani");
    int frame = 0;
    for (; frame < 60 * 300 && !bot.finished(); ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    EXPECT_TRUE(bot.finished()) << "stuck in " << sceneName() << " after " << frame / 60 << " s";
    // Pani puri goes on to the dough once that scene is in the game.
    EXPECT_EQ(bot.endedAt(), "DabeliV3");
    EXPECT_EQ(bot.scenesSeen(), (std::vector<std::string>{"MainScreen", "LevelScreen", "DabeliV1",
                                                          "BhelV2", "DabeliV3"}));
    EXPECT_EQ(whichLevel, 2);
    EXPECT_TRUE(leaks.empty()) << leaks.front();
    director.onSceneReleased = nullptr;
  }
}

}  // namespace
}  // namespace game::testing
