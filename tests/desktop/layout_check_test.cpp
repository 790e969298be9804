// The layout check over whole runs: the bot plays every dish in both orientations and, on every
// frame, everything the child touches or works on can be seen whole; a prop planted past the
// edge is caught, named with its scene and frame.
#include "common/layout_check.h"

#include <string>
#include <utility>

#include "desktop/autoplay.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

class LayoutCheckTest : public GameTest {
 protected:
  // Plays the dish to its replay button, checking every frame.
  LayoutCheck play(const std::string& dish) {
    Autoplay bot(dish);
    LayoutCheck check;
    for (int frame = 0; frame < 60 * 900 && !bot.finished(); ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
      check.afterFrame(director);
    }
    EXPECT_TRUE(bot.finished()) << "stuck in " << sceneName();
    return check;
  }
};

TEST_F(LayoutCheckTest, EveryDishInBothOrientationsKeepsWhatTheChildNeedsInSight) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    for (const char* dish : {"bhel", "pani", "samosa", "sev"}) {
      SCOPED_TRACE(std::string(dish) + (w > h ? " landscape" : " portrait"));
      launch(w, h);
      const LayoutCheck check = play(dish);
      EXPECT_GT(check.framesChecked(), 3000u);
      EXPECT_TRUE(check.breaks().empty()) << joined(check.breaks());
    }
  }
}

TEST_F(LayoutCheckTest, APropMovedPastTheEdgeIsNamedWithItsSceneAndFrame) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(w > h ? "landscape" : "portrait");
    launch(w, h);
    // Once the knife has come in beside the board, it is put 100 units past the right edge.
    Autoplay bot("bhel");
    LayoutCheck check;
    uint64_t plantedAt = 0;
    for (int frame = 0; frame < 60 * 60 && !plantedAt; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
      if (sceneName() == "BhelV1" && listening(screen()) && !director.events().touchActive()) {
        eng::Node* knife = find("knife");
        const eng::Rect visible = describeLayout(screen()).visible;
        knife->stopAllActions();
        knife->setPosition(visible.maxX() + 100 + knife->contentSize().width / 2,
                           knife->position().y);
        plantedAt = director.frameCount();
      }
      check.afterFrame(director);
    }
    ASSERT_NE(plantedAt, 0u);
    ASSERT_FALSE(check.breaks().empty());
    const std::string first = check.breaks().front();
    EXPECT_EQ(first.rfind("frame " + std::to_string(plantedAt) + ": BhelV1: knife ", 0), 0u)
        << first;
    EXPECT_NE(first.find("right edge"), std::string::npos) << first;
  }
}

}  // namespace
}  // namespace game::testing
