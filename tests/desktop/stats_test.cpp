// The program's measuring: --stats (a row per frame and a summary), --replays, the options that
// pick the renderer and the decoding, and screenshots that the short ways of drawing leave alone.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "harness/options.h"
#include "support/game_fixture.h"
#include "support/process.h"

namespace game::testing {
namespace {

using StatsTest = GameTest;

int run(const std::vector<std::string>& args, std::string* output = nullptr) {
  std::vector<std::string> argv = {CHAATCART_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv, output);
}

std::vector<std::vector<std::string>> readCsv(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::string> scenesOf(const std::string& tracePath) {
  std::vector<std::string> names;
  std::ifstream in(tracePath);
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["event"] == "scene") names.push_back(e["name"]);
  }
  return names;
}

TEST_F(StatsTest, StatsWriteARowPerFrameAndASummaryOfEachScreen) {
  std::string out;
  ASSERT_EQ(
      run({"--headless", "--mute", "--home", home, "--until", "6", "--stats", home + "stats.csv"},
          &out),
      0)
      << out;
  const auto rows = readCsv(home + "stats.csv");
  ASSERT_EQ(rows.size(), 361u) << "the header and one row for each of 6 s of frames";
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"frame", "t", "scene", "changing", "step_us", "queue_us",
                                      "render_us", "present_us", "total_us", "upload_us"}));
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[1][1], "0.0167");
  EXPECT_EQ(rows[1][2], "MainScreen");
  EXPECT_EQ(rows.back()[1], "6.0000");
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 10u) << "row " << i;
    const long step = std::stol(rows[i][4]), total = std::stol(rows[i][8]);
    EXPECT_GE(step, 0);
    EXPECT_GE(total, step) << "row " << i << ": the frame holds its step";
  }
  EXPECT_NE(out.find("chaatcart stats: 360 frames"), std::string::npos) << out;
  EXPECT_NE(out.find("MainScreen"), std::string::npos) << out;
  EXPECT_NE(out.find("peak memory"), std::string::npos) << out;
}

TEST_F(StatsTest, ASceneChangeIsMarkedFromTheFrameTheScreenEntersToTheEndOfItsFade) {
  std::ofstream(home + "tap.jsonl") << "{\"t\":5,\"touch\":\"down\",\"x\":509,\"y\":355}\n"
                                       "{\"t\":5.05,\"touch\":\"up\",\"x\":509,\"y\":355}\n";
  std::string out;
  ASSERT_EQ(run({"--headless", "--mute", "--home", home, "--until", "7", "--stats",
                 home + "stats.csv", "--script", home + "tap.jsonl"},
                &out),
            0);
  const auto rows = readCsv(home + "stats.csv");
  size_t entered = 0, settled = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!entered && rows[i][2] == "LevelScreen") entered = i;
    if (entered && !settled && rows[i][3] == "0") settled = i;
  }
  ASSERT_GT(entered, 0u);
  EXPECT_EQ(rows[entered][3], "1") << "the frame the level screen enters is part of the change";
  EXPECT_EQ(rows[entered - 1][2], "MainScreen");
  // The fade of 1 s: its 60 frames, and the one whose step ends it and lets the main screen go.
  EXPECT_EQ(settled - entered, 61u);
  EXPECT_NE(out.find("MainScreen       -> LevelScreen"), std::string::npos) << out;
}

TEST_F(StatsTest, ReplaysServeTheDishAgainAsOftenAsAsked) {
  ASSERT_EQ(run({"--headless", "--mute", "--home", home, "--autoplay", "bhel", "--replays", "3",
                 "--trace", home + "trace.jsonl"}),
            0);
  const auto chain = scenesOf(home + "trace.jsonl");
  ASSERT_GE(chain.size(), 4u);
  EXPECT_EQ(std::count(chain.begin(), chain.end(), "EatingView"), 4) << "the meal and 3 replays";
  EXPECT_EQ(chain.back(), "EatingView");
}

