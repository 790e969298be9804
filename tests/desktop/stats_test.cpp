// The program's measuring: --stats (a row per frame and a summary), --replays, the options that
// pick the renderer and the decoding, and screenshots that the short ways of drawing leave alone.
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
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

// Runs the program as a child process and checks what it measured and drew, from its CSV rows,
// trace, screenshots and printed summary. run() puts the program's path before the arguments and
// returns the exit status, passing on a string for the output if the caller gives one; readCsv()
// and scenesOf() read the files once the run is over. Game time moves in steps of 1/60 s, so row
// counts and times are compared exactly, while the measured microseconds are only checked for
// order. The last test calls the option parser directly.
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
    if (!line.empty() && line.back() == ',') cells.emplace_back();  // the last cell, empty
    rows.push_back(cells);
  }
  return rows;
}

// Repeated names are kept, as the replay test counts them.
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
  EXPECT_EQ(rows[0], (std::vector<std::string>{"frame", "t", "scene", "changing", "step_us",
                                               "queue_us", "render_us", "present_us", "total_us",
                                               "upload_us", "rss_kb", "pictures_kb", "scaled_kb",
                                               "sounds_kb", "heap_kept_kb", "rest_kb"}));
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[1][1], "0.0167");
  EXPECT_EQ(rows[1][2], "MainScreen");
  EXPECT_EQ(rows.back()[1], "6.0000");
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 16u) << "row " << i;
    EXPECT_EQ(rows[i][10].empty(), i > 1) << "row " << i << ": memory only as a screen enters";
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
  // 0 means not found, which works because row 0 is the header.
  size_t entered = 0, settled = 0;
  for (size_t i = 1; i < rows.size(); ++i) {
    // entered is set before settled is looked for in the same row, so a screen that entered
    // without being marked as changing would give a distance of 0.
    if (!entered && rows[i][2] == "LevelScreen") entered = i;
    if (entered && !settled && rows[i][3] == "0") settled = i;
  }
  // Also protects the row before it, read below as entered - 1.
  ASSERT_GT(entered, 0u);
  EXPECT_EQ(rows[entered][3], "1") << "the frame the level screen enters is part of the change";
  EXPECT_EQ(rows[entered - 1][2], "MainScreen");
  // The fade of 1 s: its 60 frames, and the one whose step ends it and lets the main screen go.
  EXPECT_EQ(settled - entered, 61u);
  EXPECT_NE(out.find("MainScreen       -> LevelScreen"), std::string::npos) << out;
}

TEST_F(StatsTest, ReplaysServeTheDishAgainAsOftenAsAsked) {
  // 200 replays take more game time than a stuck bot may use (about 1150 s): the bot is stuck
  // only when no meal comes for that long.
  for (int replays : {3, 200}) {
    SCOPED_TRACE(replays);
    const std::string trace = home + "trace-" + std::to_string(replays) + ".jsonl";
    ASSERT_EQ(run({"--headless", "--mute", "--home", home, "--autoplay", "bhel", "--replays",
                   std::to_string(replays), "--trace", trace}),
              0);
    const auto chain = scenesOf(trace);
    ASSERT_GE(chain.size(), 4u);
    EXPECT_EQ(std::count(chain.begin(), chain.end(), "EatingView"), replays + 1)
        << "the meal and its replays";
    EXPECT_EQ(chain.back(), "EatingView");
  }
}

