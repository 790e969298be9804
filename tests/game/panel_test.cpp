// The panel of items on offer: which item a touch takes by each rule (size, idle, used, first
// or last, the container under it), the drop on a target, the item shown alone, and the flight
// home.
#include "common/Panel.h"

#include "common/helpers.h"
#include "engine/action.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;

// Salt shakers (80 x 130): two side by side, a third over the second; the plate (260 x 130)
// away from them.
const Vec2 kLeft{200, 300}, kRight{400, 300}, kPlateAt{700, 300};

class PanelTest : public GameTest {
 protected:
  PanelTest() {
    launch();
    auto scene = eng::Scene::create();
    counter = eng::Node::create();
    scene->addChild(counter.get());
    show(scene);
    for (Vec2 at : {kLeft, kRight, kRight}) panel.add(counter.get(), "BV3_Salt.png", at, 3);
    plate = createSprite(counter.get(), "BV1_plate.png", kPlateAt, 1);
  }
  eng::Sprite* item(int i) const { return panel.item(i); }

  eng::RefPtr<eng::Node> counter;
  Panel panel;
  eng::Sprite* plate = nullptr;
};

TEST_F(PanelTest, ItemsComeHiddenAndNamedInOrder) {
  ASSERT_EQ(panel.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(item(i)->name(), "item" + std::to_string(i));
    EXPECT_FLOAT_EQ(item(i)->scaleX(), 0);
  }
  EXPECT_EQ(panel.itemAt(kLeft, {}), -1) << "a hidden item is not taken";
}

TEST_F(PanelTest, ATouchTakesTheItemUnderItByTheRule) {
  for (int i = 0; i < 3; ++i) item(i)->setScale(0.4f);
  EXPECT_EQ(panel.itemAt(kLeft, {}), 0);
  EXPECT_EQ(panel.itemAt(kLeft, {.minScale = 0.5f}), -1);
  EXPECT_EQ(panel.itemAt(kRight, {}), 1) << "the first of two";
  EXPECT_EQ(panel.itemAt(kRight, {.lastWins = true}), 2);
  EXPECT_EQ(panel.itemAt({300, 300}, {}), -1) << "between them";

  item(2)->runAction(eng::DelayTime::create(1));
  EXPECT_EQ(panel.itemAt(kRight, {.idleOnly = true, .lastWins = true}), 1);
  panel.markUsed(1);
  EXPECT_TRUE(panel.used(1));
  EXPECT_EQ(panel.itemAt(kRight, {.idleOnly = true, .unusedOnly = true}), -1);
  EXPECT_EQ(panel.itemAt(kRight, {.unusedOnly = true}), 2);
}

TEST_F(PanelTest, TheContainerUnderAnItemCountsOnlyWhileItShowsUnlessTheRuleSaysSo) {
  item(0)->setScale(1);
  EXPECT_EQ(panel.itemAt(kPlateAt, {}, {plate, nullptr}), 0);
  plate->setScale(0);
  EXPECT_EQ(panel.itemAt(kPlateAt, {}, {plate}), -1);
  // A hidden plate's box shrinks to its middle point.
  EXPECT_EQ(panel.itemAt(kPlateAt, {.hiddenHolder = true}, {plate}), 0);
}

TEST_F(PanelTest, AnItemReachesATargetOnceAndAnotherUsedTagCounts) {
  item(0)->setScale(1);
  const eng::Rect over{210, 310, 50, 50}, away{600, 600, 50, 50};
  EXPECT_TRUE(panel.reaches(0, over));
  EXPECT_FALSE(panel.reaches(0, away));
  panel.markUsed(0);
  EXPECT_EQ(item(0)->tag(), Panel::kUsed);
  EXPECT_FALSE(panel.reaches(0, over));

  Panel stove(2);
  stove.hold(plate, kPlateAt);
  EXPECT_EQ(plate->name(), "") << "a held prop keeps its own name";
  plate->setTag(1);
  EXPECT_TRUE(stove.reaches(0, {700, 300, 10, 10}));
  stove.markUsed(0);
  EXPECT_EQ(plate->tag(), 2);
  EXPECT_FALSE(stove.reaches(0, {700, 300, 10, 10}));
}

TEST_F(PanelTest, OfferingShowsOneItemAloneAndStopsTheOthers) {
  item(0)->setScale(1);
  item(0)->runAction(eng::MoveBy::create(1, {100, 0}));
  panel.offerOnly(1, 0.8f);
  EXPECT_FLOAT_EQ(item(0)->scaleX(), 0);
  EXPECT_EQ(item(0)->numberOfRunningActions(), 0);
  EXPECT_FLOAT_EQ(item(1)->scaleX(), 0.8f);

  panel.offerGrowing(2, 1.2f);
  EXPECT_FLOAT_EQ(item(1)->scaleX(), 0);
  seconds(0.1);
  EXPECT_GT(item(2)->scaleX(), 0);
  EXPECT_LT(item(2)->scaleX(), 1.2f);
  seconds(0.15);
  EXPECT_FLOAT_EQ(item(2)->scaleX(), 1.2f);

  bool announced = false;
  panel.offerAfter(0, 0.5, 0.2, [&] { announced = true; });
  seconds(0.6);
  EXPECT_FALSE(announced);
  seconds(0.15);
  EXPECT_TRUE(announced);
  EXPECT_FLOAT_EQ(item(0)->scaleX(), 1);
}

TEST_F(PanelTest, ACarriedItemRidesAboveTheFingerAndFliesHomeIn02Seconds) {
  Panel::carry(item(1), {500, 500}, 100, 10);
  EXPECT_POINT_NEAR(item(1)->position(), Vec2(500, 600));
  EXPECT_EQ(item(1)->localZOrder(), 10);
  Panel::carry(item(1), {500, 500}, -100, 10);
  EXPECT_POINT_NEAR(item(1)->position(), Vec2(500, 400));

  panel.sendHome(1);
  seconds(0.1);
  EXPECT_GT(item(1)->position().x, kLeft.x);
  EXPECT_LT(item(1)->position().x, 500);
  seconds(0.15);
  EXPECT_POINT_NEAR(item(1)->position(), kRight);
  EXPECT_POINT_NEAR(panel.home(1), kRight);
}

}  // namespace
}  // namespace game::testing
