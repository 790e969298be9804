// The monkey: it plays without breaking what it checks, replays a seed exactly, and catches each
// kind of fault its invariants name.
#include "desktop/monkey.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/AppDelegate.h"
#include "engine/sprite.h"
#include "menus/MainScreen.h"
#include "support/game_fixture.h"
#include "support/run_program.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Lets a random player loose on the game in fixed frames and asks after each frame whether its
// invariants still hold. The fixture attaches a monkey to the director it has just launched;
// play() lets the monkey act before each step, while checkOnce() steps without its input, so that
// a fault planted by a test is what the check meets. The tests on MonkeyProgramTest run the whole
// program instead and judge it by exit status, printed text and trace.
class MonkeyTest : public GameTest {
 protected:
  // A fresh launch and a monkey on it.
  void start(uint64_t seed = 5) {
    // The old monkey goes before launch() replaces the game it was attached to; the new one is
    // built only once that game is up.
    monkey.reset();
    launch();
    monkey =
        std::make_unique<Monkey>(MonkeySettings{seed, "bhel", false}, director, nullptr, nullptr);
  }
  // Frames of play; false at the first failed invariant.
  bool play(int n) {
    for (int i = 0; i < n; ++i) {
      // The order matters: input thrown before the step is handled within it, and the check then
      // sees the finished frame.
      monkey->beforeStep();
      director.step(kFrame);
      if (!monkey->afterStep()) return false;
    }
    return true;
  }
  // One frame with no input of the monkey's own, then its checks.
  bool checkOnce() {
    director.step(kFrame);
    return monkey->afterStep();
  }
  // Needs a running scene with at least one child, since front() of an empty list is undefined.
  eng::Node* layer() { return director.runningScene()->children().front().get(); }

  std::unique_ptr<Monkey> monkey;
};

TEST_F(MonkeyTest, FiveMinutesOfPlayBreakNothingItChecksAndEveryFrameHasItsScene) {
  start(5);
  // 5 * 60 * 60 is 18000 frames, five minutes at 60 frames a second.
  ASSERT_TRUE(play(5 * 60 * 60)) << monkey->failure();
  uint64_t frames = 0;
  for (const auto& [scene, n] : monkey->framesPerScene()) frames += n;
  // Equal sums mean that no frame was left uncounted and none was booked under two scenes.
  EXPECT_EQ(frames, monkey->frames());
  EXPECT_GT(monkey->eventsThrown(), 100u);
  // Keeps the long run from passing by idling on the first screens, where little could break.
  EXPECT_GE(monkey->framesPerScene().size(), 3u) << monkey->report();
  EXPECT_NE(monkey->report().find("frames per scene: "), std::string::npos);
}

TEST_F(MonkeyTest, EachBrokenInvariantEndsTheRunNamingTheSeedTheFrameAndTheInvariant) {
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    const char* says;
  };
  // Nodes the test keeps alive outside the scene.
  std::vector<eng::RefPtr<eng::Node>> held;
  // Each case plants one fault and names a piece of the message it must cause. In the
  // stepped-twice case the extra step moves the clock two frames while the monkey counts one.
  const Case cases[] = {
      {"a timer on a node out of the scene",
       [&] {
         held.push_back(eng::Node::create());
         // The delay of 5 s keeps the timer pending when the check comes one frame later; a timer
         // that had already fired would leave nothing to find.
         held.back()->scheduleOnce([](float) {}, 5, "stray");
       },
       "a timer or update targets a node that is not in the scene"},
      {"a listener on a node out of the scene",
       [&] {
         held.push_back(eng::Node::create());
         auto l = eng::TouchListener::create();
         director.events().addListener(l.get(), held.back().get());
       },
       "a listener outlived its node"},
      {"a node kept past a scene change",
       [&] {
         // The reference in held keeps this node alive through the scene change, so it is still
         // counted when the old scene has gone.
         held.push_back(eng::Node::create());
         director.replaceScene(MainScreen::createScene().get());
       },
       "nodes alive outside the running MainScreen once the scene change was over"},
      {"a screen that keeps growing",
       [&] {
         // Added in one go, without a step between, so the check sees the whole growth at once.
         for (int i = 0; i < 500; ++i) layer()->addChild(eng::Node::create().get());
       },
       "grew from"},
      {"a frame stepped twice", [&] { director.step(kFrame); }, "the step clock drifted"},
      {"a scene without its layer", [&] { director.replaceScene(eng::Scene::create().get()); },
       "has no layer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(42);
    // The run must be healthy up to here, or the failure checked below could have come from
    // something other than the planted fault.
    ASSERT_TRUE(play(120)) << monkey->failure();
    c.breakIt();
    EXPECT_FALSE(checkOnce());
    EXPECT_NE(monkey->failure().find(c.says), std::string::npos) << monkey->failure();
    // rfind with position 0 tests for a prefix. The 120 frames played and the one in checkOnce()
    // make frame 121, so the fault must be caught on the first frame after it was planted.
    EXPECT_EQ(monkey->failure().rfind("seed 42, frame 121 (t = ", 0), 0u) << monkey->failure();
    EXPECT_FALSE(checkOnce()) << "a failed run stays failed";
    // Releases the stray nodes before the next start(), so that one case's fault is not carried
    // into the next.
    held.clear();
  }
}

