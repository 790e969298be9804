// The rolling pin both dough boards share, on a table of its own: every value comes from the
// table, each move reports what it did, and only moves within reach of the dough count.
#include <string>
#include <vector>

#include "common/RollingPin.h"
#include "common/helpers.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;
using Move = RollingPin::Move;

// Nothing like either board's values, so that a value taken from anywhere else shows.
const RollingTable kTable{.rollingPlace = {300, 420},
                          .reach = 40,
                          .firstScale = 0.5f,
                          .step = 0.125,
                          .rolledAbove = 0.8f,
                          .finalScale = 1.25f};
const Vec2 kDough{250, 400};

class RollingPinTest : public GameTest {
 protected:
  RollingPinTest() : rolling(kTable) {
    counter = eng::Node::create();
    // The pin is 80 by 300, upright.
    pin = createSprite(counter.get(), "PP2_belan.png", {900, 400}, 2);
    ball = createSprite(counter.get(), "PP2_Puri1.png", kDough, 1);
    sheet = createSprite(counter.get(), "PP2_Puri2.png", kDough, 1, 0, 0);
    rolling.attach(pin, ball, sheet);
  }
  // The scene's part of a move: the pin under the finger; then the stroke.
  Move moveTo(Vec2 finger) {
    pin->setPosition(finger);
    return rolling.move(finger);
  }

  eng::RefPtr<eng::Node> counter;
  eng::Sprite* pin = nullptr;
  eng::Sprite* ball = nullptr;
  eng::Sprite* sheet = nullptr;
  RollingPin rolling;
};

TEST_F(RollingPinTest, APinNotOverTheBallDoesNothing) {
  // Upright and 41 right of the ball: its box (80 wide) misses it.
  EXPECT_EQ(moveTo({291, 400}), Move::kOff);
  EXPECT_POINT_NEAR(pin->position(), Vec2(291, 400));
  EXPECT_FLOAT_EQ(pin->rotation(), 0);
  EXPECT_EQ(ball->opacity(), 255);
  EXPECT_FLOAT_EQ(sheet->scaleX(), 0);
}

TEST_F(RollingPinTest, OverTheBallThePinTakesItsRollingPlaceAndPointsAtTheFinger) {
  struct Case {
    Vec2 finger;
    float angle;
  };
  // Up is a turn of 0 (the pin is drawn upright), right 90, down 180, left -90.
  const Case cases[] = {
      {{250, 430}, 0}, {{280, 400}, 90}, {{250, 370}, 180}, {{220, 400}, -90}, {{260, 410}, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    pin->setRotation(c.angle);  // lying towards the finger already, so it covers the ball
    EXPECT_NE(moveTo(c.finger), Move::kOff);
    EXPECT_POINT_NEAR(pin->position(), kTable.rollingPlace);
    EXPECT_NEAR(pin->rotation(), c.angle, 1e-3);
    EXPECT_NEAR(RollingPin::angleTowards(kDough, c.finger), c.angle, 1e-3);
  }
}

TEST_F(RollingPinTest, TheTableSetsTheReachTheFirstSizeTheStepAndTheEnd) {
  // Out of reach while over the ball: the pin turns, nothing is laid.
  EXPECT_EQ(moveTo({250, 441}), Move::kTurned);
  EXPECT_EQ(ball->opacity(), 255);
  // Within reach: first the ball gives way to the sheet at its first size.
  EXPECT_EQ(moveTo({250, 439}), Move::kSheetLaid);
  EXPECT_EQ(ball->opacity(), 0);
  EXPECT_FLOAT_EQ(sheet->scaleX(), 0.5f);
  EXPECT_FLOAT_EQ(sheet->scaleY(), 0.5f);

  const std::vector<std::pair<Vec2, Move>> strokes = {
      {{250, 430}, Move::kGrown},     {{250, 441}, Move::kTurned},  // out of reach: not counted
      {{250, 380}, Move::kGrown},     {{250, 330}, Move::kTurned},  // out of reach
      {{251, 400}, Move::kRolledOut},                               // 0.875 passes 0.8
      {{250, 420}, Move::kTurned},                                  // rolled: nothing more grows
  };
  const float scales[] = {0.625f, 0.625f, 0.75f, 0.75f, 1.25f, 1.25f};
  for (size_t i = 0; i < strokes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(moveTo(strokes[i].first), strokes[i].second);
    EXPECT_FLOAT_EQ(sheet->scaleX(), scales[i]);
    EXPECT_FLOAT_EQ(sheet->scaleY(), scales[i]);
  }
}

TEST_F(RollingPinTest, TheSheetGrowsOnlyWhileFullyShown) {
  EXPECT_EQ(moveTo({250, 420}), Move::kSheetLaid);
  sheet->setOpacity(254);
  EXPECT_EQ(moveTo({250, 420}), Move::kTurned);
  EXPECT_FLOAT_EQ(sheet->scaleX(), 0.5f);
  sheet->setOpacity(255);
  EXPECT_EQ(moveTo({250, 420}), Move::kGrown);
}

}  // namespace
}  // namespace game::testing
