// The real program, run headless: a scripted run, the trace it writes, and the bot.
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/kv_store.h"
#include "support/game_fixture.h"

extern char** environ;

namespace game::testing {
namespace {

// Runs the program with these arguments; returns its exit status (-1 if it did not exit).
int runProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = CHAATCART_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::vector<nlohmann::json> readTrace(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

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
  EXPECT_NEAR(levelAt, 5.5, 0.02);
  const auto shot = first("screenshot");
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
    std::filesystem::remove(home + "UserDefault.kv");
    ASSERT_EQ(runProgram({"--headless", "--mute", "--home", home, "--until", "0.03", "--banner",
                          "0.75"}),
              0);
    eng::KvStore store(home + "UserDefault.kv");
    EXPECT_TRUE(store.getBool("isAdLoaded")) << "run " << run;
    EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), 0.75f) << "run " << run;
  }
}

TEST_F(ProgramTest, TheBackKeyOnTheMainScreenEndsTheProgramWithStatusZero) {
  std::ofstream(home + "back.jsonl") << "{\"t\":3,\"key\":\"back\"}\n";
  ASSERT_EQ(runProgram({"--headless", "--mute", "--home", home, "--script", home + "back.jsonl",
                        "--trace", home + "trace.jsonl", "--until", "60"}),
            0);
  const auto trace = readTrace(home + "trace.jsonl");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back()["event"], "end");
  EXPECT_LT(trace.back()["t"].get<double>(), 3.1);
  EXPECT_TRUE(std::filesystem::exists(home + "UserDefault.kv"));
}

TEST_F(ProgramTest, ABadScriptStopsTheProgramWithAMessageAndStatusTwo) {
  std::ofstream(home + "bad.jsonl") << "{\"t\":1,\"touch\":\"poke\",\"x\":1,\"y\":1}\n";
  EXPECT_EQ(runProgram({"--headless", "--mute", "--home", home, "--script", home + "bad.jsonl"}),
            2);
  EXPECT_EQ(runProgram({"--no-such-flag"}), 2);
}

TEST_F(ProgramTest, TheBotPlaysBhelPuriToTheReplayButton) {
  ASSERT_EQ(runProgram({"--headless", "--mute", "--home", home, "--autoplay", "bhel", "--trace",
                        home + "trace.jsonl"}),
            0);
  EXPECT_EQ(scenes(readTrace(home + "trace.jsonl")),
            (std::vector<std::string>{"MainScreen", "LevelScreen", "BhelV1", "BhelV2", "BhelV3",
                                      "EatingView", "EatingView"}));
}

}  // namespace
}  // namespace game::testing