// The memory by kind, as each screen enters and as its fade ends: the kinds add up to what the
// process holds, and a scene change lets go of what the old screen alone held (its pictures,
// drawn for the screenshots, and its clips).
TEST_F(StatsTest, TheMemoryOfEachSceneChangeIsToldByKindAndTheOldScreensShareGoes) {
  std::string out;
  ASSERT_EQ(run({"--headless", "--home", home, "--autoplay", "bhel", "--seed", "1", "--stats",
                 home + "stats.csv", "--screenshot-dir", home, "--screenshot-at", "60",
                 "--screenshot-at", "90"},
                &out),
            0)
      << out;
  struct Row {
    std::string scene;
    bool settled;
    long rss, pictures, scaled, sounds, heap, rest;
  };
  std::vector<Row> measured;
  const auto rows = readCsv(home + "stats.csv");
  for (size_t i = 1; i < rows.size(); ++i) {
    const auto& r = rows[i];
    ASSERT_EQ(r.size(), 16u);
    if (r[10].empty()) continue;
    const bool settled = i + 1 < rows.size() && rows[i - 1][3] == "1" && rows[i + 1][3] == "0";
    measured.push_back({r[2], settled || i == 1, std::stol(r[10]), std::stol(r[11]),
                        std::stol(r[12]), std::stol(r[13]), std::stol(r[14]), std::stol(r[15])});
  }
  // The launch, then each of the four changes entered and settled.
  std::vector<std::string> chain;
  for (const Row& m : measured) chain.push_back(m.scene + (m.settled ? " settled" : " entered"));
  EXPECT_EQ(chain,
            (std::vector<std::string>{
                "MainScreen settled", "LevelScreen entered", "LevelScreen settled",
                "BhelV1 entered", "BhelV1 settled", "BhelV2 entered", "BhelV2 settled",
                "BhelV3 entered", "BhelV3 settled", "EatingView entered", "EatingView settled"}));
  for (const Row& m : measured) {
    SCOPED_TRACE(m.scene);
    EXPECT_GT(m.rss, 8 * 1024);
    EXPECT_GE(m.rest, 0);
    // Each figure is rounded down to a kB on its own.
    EXPECT_NEAR(m.pictures + m.scaled + m.sounds + m.heap + m.rest, m.rss, 6);
  }
  auto at = [&](const std::string& what) {
    for (const Row& m : measured)
      if (m.scene + (m.settled ? " settled" : " entered") == what) return m;
    ADD_FAILURE() << "no " << what;
    return Row{};
  };
  // Headless, pictures are decoded only for the screenshots: nothing before the first.
  EXPECT_EQ(at("BhelV2 settled").pictures, 0);
  EXPECT_EQ(at("BhelV2 settled").scaled, 0);
  // The one at 60 s drew the stove (BhelV2), the one at 90 s the mixing bowl (BhelV3): as each
  // fade ends, what only the old screen drew goes (the frame's buttons stay, the new one's).
  for (const char* next : {"BhelV3", "EatingView"}) {
    SCOPED_TRACE(next);
    const Row entered = at(std::string(next) + " entered"),
              settled = at(std::string(next) + " settled");
    EXPECT_GT(entered.pictures, 1024);
    EXPECT_LT(settled.pictures, entered.pictures);
    EXPECT_LT(settled.scaled, entered.scaled);
  }
  // The mixing bowl's clips (played, kept while it fades out) go as the meal settles.
  EXPECT_GT(at("EatingView entered").sounds, at("EatingView settled").sounds + 1024);
  EXPECT_GT(at("BhelV3 entered").sounds, 1024);
  EXPECT_NE(out.find("memory as each screen enters and as its fade ends (MB)"), std::string::npos)
      << out;
  EXPECT_NE(out.find("EatingView       settled"), std::string::npos) << out;
}

