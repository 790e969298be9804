/*
 * Steps the director one fixed frame at a time and checks on which frames node timers, per-frame
 * updates and a move action take effect. Callbacks capture a frame counter by reference and the
 * loops advance it before each step, so a recorded number is the step in which the timer fired.
 * Sixty frames make a second: a delay of 2 seconds fires on frame 120. The later tests follow
 * ownership, where a timer must end with its node, even when its own callback removes that node.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"

namespace eng::testing {
namespace {

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, OnceRepeatAndUnscheduleFireOnExactFrames) {
  auto n = Node::create();
  scene->addChild(n.get());
  std::vector<int> once, every, cancelled;
  int frame = 0;
  n->scheduleOnce([&](float) { once.push_back(frame); }, 2.0f, "once");
  n->schedule([&](float) { every.push_back(frame); }, 0.5f, "every");
  n->scheduleOnce([&](float) { cancelled.push_back(frame); }, 1.0f, "cancelled");
  for (frame = 1; frame <= 150; ++frame) {
    // Runs before the 30th step, when only 29 of the 60 frames have passed.
    if (frame == 30) n->unschedule("cancelled");
    director.step(kFrame);
  }
  EXPECT_EQ(once, (std::vector<int>{120}));
  EXPECT_EQ(every, (std::vector<int>{30, 60, 90, 120, 150}));
  EXPECT_TRUE(cancelled.empty());
  EXPECT_FALSE(n->isScheduled("once"));
  EXPECT_TRUE(n->isScheduled("every"));
}

TEST_F(SchedulerTest, ARepeatingTimerCarriesWhatIsLeftOfAFrameIntoTheNextInterval) {
  // Every two and a half frames: the half frame left over after each firing counts towards the
  // next one, so the timer fires on frames 3, 5, 8, 10, ... and not every third frame.
  auto n = Node::create();
  scene->addChild(n.get());
  std::vector<int> fired;
  int frame = 0;
  n->schedule([&](float) { fired.push_back(frame); }, static_cast<float>(2.5 * kFrame), "half");
  for (frame = 1; frame <= 20; ++frame) director.step(kFrame);
  // Firing n is due after 2.5 * n frames and lands on the next whole frame: 7.5 gives 8, 17.5
  // gives 18.
  EXPECT_EQ(fired, (std::vector<int>{3, 5, 8, 10, 13, 15, 18, 20}));
}

TEST_F(SchedulerTest, SchedulingAKeyAgainKeepsOnlyTheLaterRequest) {
  auto n = Node::create();
  scene->addChild(n.get());
  std::vector<int> fired;
  int frame = 0;
  n->scheduleOnce([&](float) { fired.push_back(frame); }, 1.0f, "enable");
  for (frame = 1; frame <= 200; ++frame) {
    // Replaces the request that was due on frame 60. Step 31 already counts towards the new
    // second, so 31 to 90 makes the 60 frames.
    if (frame == 31) n->scheduleOnce([&](float) { fired.push_back(frame); }, 1.0f, "enable");
    director.step(kFrame);
  }
  EXPECT_EQ(fired, (std::vector<int>{90}));
}

TEST_F(SchedulerTest, RepeatCountDelayAndPerFrameUpdate) {
  struct Counter : Node {
    int updates = 0;
    void update(float) override { ++updates; }
  };
  auto c = make<Counter>();
  scene->addChild(c.get());
  c->scheduleUpdate();
  std::vector<int> fired;
  int frame = 0;
  // The delay of 0.5 seconds stands in for the first interval, and the count of 2 is the repeats
  // after the first firing: frame 30, then 90 and 150, three in all.
  c->schedule([&](float) { fired.push_back(frame); }, 1.0f, 2, 0.5f, "three");
  for (frame = 1; frame <= 300; ++frame) director.step(kFrame);
  EXPECT_EQ(fired, (std::vector<int>{30, 90, 150}));
  EXPECT_EQ(c->updates, 300);
}

TEST_F(SchedulerTest, PauseStopsTimeAndResumeContinues) {
  auto n = Node::create();
  scene->addChild(n.get());
  int fired = 0;
  n->scheduleOnce([&](float) { ++fired; }, 1.0f, "k");
  n->runAction(MoveBy::create(1.0, {60, 0}));
  frames(30);
  director.pause();
  frames(600);
  EXPECT_EQ(fired, 0);
  EXPECT_NEAR(n->position().x, 30, 1e-3);
  director.resume();
  frames(30);
  EXPECT_EQ(fired, 1);
  // Compared exactly, unlike the halfway point: the finished move must land on its target without
  // rounding drift.
  EXPECT_EQ(n->position().x, 60);
}

TEST_F(SchedulerTest, TimersGoWithTheirNode) {
  auto n = Node::create();
  scene->addChild(n.get());
  int fired = 0;
  n->scheduleOnce([&](float) { ++fired; }, 0.5f, "k");
  n->removeFromParent();
  // Drops the test's own reference after the scene has let go of the node, so nothing here keeps
  // it alive.
  n.reset();
  frames(60);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(director.scheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, ACallbackMayRemoveItsOwnNode) {
  const int before = Node::liveCount();
  Node* raw = nullptr;
  {
    auto n = Node::create();
    scene->addChild(n.get());
    raw = n.get();
  }
  int fired = 0;
  raw->schedule(
      [&](float) {
        ++fired;
        // Lets go of the node while its own timer is still being served. The live count below
        // shows that it is really freed, and not kept by the scheduler.
        raw->removeFromParent();
      },
      0.1f, "k");
  frames(30);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(Node::liveCount(), before);
}

TEST_F(SchedulerTest, OwnersNameTheNodeOfEveryLiveTimerAndUpdateUntilItGoes) {
  auto a = Node::create();
  auto b = Node::create();
  scene->addChild(a.get());
  scene->addChild(b.get());
  a->scheduleOnce([](float) {}, 0.5f, "once");
  b->scheduleUpdate();
  auto owners = director.scheduler().owners();
  // Both lists are sorted by address, so the test does not depend on the order in which owners are
  // returned.
  std::sort(owners.begin(), owners.end());
  std::vector<const Node*> want = {a.get(), b.get()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(owners, want);
  frames(30);  // the one-shot timer has fired and is gone
  EXPECT_EQ(director.scheduler().owners(), std::vector<const Node*>{b.get()});
  b->removeFromParent();
  EXPECT_TRUE(director.scheduler().owners().empty());
}

}  // namespace
}  // namespace eng::testing
