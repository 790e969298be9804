// The real program, run headless: a scripted run, the trace it writes, and the bot.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/kv_store.h"
#include "support/game_fixture.h"

// Starts the built program as a child process and judges each run from outside, by its exit
// status, its trace and the store file it leaves. runProgram() hands on this process's environment
// and returns only when the child has ended, so the files can be read straight afterwards.
// readTrace() turns the trace into one JSON value per line, and scenes() reduces that to the order
// in which screens were entered, which most of the play tests compare.
extern char** environ;

namespace game::testing {
namespace {

// Runs the program with these arguments; returns its exit status (-1 if it did not exit).
int runProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = CHAATCART_PROGRAM;
  argv.push_back(program.data());
  // posix_spawn takes pointers to writable characters, so the arguments are copied; copy and
  // program must outlive the call, as argv only points into them.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  // The argument list has to end with a null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number and not -1, hence the test against 0. The path is used as
  // given, without a search through PATH.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A child killed by a signal also gives -1, so a crash cannot be mistaken for an ordinary exit
  // status.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A file that cannot be opened gives an empty list, so callers check for that before they use
// back(). A malformed line makes parse() throw, which fails the test.
std::vector<nlohmann::json> readTrace(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// A screen entered twice running is listed twice; the replay of a meal shows up that way.
std::vector<std::string> scenes(const std::vector<nlohmann::json>& trace) {
  std::vector<std::string> names;
  for (const auto& e : trace) {
    if (e["event"] == "scene") names.push_back(e["name"]);
  }
  return names;
}

using ProgramTest = GameTest;

TEST_F(ProgramTest, AScriptedRunGoesFromTheMainScreenToTheLevelScreen) {
  {
    // The enclosing block closes the stream, so the script is fully on disk before the program
    // starts.
    std::ofstream script(home + "play.jsonl");
    script << "{\"t\":5,\"touch\":\"down\",\"x\":509,\"y\":355}\n"
              "{\"t\":5.05,\"touch\":\"up\",\"x\":509,\"y\":355}\n";
  }
  ASSERT_EQ(runProgram({"--headless", "--mute", "--home", home, "--script", home + "play.jsonl",
                        "--trace", home + "trace.jsonl", "--until", "7", "--screenshot-at", "6.9",
                        "--screenshot-dir", home, "--banner", "0.9"}),
            0);
  const auto trace = readTrace(home + "trace.jsonl");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(scenes(trace), (std::vector<std::string>{"MainScreen", "LevelScreen"}));
  // Gives the first event of that kind, or a null value if there is none. Indexing that temporary
  // null yields null again, so a missing event fails the comparison and does not end the test
  // program.
  auto first = [&](const std::string& event) {
    for (const auto& e : trace) {
      if (e["event"] == event) return e;
    }
    return nlohmann::json();
  };
  EXPECT_EQ(first("music")["file"], "FoodBg.mp3");
  EXPECT_EQ(first("music")["loop"], true);
  EXPECT_EQ(first("activity")["method"], "requestNewInterstitial");
  EXPECT_NEAR(first("touch")["t"].get<double>(), 5.0, 1e-6);
  // The level screen comes 0.5 s after the tap, through a fade that holds input off.
  double levelAt = -1;
  for (const auto& e : trace) {
    if (e["event"] == "scene" && e["name"] == "LevelScreen") levelAt = e["t"];
  }
  // The tolerance is a little over one frame, 1/60 s or about 0.0167 s, since a scene can only
  // change on a frame.
  EXPECT_NEAR(levelAt, 5.5, 0.02);
  const auto shot = first("screenshot");
  // shot is const, and a const null value must not be indexed, so the test stops here if no
  // screenshot was logged.
  ASSERT_TRUE(shot.is_object());
  EXPECT_TRUE(std::filesystem::exists(shot["file"].get<std::string>()));
  EXPECT_EQ(trace.back()["event"], "end");
  // The banner the desktop activity reported from its own thread reached the store.
  eng::KvStore store(home + "UserDefault.kv");
  EXPECT_TRUE(store.getBool("isAdLoaded"));
  EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), 0.9f);
}

TEST_F(ProgramTest, ABannerReportedAsARunEndsStillReachesTheStore) {
  // Two frames: the activity's thread reports after the last frame has run, if at all before.
  for (int run = 0; run < 5; ++run) {
    // Without this, a banner stored by an earlier run would hide a later run that lost its own.
    std::filesystem::remove(home + "UserDefault.kv");
    ASSERT_EQ(
        runProgram({"--headless", "--mute", "--home", home, "--until", "0.03", "--banner", "0.75"}),
        0);
    eng::KvStore store(home + "UserDefault.kv");
    EXPECT_TRUE(store.getBool("isAdLoaded")) << "run " << run;
    EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), 0.75f) << "run " << run;
  }
}