// tools/plot-stats: every line shows, the whole frame too where drawing is all of it (as in a
// window), and the title is printed as given, with no markup of the plotting program's. A file
// with memory gets a second panel, each kind's band in its colour; one without has none.
TEST_F(StatsTest, ThePlotShowsEveryLineAndItsTitleAsGiven) {
  if (runProcess({"sh", "-c", "command -v gnuplot"}) != 0) GTEST_SKIP() << "no gnuplot";
  const std::string plot = std::string(CHAATCART_SOURCE_DIR) + "/tools/plot-stats";
  const std::string title = "bhel puri ~ two cores_1^2 {x} \"quoted\" $HOME";
  // The colours of the frame's lines, then of the memory's kinds.
  const uint32_t kWhole[] = {0xf2b8b8, 0xd62728}, kDrawing = 0x1f77b4;
  const std::pair<const char*, uint32_t> kKinds[] = {{"pictures", 0x9467bd},
                                                     {"scaled copies", 0xc5b0d5},
                                                     {"sounds", 0xff7f0e},
                                                     {"heap kept", 0xbcbd22},
                                                     {"the rest", 0xc7c7c7}};
  for (bool memory : {false, true}) {
    SCOPED_TRACE(memory ? "with memory" : "frames only");
    const std::string stats = home + (memory ? "memory.csv" : "frames.csv");
    {
      std::ofstream out(stats);
      out << "frame,t,scene,changing,step_us,queue_us,render_us,present_us,total_us,upload_us";
      out << (memory ? ",rss_kb,pictures_kb,scaled_kb,sounds_kb,heap_kept_kb,rest_kb\n" : "\n");
      for (int i = 1; i <= 600; ++i) {  // 5 ms a frame, all of it drawing
        out << i << "," << i / 60.0 << "," << (i < 300 ? "MainScreen" : "LevelScreen") << ",0,0,"
            << "1000,2000,2000,5000,0";
        // Memory as the two screens enter and settle: 8 MB of each kind, then the pictures
        // and scaled copies halved.
        const bool measured = i == 1 || i == 240 || i == 300 || i == 360;
        if (memory && measured)
          out << (i < 300 ? ",40960,8192,8192,8192,8192,8192\n"
                          : ",32768,4096,4096,8192,8192,8192\n");
        else
          out << (memory ? ",,,,,,\n" : "\n");
      }
    }
    std::string output;
    ASSERT_EQ(runProcess({plot, stats, home + "plot.png", title}, &output), 0) << output;
    SDL_Surface* loaded = IMG_Load((home + "plot.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(png, nullptr);
    // Pixels of each line's colours.
    std::map<uint32_t, int> pixels;
    for (int y = 0; y < png->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(png->pixels) + y * png->pitch;
      for (int x = 0; x < png->w; ++x)
        ++pixels[(row[3 * x] << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2]];
    }
    SDL_FreeSurface(png);
    EXPECT_GT(pixels[kWhole[0]] + pixels[kWhole[1]], 10000)
        << "the whole frame is hidden under the drawing line";
    EXPECT_GT(pixels[kDrawing], 500);
    for (const auto& [kind, colour] : kKinds) {
      // A band of 8 MB (4 MB at the end) over the run: tens of thousands of pixels; without
      // memory only the colours' chance pixels at the edges of others.
      if (memory)
        EXPECT_GT(pixels[colour], 10000) << kind;
      else
        EXPECT_LT(pixels[colour], 100) << kind;
    }

    ASSERT_EQ(runProcess({plot, stats, home + "plot.svg", title}, &output), 0) << output;
    std::ifstream in(home + "plot.svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(svg.find("<text>bhel puri ~ two cores_1^2 {x} \"quoted\" $HOME</text>"),
              std::string::npos)
        << "the title as given";
    EXPECT_NE(svg.find("<text>LevelScreen</text>"), std::string::npos) << "the scene change";
    EXPECT_EQ(svg.find("<text>sounds</text>") != std::string::npos, memory) << "the memory's key";
  }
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
  // A last line cut off in the middle would make parse() throw, so this proves the trace whole as
  // well as ended.
  EXPECT_EQ(nlohmann::json::parse(last)["event"], "end");
}

TEST_F(StatsTest, TheShortWaysOfDrawingAndDecodingChangeNoPixelOfAScreenshot) {
  // The same run three ways: plain SDL drawing with each picture decoded on its first frame; the
  // short ways; the short ways with pictures decoded ahead on threads.
  std::ofstream(home + "tap.jsonl") << "{\"t\":4,\"touch\":\"down\",\"x\":509,\"y\":355}\n"
                                       "{\"t\":4.05,\"touch\":\"up\",\"x\":509,\"y\":355}\n"
                                       "{\"t\":6.5,\"touch\":\"down\",\"x\":512,\"y\":400}\n"
                                       "{\"t\":6.55,\"touch\":\"up\",\"x\":512,\"y\":400}\n";
  // The first way is the reference the other two are compared with; the empty list stands for the
  // program's defaults.
  const std::vector<std::vector<std::string>> ways = {
      {"--plain-drawing", "--decoder-threads", "0"}, {}, {"--decoder-threads", "2"}};
  std::vector<std::vector<std::string>> pictures;
  for (size_t w = 0; w < ways.size(); ++w) {
    // Each way has its own directory, because the screenshots are named by time and would
    // otherwise overwrite each other.
    const std::string dir = home + "shots" + std::to_string(w);
    std::filesystem::create_directories(dir);
    // The fixed seed gives each run the same random choices, so that a difference can only come
    // from the way of drawing or decoding.
    std::vector<std::string> args = {"--headless", "--mute", "--home",           home,
                                     "--seed",     "5",      "--script",         home + "tap.jsonl",
                                     "--until",    "8.1",    "--screenshot-dir", dir};
    // 1.0 shows the main screen. The tap at 4 s brings the level screen at about 4.5 with a fade
    // of 1 s, so 4.6 and 5.2 fall within the fade; 7.3 and 8.0 come after the second tap. The run
    // ends at 8.1, just after the last shot.
    for (double t : {1.0, 4.6, 5.2, 7.3, 8.0}) {
      args.push_back("--screenshot-at");
      args.push_back(std::to_string(t));
    }
    args.insert(args.end(), ways[w].begin(), ways[w].end());
    ASSERT_EQ(run(args), 0);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
    // A directory is listed in no fixed order. Sorted by their padded names, the files are in time
    // order, so index i means the same moment in each way.
    std::sort(files.begin(), files.end());
    // Stops here if a shot is missing, because the comparison below indexes each way by the first
    // one's count.
    ASSERT_EQ(files.size(), 5u);
    std::vector<std::string> bytes;
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      // Whole files are compared byte for byte, so equality also needs the pictures to be encoded
      // the same way each time.
      bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    pictures.push_back(bytes);
  }
  for (size_t w = 1; w < ways.size(); ++w)
    for (size_t i = 0; i < pictures[0].size(); ++i)
      EXPECT_TRUE(pictures[w][i] == pictures[0][i]) << "way " << w << ", screenshot " << i;
}

TEST_F(StatsTest, TheMeasuringOptionsAreCheckedAndNamed) {
  // The edges of each option: --stats needs a file name, --replays a whole number from 1 up,
  // --decoder-threads accepts 0 but nothing negative, and --renderer takes only names it knows.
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
    // Checked without stopping, so one run reports each wrong case with its arguments and the
    // parser's message.
    EXPECT_EQ(o.has_value(), c.ok)
        << c.args[0] << (c.args.size() > 1 ? " " + c.args[1] : "") << ": " << error;
  }
  std::string error;
  // All the options at once, with values unlike those above, to show that each lands in its own
  // field and none disturbs another.
  const auto o = parseOptions({"--stats", "s.csv", "--replays", "7", "--renderer", "software",
                               "--decoder-threads", "3", "--unpaced", "--plain-drawing"},
                              &error);
  // Must hold before the fields are read through the optional.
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
