// The run loop the desktop program and the web page share: screenshots on their frames, the
// --until end, the bot's limits and the exit status.
#include "harness/run_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"
#include "harness/options.h"

namespace {

// Drives the run loop against a bare director with no scene, so that game time moves only when a
// test calls step(). options() builds the settings from command-line words as the program would,
// and a RunLoop made from them is asked before and after each step. shotDue() and untilDue() speak
// of the frame about to run, pastUntil() and takeScreenshots() of the one just finished, so
// calling them on the wrong side of step() shifts the results by a frame.
constexpr double kFrame = RunLoop::kFrame;

// Bad arguments are recorded as a failure, but the caller still gets default options, so an empty
// result is never dereferenced.
Options options(const std::vector<std::string>& args) {
  std::string error;
  auto o = parseOptions(args, &error);
  EXPECT_TRUE(o) << error;
  return o ? *o : Options{};
}

TEST(RunLoop, NamesScreenshotsByTheirGameTime) {
  struct Case {
    double t;
    const char* want;
  };
  // The seconds are padded to three digits, so 12.5 sorts before 100 by name as well as by time.
  for (const Case& c :
       {Case{3, "shots/screenshot-003.000.png"}, Case{12.5, "shots/screenshot-012.500.png"},
        Case{100, "shots/screenshot-100.000.png"}})
    EXPECT_EQ(screenshotName("shots", c.t), c.want);
}

// Frame by frame as a program runs it: before the frame, draw or step, screenshots after.
struct Frame {
  bool drawn;
  // The paths handed to the save function, including those whose saving was made to fail.
  std::vector<std::string> saved;
};
std::vector<Frame> runFrames(RunLoop& run, eng::Director& director, int frames,
                             bool saveFails = false) {
  std::vector<Frame> out;
  for (int i = 0; i < frames; ++i) {
    // Asked before the step, because a program must know by then whether this frame has to be
    // drawn.
    Frame f{run.shotDue(director), {}};
    run.beforeFrame(director, nullptr);
    director.step(kFrame);
    // Nothing is written to disk: the function notes the path, and its return value tells the loop
    // whether the save worked.
    run.takeScreenshots(director, nullptr, [&](const std::string& path) {
      f.saved.push_back(path);
      return !saveFails;
    });
    out.push_back(f);
  }
  return out;
}

TEST(RunLoop, TakesEachScreenshotOnTheFirstFrameAtOrAfterItsTimeInTimeOrder) {
  // Given out of time order on purpose. 0.0334 lies just after the end of frame 2 at 0.03333, so
  // it waits for frame 3, where 0.05 is due too; both are taken there, the earlier first, each
  // named by the time asked for.
  const Options o =
      options({"--screenshot-at", "0.05", "--screenshot-at", "0.0334", "--screenshot-dir", "d"});
  RunLoop run(o);
  eng::Director director;
  const std::vector<Frame> frames = runFrames(run, director, 5);
  // Frames end at 1/60, 2/60 (0.0333…), 3/60 (0.05), 4/60, 5/60.
  const std::vector<std::vector<std::string>> want = {
      {}, {}, {"d/screenshot-000.033.png", "d/screenshot-000.050.png"}, {}, {}};
  const std::vector<bool> drawn = {false, false, true, false, false};
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].saved, want[i]) << "frame " << i + 1;
    EXPECT_EQ(frames[i].drawn, drawn[i]) << "frame " << i + 1 << ": drawn when a shot is due";
  }
}

TEST(RunLoop, AScreenshotThatCannotBeSavedIsReportedAndNotTriedAgain) {
  const Options o = options({"--screenshot-at", "0.02"});
  RunLoop run(o);
  eng::Director director;
  std::vector<std::string> warnings;
  // The observer is global and captures a local list, so it is taken off again below before that
  // list goes away.
  eng::setLogObserver([&](eng::LogLevel level, const std::string& line) {
    if (level == eng::LogLevel::kWarning) warnings.push_back(line);
  });
  // The shot at 0.02 s falls due on frame 2, which leaves two more frames in which a second try
  // would show.
  const std::vector<Frame> frames = runFrames(run, director, 4, /*saveFails=*/true);
  eng::setLogObserver(nullptr);
  int tries = 0;
  for (const Frame& f : frames) tries += static_cast<int>(f.saved.size());
  EXPECT_EQ(tries, 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("screenshot-000.020.png"), std::string::npos) << warnings[0];
}

TEST(RunLoop, TheUntilTimeIsDueOnItsLastFrameAndReachedAfterIt) {
  const Options o = options({"--until", "0.05"});
  RunLoop run(o);
  eng::Director director;
  // For 0.05 s, frame 3 is the last: untilDue() turns true before its step and pastUntil() after
  // it. Both stay true on frame 4.
  std::vector<bool> due, past;
  for (int i = 0; i < 4; ++i) {
    due.push_back(run.untilDue(director));
    director.step(kFrame);
    past.push_back(run.pastUntil(director));
  }
  EXPECT_EQ(due, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(past, (std::vector<bool>{false, false, true, true}));

  // Without --until neither is ever due, even though this director's clock has already moved on.
  const Options none = options({});
  RunLoop endless(none);
  EXPECT_FALSE(endless.untilDue(director));
  EXPECT_FALSE(endless.pastUntil(director));
}

TEST(RunLoop, WithoutABotTheRunGoesOnAndEndsWithStatusZero) {
  const Options o = options({});
  RunLoop run(o);
  eng::Director director;
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(run.beforeFrame(director, nullptr));
    director.step(kFrame);
  }
  EXPECT_EQ(run.bot(), nullptr);
  EXPECT_EQ(run.finish(), 0);
}

TEST(RunLoop, AStuckBotStopsAtTheLimitUnlessUntilSetsTheEnd) {
  struct Case {
    std::vector<std::string> args;
    bool goesOnPastTheLimit;
  };
  for (const Case& c : {Case{{"--autoplay", "bhel"}, false},
                        Case{{"--autoplay", "bhel", "--until", "1000"}, true}}) {
    const Options o = options(c.args);
    RunLoop run(o);
    eng::Director director;  // no scene: the bot has nothing to play
    ASSERT_NE(run.bot(), nullptr);
    EXPECT_TRUE(run.beforeFrame(director, nullptr));
    // A single long step carries the clock past the limit without running all the frames in
    // between.
    director.step(RunLoop::kAutoplayLimit + 1);
    EXPECT_EQ(run.beforeFrame(director, nullptr), c.goesOnPastTheLimit) << c.args.size();
    // The status is 1 in both cases: --until changes when the run stops, not whether the bot
    // succeeded.
    EXPECT_EQ(run.finish(), 1) << "the bot did not reach the replay";
  }
}

TEST(RunLoop, AScriptThatCannotBeReadIsRefusedWithItsName) {
  const Options o = options({"--script", "/no/such/script.jsonl"});
  RunLoop run(o);
  std::string error;
  EXPECT_FALSE(run.loadScript(&error));
  EXPECT_NE(error.find("/no/such/script.jsonl"), std::string::npos) << error;
  // With no script loadScript() succeeds, although error still holds the text of the refusal
  // above.
  const Options none = options({});
  RunLoop plain(none);
  EXPECT_TRUE(plain.loadScript(&error)) << "no script is no error";
}

}  // namespace