TEST_F(ProgramTest, TheBackKeyOnTheMainScreenEndsTheProgramWithStatusZero) {
  // The temporary stream closes at the end of this statement, before the program reads the file.
  std::ofstream(home + "back.jsonl") << "{\"t\":3,\"key\":\"back\"}\n";
  ASSERT_EQ(runProgram({"--headless", "--mute", "--home", home, "--script", home + "back.jsonl",
                        "--trace", home + "trace.jsonl", "--until", "60"}),
            0);
  const auto trace = readTrace(home + "trace.jsonl");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back()["event"], "end");
  // The run was allowed 60 s; ending before 3.1 shows that the key pressed at 3 s ended it.
  EXPECT_LT(trace.back()["t"].get<double>(), 3.1);
  EXPECT_TRUE(std::filesystem::exists(home + "UserDefault.kv"));
}

TEST_F(ProgramTest, ABadScriptStopsTheProgramWithAMessageAndStatusTwo) {
  // The line is valid JSON with a touch kind the program does not know, so it is the script's
  // content that gets refused.
  std::ofstream(home + "bad.jsonl") << "{\"t\":1,\"touch\":\"poke\",\"x\":1,\"y\":1}\n";
  EXPECT_EQ(runProgram({"--headless", "--mute", "--home", home, "--script", home + "bad.jsonl"}),
            2);
  EXPECT_EQ(runProgram({"--no-such-flag"}), 2);
}