// The back key on the main screen quits the game: a monkey that pressed it there ended its
// runs early, and every soak still passed.
TEST_F(MonkeyTest, ARunThatStopsBeforeItsUntilFailsAndSaysWhy) {
  for (const bool quits : {false, true}) {
    SCOPED_TRACE(quits ? "the game quits" : "the run lasts");
    monkey.reset();
    launch();
    monkey =
        std::make_unique<Monkey>(MonkeySettings{9, "bhel", false, 4.0}, director, nullptr, nullptr);
    ASSERT_TRUE(play(quits ? 60 : 240)) << monkey->failure();
    if (quits) director.end();
    monkey->finish();
    if (quits) {
      EXPECT_EQ(monkey->failure(),
                "seed 9, frame 60 (t = 1.000 s, in MainScreen): the game quit before the run's "
                "--until of 4 s");
    } else {
      EXPECT_EQ(monkey->failure(), "");
    }
  }
}

// A player beneath the monkey's check that hands out one id for every clip.
class OneIdAudio : public eng::RecordingAudio {
 public:
  OneIdAudio() : RecordingAudio([] { return 0.0; }) {}
  // Answers without calling the base class, so each clip gets id 7 whatever its name.
  unsigned playEffect(const std::string&, bool, float, float, float) override { return 7; }
};

TEST_F(MonkeyTest, AnAudioIdHandedOutTwiceIsCaught) {
  // start() is not used here because the player must be in place before the monkey is built on top
  // of it.
  monkey.reset();
  launch();
  director.setAudio(std::make_unique<OneIdAudio>());
  monkey = std::make_unique<Monkey>(MonkeySettings{3, "bhel", false}, director, nullptr, nullptr);
  director.audio().playEffect("TapItem.mp3", false, 1, 0, 1);
  // One use of id 7 is legal; the fault begins with the second clip.
  EXPECT_TRUE(checkOnce()) << monkey->failure();
  director.audio().playEffect("TapButton.mp3", false, 1, 0, 1);
  EXPECT_FALSE(checkOnce());
  EXPECT_NE(monkey->failure().find("audio id 7 was handed out twice"), std::string::npos)
      << monkey->failure();
}

TEST(MonkeyDishes, TheBuiltScenesOfADishAreTheStartOfItsChainThatHasPlayers) {
  EXPECT_EQ(builtScenesOf("bhel"),
            (std::vector<std::string>{"BhelV1", "BhelV2", "BhelV3", "EatingView"}));
  for (const char* dish : {"bhel", "pani", "samosa", "sev"}) {
    const auto& chain = dishChain(dish);
    const auto built = builtScenesOf(dish);
    // Must stop the test when it fails: std::equal below reads as many elements from chain as
    // built has, and would run past the end of a shorter chain.
    ASSERT_LE(built.size(), chain.size()) << dish;
    EXPECT_TRUE(std::equal(built.begin(), built.end(), chain.begin())) << dish;
    for (const auto& scene : built) EXPECT_TRUE(scenePlayers().count(scene)) << scene;
    EXPECT_EQ(chain.back(), "EatingView") << dish;
    EXPECT_EQ(dishIsPlayable(dish), !built.empty()) << dish;
  }
  // An unknown dish is answered with an empty list and level 0, not with an error.
  EXPECT_TRUE(builtScenesOf("pizza").empty());
  EXPECT_EQ(dishLevel("samosa"), 3);
  EXPECT_EQ(dishLevel("pizza"), 0);
}