TEST_F(StatsTest, ARunThatEndsWhileASoundLoopsLeavesItsTraceWholeAndExitsByItself) {
  // At 10 s the bhel puri's cutting board is on, its sounds running: the scene stops them as
  // the program ends, after the trace has written its end.
  EXPECT_EQ(run({"--headless", "--mute", "--home", home, "--autoplay", "bhel", "--until", "10",
                 "--trace", home + "trace.jsonl"}),
            1);  // the bot did not reach the replay: status 1, not a crash
  std::ifstream in(home + "trace.jsonl");
  std::string line, last;
  while (std::getline(in, line)) last = line;
  EXPECT_EQ(nlohmann::json::parse(last)["event"], "end");
}

TEST_F(StatsTest, TheShortWaysOfDrawingAndDecodingChangeNoPixelOfAScreenshot) {
  // The same run three ways: plain SDL drawing with each picture decoded on its first frame; the
  // short ways; the short ways with pictures decoded ahead on threads.
  std::ofstream(home + "tap.jsonl") << "{\"t\":4,\"touch\":\"down\",\"x\":509,\"y\":355}\n"
                                       "{\"t\":4.05,\"touch\":\"up\",\"x\":509,\"y\":355}\n"
                                       "{\"t\":6.5,\"touch\":\"down\",\"x\":512,\"y\":400}\n"
                                       "{\"t\":6.55,\"touch\":\"up\",\"x\":512,\"y\":400}\n";
  const std::vector<std::vector<std::string>> ways = {
      {"--plain-drawing", "--decoder-threads", "0"}, {}, {"--decoder-threads", "2"}};
  std::vector<std::vector<std::string>> pictures;
  for (size_t w = 0; w < ways.size(); ++w) {
    const std::string dir = home + "shots" + std::to_string(w);
    std::filesystem::create_directories(dir);
    std::vector<std::string> args = {"--headless", "--mute", "--home",           home,
                                     "--seed",     "5",      "--script",         home + "tap.jsonl",
                                     "--until",    "8.1",    "--screenshot-dir", dir};
    for (double t : {1.0, 4.6, 5.2, 7.3, 8.0}) {
      args.push_back("--screenshot-at");
      args.push_back(std::to_string(t));
    }
    args.insert(args.end(), ways[w].begin(), ways[w].end());
    ASSERT_EQ(run(args), 0);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 5u);
    std::vector<std::string> bytes;
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    pictures.push_back(bytes);
  }
  for (size_t w = 1; w < ways.size(); ++w)
    for (size_t i = 0; i < pictures[0].size(); ++i)
      EXPECT_TRUE(pictures[w][i] == pictures[0][i]) << "way " << w << ", screenshot " << i;
}

TEST_F(StatsTest, TheMeasuringOptionsAreCheckedAndNamed) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{"--stats", "x.csv"}, true},
      {{"--stats"}, false},
      {{"--replays", "2"}, true},
      {{"--replays", "0"}, false},
      {{"--replays", "1.5"}, false},
      {{"--renderer", "software"}, true},
      {{"--renderer", "opengl"}, true},
      {{"--renderer", "vulkan"}, false},
      {{"--decoder-threads", "0"}, true},
      {{"--decoder-threads", "-2"}, false},
      {{"--unpaced"}, true},
      {{"--plain-drawing"}, true},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto o = parseOptions(c.args, &error);
    EXPECT_EQ(o.has_value(), c.ok)
        << c.args[0] << (c.args.size() > 1 ? " " + c.args[1] : "") << ": " << error;
  }
  std::string error;
  const auto o = parseOptions({"--stats", "s.csv", "--replays", "7", "--renderer", "software",
                               "--decoder-threads", "3", "--unpaced", "--plain-drawing"},
                              &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->stats, "s.csv");
  EXPECT_EQ(o->replays, 7);
  EXPECT_EQ(o->renderer, "software");
  EXPECT_EQ(o->decoderThreads, 3);
  EXPECT_TRUE(o->unpaced);
  EXPECT_TRUE(o->plainDrawing);
}

}  // namespace
}  // namespace game::testing