TEST_F(ProgramTest, TheBotPlaysEachDishToTheReplayButton) {
  struct Case {
    const char* dish;
    std::vector<std::string> steps;  // between the dish menu and the two eating views
  };
  // Dishes share scenes: BhelV2 also serves pani, BhelV1 also serves sev, and PuriMakingPart1
  // opens both samosa and sev. A change to one of these can break more than one case.
  const Case cases[] = {
      {"bhel", {"BhelV1", "BhelV2", "BhelV3"}},
      {"pani",
       {"DabeliV1", "BhelV2", "DabeliV3", "PuriMakingPart1", "PuriMakingPart2", "PuriMakingPart3",
        "PuriMakingPart4", "PuriMakingPart6"}},
      {"samosa", {"PuriMakingPart1", "SamosaV2", "SamosaV3", "SamosaV4"}},
      {"sev", {"PuriMakingPart1", "PuriMakingPart2", "SevPuriPart3", "BhelV1", "SevPuriPart5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dish);
    // The dishes share one trace path, so the exact comparison below also needs each run to begin
    // its trace anew.
    ASSERT_EQ(runProgram({"--headless", "--mute", "--home", home, "--autoplay", c.dish, "--trace",
                          home + "trace.jsonl"}),
              0);
    std::vector<std::string> chain = {"MainScreen", "LevelScreen"};
    chain.insert(chain.end(), c.steps.begin(), c.steps.end());
    // The first EatingView is the meal, the second its replay.
    chain.insert(chain.end(), {"EatingView", "EatingView"});
    EXPECT_EQ(scenes(readTrace(home + "trace.jsonl")), chain);
  }
}

TEST_F(ProgramTest, TheBotPlaysAllFourDishesInOneRunThroughTheDishMenu) {
  ASSERT_EQ(runProgram({"--headless", "--mute", "--home", home, "--autoplay", "all", "--trace",
                        home + "trace.jsonl"}),
            0);
  const auto chain = scenes(readTrace(home + "trace.jsonl"));
  // Each meal ends with its replay, then the menu button leads back to the dish menu.
  std::vector<std::string> meals;
  // Two EatingViews in a row mark a replay, and the scene before them tells which dish it was:
  // BhelV3, EatingView, EatingView adds BhelV3. The index i - 2 is valid because a run opens on
  // other screens.
  for (size_t i = 1; i < chain.size(); ++i) {
    if (chain[i] == "EatingView" && chain[i - 1] == "EatingView") meals.push_back(chain[i - 2]);
  }
  EXPECT_EQ(meals,
            (std::vector<std::string>{"BhelV3", "PuriMakingPart6", "SamosaV4", "SevPuriPart5"}));
  // One visit per dish: the first from the main screen, the other three by the menu button after a
  // meal.
  EXPECT_EQ(std::count(chain.begin(), chain.end(), "LevelScreen"), 4);
  EXPECT_EQ(chain.back(), "EatingView");
}

TEST_F(ProgramTest, TheLayoutReportHasALinePerSceneEntryAndTouchWithEveryPropOnShow) {
  for (const char* orientation : {"--portrait", "--window"}) {
    SCOPED_TRACE(orientation);
    std::vector<std::string> args = {"--headless",      "--mute",
                                     "--home",          home,
                                     "--autoplay",      "bhel",
                                     "--seed",          "1",
                                     "--trace",         home + "trace.jsonl",
                                     "--layout-report", home + "layout.jsonl",
                                     orientation};
    const bool portrait = std::string(orientation) == "--portrait";
    if (!portrait) args.push_back("1024x768");
    ASSERT_EQ(runProgram(args), 0);
    const auto trace = readTrace(home + "trace.jsonl");
    const auto report = readTrace(home + "layout.jsonl");

    // One line for each scene that entered and each touch that went down, in the same order.
    std::vector<std::pair<uint64_t, std::string>> expected;
    std::vector<nlohmann::json> downs;
    for (const auto& e : trace) {
      if (e["event"] == "scene") expected.emplace_back(e["frame"], e["name"]);
      if (e["event"] == "touch" && e["phase"] == "down") {
        expected.emplace_back(e["frame"], "");
        downs.push_back(e);
      }
    }
    ASSERT_EQ(report.size(), expected.size());
    const nlohmann::json visible =
        portrait ? nlohmann::json{0, -128, 768, 1152} : nlohmann::json{-128, 0, 1152, 768};
    size_t down = 0;
    int touchesOnATouchableProp = 0, touchesInBhelV1 = 0;
    for (size_t i = 0; i < report.size(); ++i) {
      const auto& line = report[i];
      EXPECT_EQ(line["frame"], expected[i].first) << line.dump();
      EXPECT_TRUE(line["t"].is_number());
      if (!expected[i].second.empty()) {
        EXPECT_EQ(line["scene"], expected[i].second);
      }
      if (line["scene"] != "MainScreen" && line["scene"] != "LevelScreen") {
        EXPECT_EQ(line["visible"], visible) << line["scene"];
      }
      std::set<std::string> names;
      for (const auto& prop : line["props"]) {
        names.insert(prop["name"].get<std::string>());
        ASSERT_EQ(prop["box"].size(), 4u);
        EXPECT_LE(prop["box"][0].get<double>(), prop["box"][2].get<double>());
        EXPECT_LE(prop["box"][1].get<double>(), prop["box"][3].get<double>());
      }
      if (line["scene"] == "BhelV1") {
        // The chopped heaps lie unseen under the vegetables until cut: left out while they do.
        EXPECT_TRUE(names.count("knife") && names.count("board") && names.count("menu"));
        if (expected[i].second.empty()) ++touchesInBhelV1;
        if (i == 0 || report[i - 1]["scene"] != "BhelV1") {
          EXPECT_FALSE(names.count("chopped1"));
          EXPECT_FALSE(names.count("next")) << "the next button stands at scale 0";
        }
        for (const auto& prop : line["props"]) {
          if (prop["name"] == "knife") {
            EXPECT_TRUE(prop["touchable"].get<bool>());
          }
          if (prop["name"] == "board") {
            EXPECT_FALSE(prop["touchable"].get<bool>());
          }
        }
      }
      // Every touch of the bot in a step scene lands on a prop the report calls touchable.
      if (expected[i].second.empty()) {
        const auto& d = downs[down++];
        const double x = d["x"], y = d["y"];
        for (const auto& prop : line["props"]) {
          const auto& b = prop["box"];
          if (prop["touchable"].get<bool>() && x >= b[0].get<double>() && x <= b[2].get<double>() &&
              y >= b[1].get<double>() && y <= b[3].get<double>()) {
            ++touchesOnATouchableProp;
            break;
          }
        }
      }
    }
    // The knife onto each of the five vegetables, and each heap onto the plate.
    EXPECT_EQ(touchesInBhelV1, 10);
    // The dish menu's dish and the food's taps are on props too; allow the menu's own taps.
    EXPECT_GE(touchesOnATouchableProp, static_cast<int>(downs.size()) - 3);
  }
}

}  // namespace
}  // namespace game::testing