// [SECTION] The program -------------------------------------------------------------------------

using MonkeyProgramTest = GameTest;

TEST_F(MonkeyProgramTest, TheSameSeedReplaysTheSameRunExactly) {
  fs::create_directories(home + "scratch");
  std::string traces[2], reports[2];
  const std::string dir = home + "run";
  for (int run = 0; run < 2; ++run) {
    // Both runs use the same path, so text that mentions it compares equal, and it is emptied so
    // that no store saved by the first run changes the second. The scratch directory lies outside
    // it and survives.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const ProgramRun r = runCapturing(
        {"--headless", "--mute", "--home", dir, "--gallery", dir + "/gallery", "--monkey", "77",
         "--until", "90", "--autoplay", "bhel", "--trace", dir + "/trace.jsonl"},
        home + "scratch");
    reports[run] = r.out;
    // Everything but the gallery's file names, which carry the wall-clock time of the copy.
    std::ifstream in(dir + "/trace.jsonl");
    for (std::string line; std::getline(in, line);)
      if (line.find("gallery: saved") == std::string::npos) traces[run] += line + "\n";
  }
  // Keeps two empty or cut-off traces from passing as equal.
  ASSERT_GT(traces[0].size(), 10000u);
  // Compared inside EXPECT_TRUE so that a difference does not print both traces in full.
  EXPECT_TRUE(traces[0] == traces[1]) << "the two traces differ";
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0].find("monkey: seed 77"), std::string::npos) << reports[0];
}

// Fifteen minutes of play last fifteen minutes: nothing the monkey does ends the game.
TEST_F(MonkeyProgramTest, ARunLastsItsUntil) {
  fs::create_directories(home + "scratch");
  const ProgramRun r = runCapturing({"--headless", "--mute", "--home", home, "--gallery",
                                     home + "gallery", "--monkey", "1", "--until", "900"},
                                    home + "scratch");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.errLinesWith("monkey failed"), 0) << r.err;
  EXPECT_NE(r.out.find("monkey: seed 1, 0.250 simulated hours"), std::string::npos) << r.out;
}

TEST_F(MonkeyProgramTest, ARunThatNeverReachesABuiltSceneFailsAndSaysWhich) {
  fs::create_directories(home + "scratch");
  const ProgramRun r =
      runCapturing({"--headless", "--mute", "--home", home, "--gallery", home + "gallery",
                    "--monkey", "1", "--until", "4", "--autoplay", "bhel"},
                   home + "scratch");
  EXPECT_EQ(r.status, 1);
  // MainScreen is missing from the list because the run did reach it; the 4 s give 4 * 60 = 240
  // frames, all spent there.
  EXPECT_EQ(r.errLinesWith("monkey never reached: LevelScreen BhelV1 BhelV2 BhelV3 EatingView"), 1)
      << r.err;
  EXPECT_NE(r.out.find("frames per scene: MainScreen 240"), std::string::npos) << r.out;
}

TEST_F(MonkeyProgramTest, ADishNotInTheGameIsSkippedAndTheFlagsAreChecked) {
  fs::create_directories(home + "scratch");
  for (const char* dish : {"pani", "samosa", "sev"}) {
    // A dish that has scenes is passed over, so the loop checks only those that cannot be played
    // yet.
    if (dishIsPlayable(dish)) continue;
    const ProgramRun r = runCapturing({"--headless", "--mute", "--home", home, "--monkey", "1",
                                       "--until", "60", "--autoplay", dish},
                                      home + "scratch");
    EXPECT_EQ(r.status, 77) << dish;
    EXPECT_NE(r.out.find("has no scene in the game yet"), std::string::npos) << r.out;
  }
  // The first set lacks --until; the other two have it, so that only the seed is wrong, once
  // negative and once not a number. Each has at least two entries, which bad[1] below relies on.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--monkey", "1"},
                                              {"--monkey", "-1", "--until", "5"},
                                              {"--monkey", "one", "--until", "5"}}) {
    const ProgramRun r = runCapturing(bad, home + "scratch");
    EXPECT_EQ(r.status, 2) << bad[1];
    EXPECT_EQ(r.errLinesWith("chaatcart: --monkey"), 1) << r.err;
  }
}

}  // namespace
}  // namespace game::testing
