// The dish carousel: scaling by distance, dragging and clamping, snapping, tap versus drag, the
// remembered dish, and the ways back to the main screen.
#include <cmath>
#include <functional>

#include "app/globals.h"
#include "common/layout_check.h"
#include "menus/LevelScreen.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

// Drives the dish carousel through simulated touches, back keys and stepped time, then checks the
// strip's position, the icons' scales and the running scene. The strip's x runs from 0 to -1350,
// with four icons 450 apart on it. A release starts a snap that stores the zero-based nearest dish
// in LevelMaintain; a tap on the centred dish stores a one-based number in whichLevel, which
// LevelRedirect turns into a scene. Touches are refused while a snap runs, so tests wait between
// gestures.
class LevelScreenTest : public GameTest {
 protected:
  // Two seconds let the opening scroll and fade finish; newEffects then discards the sounds made
  // so far, so a later call returns just those a test caused.
  void open(int w = 1024, int h = 768) {
    openScreen(LevelScreen::createScene, w, h, whichLevel);
    seconds(2);
    newEffects();
  }
  eng::Node* strip() { return find("strip"); }
  // Takes a zero-based index although the node names count from one: icon(0) is "level1".
  eng::Node* icon(int i) { return find("level" + std::to_string(i + 1)); }
  float cx() { return director.designSize().width / 2; }
  // A point inside the centred dish's tap rectangle: icon point (91, 185) + (300, 200).
  eng::Vec2 insideTapArea(int i) {
    return screen()->convertToNodeSpace(icon(i)->convertToWorldSpace({391, 385}));
  }
};

TEST_F(LevelScreenTest, IconsShrinkWithTheirDistanceFromTheCentre) {
  // Portrait draws the cards at three quarters and closer together (a card is wider than the
  // window).
  struct Case {
    int w, h;
    double spacing, card;
  } cases[] = {{1024, 768, 450, 1}, {768, 1024, 330, 0.75}};
  for (const Case& c : cases) {
    open(c.w, c.h);
    for (float offset : {0.0f, -225.0f, -450.0f, -1000.0f}) {
      strip()->setPosition(offset, 0);
      frames(1);
      for (int i = 0; i < 4; ++i) {
        const double x = cx() + c.spacing * i + offset;
        const double expected = c.card * (1 - 0.74196 * std::fabs(cx() - x) / cx());
        EXPECT_NEAR(icon(i)->scale(), expected, 1e-5) << "offset " << offset << " icon " << i;
      }
    }
  }
  open(1024, 768);
  EXPECT_NEAR(icon(1)->scale(), 0.348, 1e-3);  // one spacing away, landscape
}

TEST_F(LevelScreenTest, InPortraitARowOfTheFourDishesShowsWhichIsCentredAndWhereMoreLie) {
  open(768, 1024);
  const eng::Rect visible = describeLayout(screen()).visible;
  auto lit = [&] {
    std::string s;
    for (int i = 1; i <= 4; ++i)
      s += sprite("mark" + std::to_string(i))->opacity() == 255 ? "*" : ".";
    return s + (sprite("moreLeft")->opacity() ? " <" : "") +
           (sprite("moreRight")->opacity() ? " >" : "");
  };
  EXPECT_EQ(lit(), "*... >");
  // The next dish peeps in at the right edge of the window.
  const eng::Rect next = icon(1)->boundingBox();
  EXPECT_LT(next.minX(), visible.maxX());
  EXPECT_GT(next.maxX(), visible.maxX());
  for (auto [offset, row] : {std::pair{-330.0f, ".*.. < >"}, std::pair{-990.0f, "...* <"}}) {
    strip()->setPosition(offset, 0);
    frames(1);
    EXPECT_EQ(lit(), row);
  }
  for (int i = 1; i <= 4; ++i) {
    const eng::Rect mark = sprite("mark" + std::to_string(i))->boundingBox();
    EXPECT_TRUE(visible.containsPoint(mark.origin) &&
                visible.containsPoint({mark.maxX(), mark.maxY()}));
  }
  open(1024, 768);
  EXPECT_EQ(find("mark1"), nullptr);
}

TEST_F(LevelScreenTest, DragsStopAtEitherEnd) {
  open();
  // A drag of 2000 units stops at -1350, which is three spacings of 450 and centres the last dish.
  drag({600, 400}, {-1400, 400});
  EXPECT_EQ(strip()->position().x, -1350);
  // Lets the snap end, since a touch during it would be ignored and the second drag would do
  // nothing.
  seconds(0.6);
  drag({0, 400}, {1400, 400});
  EXPECT_EQ(strip()->position().x, 0);
}

