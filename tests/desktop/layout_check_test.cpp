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

// The rules on one picture of a screen, case by case: what breaks and what does not.
TEST(LayoutRulesTest, EachRuleBreaksOnlyOnItsOwnFault) {
  const eng::Rect visible{0, -128, 768, 1280};
  auto prop = [](const char* name, eng::Rect box, bool touchable, bool keep = false) {
    LayoutProp p;
    p.name = name;
    p.box = box;
    p.touchable = touchable;
    p.keepShown = touchable || keep;
    return p;
  };
  struct Case {
    const char* what;
    std::vector<LayoutProp> props;  // in drawing order
    std::vector<LayoutTarget> targets;
    const char* broken;  // the prop named, or null when nothing breaks
  } cases[] = {
      {"all inside", {prop("knife", {100, 100, 200, 80}, true)}, {}, nullptr},
      {"cut by the right edge", {prop("plate", {600, 100, 260, 130}, false)}, {}, "plate"},
      {"a touchable prop just past the edge",
       {prop("spoon", {868, 100, 120, 280}, true)},
       {},
       "spoon"},
      {"waiting off stage", {prop("spoon", {1768, 100, 120, 280}, true)}, {}, nullptr},
      {"an untouchable prop just past the edge",
       {prop("plate", {868, 100, 260, 130}, false)},
       {},
       nullptr},
      {"a drop target past the top", {}, {{"pan", {300, 1140, 50, 50}}}, "pan"},
      {"a bowl half under the plate",
       {prop("leftBowl", {10, 100, 220, 140}, false, true),
        prop("plate", {110, 60, 546, 274}, false, true)},
       {},
       "leftBowl"},
      {"food on the thali",
       {prop("plate", {110, 60, 546, 274}, false, true), prop("food", {200, 120, 360, 180}, true)},
       {},
       nullptr},
      {"a tool resting over the work",
       {prop("sheet", {300, 200, 200, 100}, false, true),
        prop("knife", {320, 210, 260, 100}, true)},
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutView v;
    v.scene = "Test";
    v.visible = visible;
    v.listening = true;
    v.props = c.props;
    for (size_t i = 0; i < v.props.size(); ++i) v.props[i].drawOrder = static_cast<int>(i);
    // Nodes only tell a prop's parent; free-standing nodes will do.
    std::vector<eng::RefPtr<eng::Node>> nodes;
    for (LayoutProp& p : v.props) {
      nodes.push_back(eng::Node::create());
      p.node = nodes.back().get();
    }
    v.targets = c.targets;
    const auto breaks = layoutBreaks(v);
    if (!c.broken) {
      EXPECT_TRUE(breaks.empty()) << breaks.front().prop << " " << breaks.front().what;
    } else {
      ASSERT_EQ(breaks.size(), 1u);
      EXPECT_EQ(breaks.front().prop, c.broken);
      EXPECT_EQ(breaks.front().scene, "Test");
    }
  }
}

}  // namespace
}  // namespace game::testing
