/*
 * Runs actions on sprites under a fixed frame step and checks on which frame they end and what
 * state they leave the node in. A sprite is put into the fixture's scene, given an action, and the
 * director is then stepped, with 60 steps to the second. Callbacks placed inside a sequence report
 * back through locals captured by reference, often a frame counter that the stepping loop
 * advances. Durations therefore turn into exact frame numbers, and a chain that loses or gains one
 * step fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/easing.h"
#include "engine_fixture.h"

namespace eng::testing {
namespace {

using ActionTest = EngineTest;

// Frame (1-based) on which the chain's closing callback fires.
struct ChainCase {
  const char* name;
  std::function<ActionPtr()> chain;  // without the closing callback
  // Total duration times 60, rounded up to a whole frame: 0.2 + 0.3 + 0.7 = 1.2 s gives 72.
  int expectedFrame;
};

TEST_F(ActionTest, ChainsEndOnTheFrameOfTheSumOfTheirDurations) {
  const ChainCase cases[] = {
      {"one move of 1 s",
       [] {
         return MoveTo::create(1.0, {100, 0});
       },
       60},
      {"delay 0.5 + move 0.5",
       [] {
         return Sequence::create(DelayTime::create(0.5), MoveBy::create(0.5, {1, 0}));
       },
       60},
      {"odd lengths 0.2 + 0.3 + 0.7",
       [] {
         return Sequence::create(ScaleTo::create(0.2, 2), RotateBy::create(0.3, 90),
                                 FadeOut::create(0.7));
       },
       72},
      {"lengths that are not whole frames",
       [] {
         // 0.03 s is 1.8 frames, so the end falls on frame 2. Time left over from one action has
         // to flow into the next within the same step; starting each delay on a fresh frame would
         // give 3.
         return Sequence::create(DelayTime::create(0.01), DelayTime::create(0.01),
                                 DelayTime::create(0.01));
       },
       2},
      {"repeat 3 x 0.4",
       [] {
         return Repeat::create(
             Sequence::create(ScaleTo::create(0.2, 1.1f), ScaleTo::create(0.2, 1.0f)), 3);
       },
       72},
      {"spawn ends with its longest",
       [] {
         // The 0.5 s move finishes on frame 30, but the spawn is done only when the 2 s delay is,
         // on frame 120.
         return Spawn::create(MoveBy::create(0.5, {1, 1}), DelayTime::create(2.0));
       },
       120},
      {"elastic jump 0.8",
       [] {
         // Easing bends the progress, not the length: 0.8 s is still 48 frames.
         return EaseElasticOut::create(JumpTo::create(0.8, {512, 768}, 50, 1), 0.8);
       },
       48},
      {"instant actions only",
       [] {
         // Actions without duration all complete in the first step, closing callback included.
         return Sequence::create(Place::create({1, 1}), Show::create());
       },
       1},
  };
  for (const ChainCase& c : cases) {
    auto n = Sprite::create("x.png");
    scene->addChild(n.get());
    int firedOn = -1, frame = 0;
    n->runAction(Sequence::create(c.chain(), CallFunc::create([&] { firedOn = frame; })));
    // The callback reads the counter during the step, so it records the current frame. The limit
    // of 200 lies above the longest case (120); a chain that never ends leaves -1 and fails
    // instead of hanging.
    for (frame = 1; frame <= 200 && firedOn < 0; ++frame) director.step(kFrame);
    EXPECT_EQ(firedOn, c.expectedFrame) << c.name;
    EXPECT_EQ(n->numberOfRunningActions(), 0) << c.name;
    n->removeFromParent();
  }
}

TEST_F(ActionTest, InstantActionsInsideASequenceFireAtTheirTime) {
  auto n = Sprite::create("x.png");
  scene->addChild(n.get());
  std::vector<int> fired;
  int frame = 0;
  n->runAction(Sequence::create(DelayTime::create(0.25),
                                CallFunc::create([&] { fired.push_back(frame); }),
                                DelayTime::create(0.25), Place::create({7, 7}),
                                CallFunc::create([&] { fired.push_back(frame); })));
  // Ten frames more than the chain needs, so a callback firing a second time would show up in the
  // list.
  for (frame = 1; frame <= 40; ++frame) director.step(kFrame);
  EXPECT_EQ(fired, (std::vector<int>{15, 30}));
  EXPECT_EQ(n->position(), Vec2(7, 7));
}

TEST_F(ActionTest, MovesLandExactlyAndInterpolateOnTheWay) {
  auto n = Sprite::create("x.png");
  n->setPosition(0, 0);
  scene->addChild(n.get());
  n->runAction(MoveTo::create(1.0, {120, -60}));
  frames(30);
  EXPECT_NEAR(n->position().x, 60, 1e-3);
  EXPECT_NEAR(n->position().y, -30, 1e-3);
  frames(30);
  EXPECT_EQ(n->position(), Vec2(120, -60));
}

TEST_F(ActionTest, AMoveToEndsExactlyOnItsPointFromHoweverFarItStarts) {
  // From x = 1e20 the end point cancels out in float: start + (end - start) rounds to 0.
  for (float far : {1e20f, -1e20f, 3e38f, -3e38f, 1e9f}) {
    auto n = Sprite::create("knife.png");
    // At 1e9 neighbouring floats are 64 apart, so start + (end - start) would give 832 and 256
    // rather than 849 and 250. The last step has to land on the target itself.
    n->setPosition(far, far);
    scene->addChild(n.get());
    n->runAction(MoveTo::create(0.2, {849, 250}));
    frames(12);
    EXPECT_EQ(n->position(), Vec2(849, 250)) << far;
    n->removeFromParent();
  }
  // A zero-length move lands at once, also from afar.
  auto n = Sprite::create("knife.png");
  n->setPosition(1e20f, 0);
  scene->addChild(n.get());
  n->runAction(MoveTo::create(0, {10, 20}));
  frames(1);
  EXPECT_EQ(n->position(), Vec2(10, 20));
  // A position set from outside while it runs still shifts where it ends.
  n->runAction(MoveTo::create(1.0, {100, 0}));
  frames(30);
  n->setPosition(n->position() + Vec2{0, 40});
  frames(30);
  // Half way from (10, 20) the node is at (55, 10); the push makes it (55, 50), and the remaining
  // (45, -10) leads to (100, 40).
  EXPECT_NEAR(n->position().x, 100, 1e-3);
  EXPECT_NEAR(n->position().y, 40, 1e-3);
}

TEST_F(ActionTest, RepeatForeverKeepsRunningAndKeepsItsPeriod) {
  auto n = Sprite::create("x.png");
  scene->addChild(n.get());
  int turns = 0;
  n->runAction(RepeatForever::create(
      Sequence::create(RotateBy::create(0.5, 360), CallFunc::create([&] { ++turns; }))));
  frames(60 * 10);
  // 600 frames at 30 a turn. The twentieth turn is due on the very last frame, so even one frame
  // of drift would leave 19.
  EXPECT_EQ(turns, 20);
  EXPECT_EQ(n->numberOfRunningActions(), 1);
  n->stopAllActions();
  EXPECT_EQ(n->numberOfRunningActions(), 0);
}

TEST_F(ActionTest, ElasticOutStartsAtZeroEndsAtOneAndOvershoots) {
  EXPECT_EQ(easeElasticOut(0, 0.3), 0);
  EXPECT_EQ(easeElasticOut(1, 0.3), 1);
  double peak = 0;
  for (int i = 1; i < 100; ++i) peak = std::max(peak, easeElasticOut(i / 100.0, 0.3));
  EXPECT_GT(peak, 1.0);
  // Through an action: the scale ends exactly where it was sent.
  auto n = Sprite::create("x.png");
  scene->addChild(n.get());
  n->runAction(EaseElasticOut::create(ScaleTo::create(0.5, 0.5f), 0.5));
  frames(30);
  EXPECT_EQ(n->scale(), 0.5f);
}

TEST_F(ActionTest, CallbackMayStopItsOwnNodesActions) {
  auto n = Sprite::create("x.png");
  scene->addChild(n.get());
  bool after = false;
  n->runAction(RotateBy::create(5, 360));
  // The stop comes on frame 6. It must end the rotation and also this sequence, whose next
  // callback would otherwise be due in the same step.
  n->runAction(Sequence::create(DelayTime::create(0.1),
                                CallFunc::create([&] { n->stopAllActions(); }),
                                CallFunc::create([&] { after = true; })));
  frames(10);
  EXPECT_FALSE(after);
  EXPECT_EQ(n->numberOfRunningActions(), 0);
  const float r = n->rotation();
  frames(10);
  EXPECT_EQ(n->rotation(), r);
}

TEST_F(ActionTest, CallbackMayRemoveItsOwnNodeAndTheNodeIsFreed) {
  const int before = Node::liveCount();
  {
    auto n = Sprite::create("x.png");
    scene->addChild(n.get());
    Node* raw = n.get();
    // Drops the test's own reference so that removal from the scene can free the node. The
    // callback holds a raw pointer because an owning one would keep the node alive through its own
    // action.
    n.reset();
    raw->runAction(Sequence::create(DelayTime::create(0.1),
                                    CallFunc::create([raw] { raw->removeFromParent(); }),
                                    MoveBy::create(1, {1, 1})));
  }
  frames(10);
  EXPECT_EQ(Node::liveCount(), before);
}

TEST_F(ActionTest, ActionsStartedFromACallbackBeginOnTheNextFrame) {
  auto n = Sprite::create("x.png");
  scene->addChild(n.get());
  int frame = 0, endedOn = -1;
  n->runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([&] {
                                  n->runAction(
                                      Sequence::create(DelayTime::create(0.5),
                                                       CallFunc::create([&] { endedOn = frame; })));
                                })));
  for (frame = 1; frame <= 80; ++frame) director.step(kFrame);
  // The inner chain is started during frame 30 and takes its first step on 31, so its 30 frames
  // end on 60. Stepping it at once would give 59.
  EXPECT_EQ(endedOn, 60);
}

TEST_F(ActionTest, FadesRotationsAndFramesReachTheirTargets) {
  auto n = Sprite::create("a.png");
  n->setRotation(350);
  n->setOpacity(0);
  scene->addChild(n.get());
  n->runAction(RotateTo::create(0.5, 10));  // the short way: through 360
  n->runAction(FadeTo::create(0.5, 128));
  n->runAction(Animate::create({"b.png", "c.png", "d.png"}, 0.5 / 3));
  frames(1);
  EXPECT_EQ(n->picture(), "b.png");  // the first picture shows on the first step
  // Now 15 frames, or 0.25 s, have run. Each picture lasts 10 frames, so the second shows; the
  // rotation has covered 10 of its 20 degrees and stands at 360, which fmod folds to 0.
  frames(14);
  EXPECT_EQ(n->picture(), "c.png");
  EXPECT_NEAR(std::fmod(n->rotation(), 360.f), 0, 1e-3);
  EXPECT_EQ(n->opacity(), 64);
  frames(15);
  EXPECT_EQ(n->picture(), "d.png");  // and it keeps the last picture
  EXPECT_NEAR(std::fmod(n->rotation(), 360.f), 10, 1e-3);
  EXPECT_EQ(n->opacity(), 128);
  frames(30);
  EXPECT_EQ(n->picture(), "d.png");
}

TEST_F(ActionTest, EachPictureOfAnAnimationShowsOnTheFrameItIsDue) {
  // Four pictures a second each, after half a second: the steps of 1/60 s add up with
  // rounding, yet every picture comes on its own frame (30, 90, 150, 210), not one late.
  auto n = Sprite::create("x.png");
  scene->addChild(n.get());
  n->runAction(Sequence::create(DelayTime::create(0.5),
                                Animate::create({"a.png", "b.png", "c.png", "d.png"}, 1.0)));
  // Each picture is checked on the frame before its change and on the frame of the change, which
  // catches both early and late switches.
  const struct {
    int frame;
    const char* picture;
  } due[] = {{29, "x.png"},  {30, "a.png"},  {89, "a.png"},  {90, "b.png"},
             {149, "b.png"}, {150, "c.png"}, {209, "c.png"}, {210, "d.png"}};
  int done = 0;
  for (const auto& d : due) {
    frames(d.frame - done);
    done = d.frame;
    EXPECT_EQ(n->picture(), d.picture) << "frame " << d.frame;
  }
}

TEST_F(ActionTest, AMoveCarriesAPositionSetWhileItRuns) {
  auto n = Sprite::create("x.png");
  scene->addChild(n.get());
  n->runAction(MoveBy::create(1.0, {100, 0}));
  frames(30);
  n->setPosition(n->position() + Vec2{0, 40});  // a drag moves it meanwhile
  frames(30);
  // The drag turns (50, 0) into (50, 40) and the second half adds only its own 50. Positions
  // computed from the starting point alone would throw the 40 away on the next step.
  EXPECT_NEAR(n->position().x, 100, 1e-3);
  EXPECT_NEAR(n->position().y, 40, 1e-3);
}

}  // namespace
}  // namespace eng::testing
