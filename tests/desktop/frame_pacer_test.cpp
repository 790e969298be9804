// The window's pacing: 60 frames a second, and a stall that delays frames without bursts.
#include "desktop/frame_pacer.h"

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/node.h"

namespace game::testing {
namespace {

using namespace std::chrono_literals;

// A clock the test moves by hand.
struct FakeClock {
  FramePacer::Clock::time_point t{};
  FramePacer::Clock::time_point operator()() const { return t; }
};

TEST(FramePacerTest, WaitsOutTheRestOfEachFrame) {
  FakeClock clock;
  FramePacer pacer([&] { return clock(); });
  clock.t += 5ms;  // the frame took 5 ms
  EXPECT_EQ(pacer.waitBeforeNextFrame(), FramePacer::kFrame - 5ms);
  clock.t += FramePacer::kFrame - 5ms + 16ms;  // waited, then the next frame took 16 ms
  EXPECT_EQ(pacer.waitBeforeNextFrame(), FramePacer::kFrame - 16ms);
  EXPECT_EQ(pacer.lateFrames(), 0);
}

TEST(FramePacerTest, AStallDelaysTheFramesAfterItWithoutABurstOfCatchUpFrames) {
  FakeClock clock;
  FramePacer pacer([&] { return clock(); });
  clock.t += 5s;  // the process was stopped
  EXPECT_EQ(pacer.waitBeforeNextFrame(), 0ms) << "the late frame comes at once";
  // The frames after it are paced from the end of the stall: a whole frame each, none skipped
  // or crowded together to make up for the lost time.
  for (int i = 0; i < 5; ++i) {
    clock.t += 1ms;
    EXPECT_EQ(pacer.waitBeforeNextFrame(), FramePacer::kFrame - 1ms) << i;
    clock.t += FramePacer::kFrame - 1ms;
  }
  EXPECT_EQ(pacer.lateFrames(), 1);
}

// The loop of the program, with a stall in it: the game steps by the same 1/60 s every frame,
// so a timer fires once on its frame and an action ends on its frame, stall or not.
TEST(FramePacerTest, TimersAndActionsNeitherSkipNorFireTwiceAcrossAStall) {
  for (bool stall : {false, true}) {
    eng::Director director;
    auto scene = eng::Scene::create();
    director.runWithScene(scene.get());
    auto node = eng::Node::create();
    scene->addChild(node.get());
    std::vector<uint64_t> fired;
    // The step that fires it, counted from 1.
    node->schedule([&](float) { fired.push_back(director.frameCount() + 1); }, 0.5f, "tick");
    node->runAction(eng::MoveTo::create(2.0, {120, 0}));
    FakeClock clock;
    FramePacer pacer([&] { return clock(); });
    std::vector<float> xs;
    for (int frame = 0; frame < 150; ++frame) {
      director.step(1.0 / 60);
      xs.push_back(node->position().x);
      if (stall && frame == 40) clock.t += 3s;  // stopped in a debugger for 3 s
      clock.t += pacer.waitBeforeNextFrame() + 2ms;
    }
    EXPECT_EQ(fired, (std::vector<uint64_t>{30, 60, 90, 120, 150})) << "stall " << stall;
    EXPECT_FLOAT_EQ(xs[59], 60) << "halfway on frame 60";
    EXPECT_FLOAT_EQ(xs[119], 120) << "there on frame 120";
    EXPECT_NEAR(director.time(), 150.0 / 60, 1e-9);
  }
}

}  // namespace
}  // namespace game::testing
