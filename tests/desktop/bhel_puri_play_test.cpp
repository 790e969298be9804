// End to end: the bot plays bhel puri from launch to the replay button through real touches,
// and every scene change frees the whole old scene.
#include <functional>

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

using BhelPuriPlayTest = GameTest;

TEST_F(BhelPuriPlayTest, TheBotPlaysFromLaunchToReplayAndNothingOfAnOldSceneSurvives) {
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
  launch();
  Autoplay bot("bhel");
  const int limit = 60 * 600;
  int frame = 0;
  for (; frame < limit && !bot.finished(); ++frame) {
    bot.tick(director, nullptr);
    director.step(kFrame);
  }
  EXPECT_TRUE(bot.finished()) << "stuck in " << sceneName() << " after " << frame / 60 << " s";
  EXPECT_EQ(bot.scenesSeen(),
            (std::vector<std::string>{"MainScreen", "LevelScreen", "BhelV1", "BhelV2", "BhelV3",
                                      "EatingView", "EatingView"}));
  EXPECT_EQ(whichLevel, 1);
  EXPECT_TRUE(leaks.empty()) << leaks.front();
}

}  // namespace
}  // namespace game::testing