TEST_F(LevelScreenTest, ATapUnderTenUnitsOpensTheDishAndADragOfTenDoesNot) {
  open();
  const eng::Vec2 p = insideTapArea(0);
  // Ten units is the first distance that counts as a drag, so whichLevel stays 0; the 9-unit
  // gesture below is still a tap.
  drag(p, p + eng::Vec2{10, 0}, 2);
  seconds(1);
  EXPECT_EQ(whichLevel, 0);

  drag(p, p + eng::Vec2{9, 0}, 2);
  EXPECT_EQ(whichLevel, 1);
  EXPECT_FALSE(director.events().isEnabled());
  ASSERT_NE(find("ToolCompleteParticle"), nullptr);
  // The redirect comes half a second after the tap. Stopping one frame short and then stepping one
  // frame pins that delay exactly.
  seconds(0.5 - kFrame);
  EXPECT_EQ(sceneName(), "LevelScreen");
  frames(1);  // LevelRedirect: the vegetable cutting fades in
  EXPECT_EQ(sceneName(), "BhelV1");
  EXPECT_TRUE(director.inTransition());
  EXPECT_FALSE(director.events().isEnabled());
  EXPECT_EQ(audio().calls.back().what, "stopAllEffects");
}

TEST_F(LevelScreenTest, ATapOnASideDishOnlySnaps) {
  open();
  // Dish 2 stands at x 512 + 450 = 962. The tap does not move the strip, so the first dish stays
  // nearest and the snap ends at 0.
  tap(layerPosition(icon(1)) - eng::Vec2{0, 100});
  seconds(1);
  EXPECT_EQ(whichLevel, 0);
  EXPECT_EQ(strip()->position().x, 0);
}

TEST_F(LevelScreenTest, ReleasingSnapsTheNearestDishToTheCentreAndRemembersIt) {
  open();
  // At -1100 the third icon is 200 left of the centre and the fourth 250 right of it, so the strip
  // snaps to -900 and the index stored is 2.
  drag({800, 400}, {800 - 1100, 400});  // the strip at -1100: dish 3 (x cx + 800) is nearest
  seconds(0.5);
  EXPECT_FLOAT_EQ(strip()->position().x, -900);
  EXPECT_EQ(LevelMaintain, 2);
}

TEST_F(LevelScreenTest, AFingerReportedAtInfinityLeavesTheStripWhereItWasAndUsable) {
  open();
  const float inf = INFINITY, nan = std::nanf("");
  // Window pixels straight from a broken source: far past what any float point can be.
  director.touchBegan({inf, 300});
  director.touchEnded({inf, 300});
  seconds(1);
  EXPECT_TRUE(std::isfinite(strip()->position().x));
  director.touchBegan({500, 300});
  // Moving 100 units first passes the tap limit, so the release cannot open a dish. The strip is
  // already at its right end and stays at 0.
  director.touchMoved({600, 300});  // a drag, not a tap
  director.touchMoved({nan, 300});
  director.touchMoved({-inf, 300});
  director.touchEnded({nan, nan});
  seconds(1);
  EXPECT_TRUE(std::isfinite(strip()->position().x));
  EXPECT_EQ(strip()->position().x, 0);
  drag({800, 400}, {800 - 1100, 400});
  seconds(1);
  EXPECT_FLOAT_EQ(strip()->position().x, -900) << "the carousel still scrolls and snaps";
}

TEST_F(LevelScreenTest, ATouchDuringASnapIsNotTakenEvenOnHome) {
  open();
  // Leaves the strip at -200, off any dish's resting place, so a snap is running when home is
  // tapped.
  drag({800, 400}, {600, 400});
  ASSERT_GT(strip()->numberOfRunningActions(), 0);
  tap(layerPosition(find("home")));
  // Longer than the one-second fade home would start, so an accepted tap would show up as a scene
  // change.
  seconds(1.1);
  EXPECT_EQ(sceneName(), "LevelScreen");
  EXPECT_TRUE(newEffects().empty());
}

TEST_F(LevelScreenTest, ReopensScrolledToTheDishChosenLast) {
  LevelMaintain = 3;
  setWindow(1024, 768);
  // Skips open(), whose two-second wait would hide the scroll from the start position to -1350.
  show(LevelScreen::createScene());
  frames(1);
  EXPECT_GT(strip()->position().x, -1350);
  seconds(0.5);
  EXPECT_FLOAT_EQ(strip()->position().x, -1350);
  EXPECT_NEAR(icon(3)->scale(), 1, 1e-5);
}

TEST_F(LevelScreenTest, OnTheFirstVisitBhelPuriIsCentredAtFullSize) {
  open();
  EXPECT_EQ(strip()->position().x, 0);
  EXPECT_NEAR(icon(0)->scale(), 1, 1e-5);
  EXPECT_EQ(count("ShowFullScreenAd"), 1);
}

