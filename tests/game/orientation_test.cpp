// The orientation chosen at launch holds for the whole run: a window dragged the other way round
// (or put in full screen on a screen of the other shape) stretches the design area to fit and
// keeps every screen's layout.
#include "common/layout.h"
#include "menus/LevelScreen.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using OrientationTest = GameTest;

TEST_F(OrientationTest, AWindowTurnedTheOtherWayKeepsTheLayoutOfTheLaunch) {
  struct Case {
    const char* name;
    int width, height;              // at launch
    int turnedWidth, turnedHeight;  // after the resize
    eng::Size design;
    eng::Vec2 home;  // the level screen's home button in that orientation
  } cases[] = {
      {"landscape turned portrait", 1024, 768, 600, 1000, {1024, 768}, {-70, 698}},
      {"portrait turned landscape", 768, 1024, 1280, 720, {768, 1024}, {60, 954}},
      {"landscape made square", 1024, 768, 900, 900, {1024, 768}, {-70, 698}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch(c.width, c.height);
    // What the platform tells the director when the window's size changes.
    director.setWindowSize({static_cast<float>(c.turnedWidth), static_cast<float>(c.turnedHeight)});
    show(LevelScreen::createScene());
    frames(1);
    EXPECT_EQ(director.designSize(), c.design);
    EXPECT_EQ(isLandscape(), c.width > c.height);
    EXPECT_POINT_NEAR(find("home")->position(), c.home);
    // Exact fit: the window's corners are still the design area's corners.
    EXPECT_POINT_NEAR(director.convertToGL({0, static_cast<float>(c.turnedHeight)}),
                      (eng::Vec2{0, 0}));
    EXPECT_POINT_NEAR(director.convertToGL({static_cast<float>(c.turnedWidth), 0}),
                      (eng::Vec2{c.design.width, c.design.height}));
  }
}

}  // namespace
}  // namespace game::testing