TEST_F(LevelScreenTest, ASecondQuickTapOnHomeOrTheDishChangesTheSceneOnce) {
  for (bool home : {true, false}) {
    SCOPED_TRACE(home ? "home" : "dish");
    whichLevel = 0;
    open();
    int entered = 0;
    // Set after open(), so the carousel's own entry is not counted. It captures a local by
    // reference and must be cleared before that local goes out of scope.
    director.onSceneEntered = [&](eng::Scene*) { ++entered; };
    const eng::Vec2 at = home ? layerPosition(find("home")) : insideTapArea(0);
    tap(at);
    seconds(0.15);
    tap(at);
    seconds(2);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(sceneName(), home ? "MainScreen" : "BhelV1");
    director.onSceneEntered = nullptr;
  }
}

TEST_F(LevelScreenTest, TwoBackKeysInOneFrameLeaveOneMainScreenAndNoStrayProps) {
  open();
  int entered = 0;
  director.onSceneEntered = [&](eng::Scene*) { ++entered; };
  // The scene changes on the next frame, so both keys reach the same carousel and each could ask
  // for a main screen.
  back();
  back();  // before the frame that changes the scene
  seconds(2);
  director.onSceneEntered = nullptr;
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(sceneName(), "MainScreen");
  int tree = 0;
  std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
    ++tree;
    for (const auto& c : n->children()) walk(c.get());
  };
  walk(director.runningScene());
  // Holds once the old scene has been released: a live node that is not in the running tree would
  // make the count larger than the walk.
  EXPECT_EQ(eng::Node::liveCount(), tree) << "the second main screen's props were let go";
}

TEST_F(LevelScreenTest, HomeAndBackReturnToTheMainScreen) {
  struct Case {
    bool useHome;
    double fade;
  };
  for (const Case& c : {Case{true, 1.0}, Case{false, 0.5}}) {
    open();
    if (c.useHome) {
      tap(layerPosition(find("home")));
      EXPECT_EQ(newEffects(), std::vector<std::string>{"TapButton.mp3"});
    } else {
      back();
    }
    frames(1);
    EXPECT_TRUE(director.inTransition());
    // One frame has already run, so the two checks fall one frame before and one frame after the
    // nominal end of the fade.
    seconds(c.fade - 2 * kFrame);
    EXPECT_TRUE(director.inTransition());
    seconds(2 * kFrame);
    EXPECT_FALSE(director.inTransition());
    EXPECT_EQ(sceneName(), "MainScreen");
  }
}

TEST_F(LevelScreenTest, RedirectOpensTheFirstStepOfEachDish) {
  struct Case {
    int level;
    const char* first;  // samosa and sev puri both start with the dough
  };
  for (const Case& c : {Case{1, "BhelV1"}, Case{2, "DabeliV1"}, Case{3, "PuriMakingPart1"},
                        Case{4, "PuriMakingPart1"}}) {
    SCOPED_TRACE(c.level);
    open();
    whichLevel = c.level;
    screenAs<LevelScreen>()->LevelRedirect();
    // Checked before the next frame, while the new scene has had no chance to add audio calls of
    // its own.
    EXPECT_EQ(audio().calls.back().what, "stopAllEffects");
    frames(1);
    EXPECT_EQ(sceneName(), c.first);
    EXPECT_EQ(director.inTransition(), std::string(c.first) != "LevelScreen");
    seconds(1);
    EXPECT_EQ(sceneName(), c.first);
    EXPECT_FALSE(director.inTransition());
  }
}

TEST_F(LevelScreenTest, ATapOnTheCentredPaniPuriOpensThePotatoPeeling) {
  open();
  // Moves the strip to -450, exactly one spacing, so index 1 is centred; the tap then stores 1 + 1
  // = 2 in whichLevel.
  drag({600, 400}, {150, 400});  // pani puri, one dish along, is nearest the centre
  seconds(0.6);
  ASSERT_EQ(LevelMaintain, 1);
  tap(insideTapArea(1));
  EXPECT_EQ(whichLevel, 2);
  seconds(0.5);
  EXPECT_EQ(sceneName(), "DabeliV1");
}

TEST_F(LevelScreenTest, RedirectWithAnUnknownDishStopsTheSoundsAndStays) {
  open();
  // Valid dishes are 1 to 4. These values lie on both sides of that range, and the sounds are
  // stopped even though no scene follows.
  for (int level : {0, 5, -1}) {
    whichLevel = level;
    screenAs<LevelScreen>()->LevelRedirect();
    EXPECT_EQ(audio().calls.back().what, "stopAllEffects");
    seconds(1.1);
    EXPECT_EQ(sceneName(), "LevelScreen") << level;
  }
}

}  // namespace
}  // namespace game::testing
