// Every instruction is heard: over the bot's whole seeded run of all four dishes, in both
// orientations, no voice clip but praise is stopped in the frame it starts, and the prompts that
// open a step (the pani-puri serving, its sev, the meal) are heard for a while, each time.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/run_program.h"

namespace game::testing {
namespace {

struct Clip {
  std::string file, scene;
  double start = 0, stop = -1;  // game time; -1: never stopped (it played to its end)
};

// The clips of a trace in the order they started, with the scene running as each began.
std::vector<Clip> clipsOf(const std::string& path) {
  std::vector<Clip> clips;
  std::map<unsigned, size_t> byId;
  std::string scene;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto e = nlohmann::json::parse(line);
    if (e["event"] == "scene") scene = e["name"];
    if (e["event"] == "sound") {
      byId[e["id"].get<unsigned>()] = clips.size();
      clips.push_back({e["file"], scene, e["t"].get<double>()});
    }
    if (e["event"] == "stop" && e.contains("id")) {
      auto it = byId.find(e["id"].get<unsigned>());
      if (it != byId.end() && clips[it->second].stop < 0) clips[it->second].stop = e["t"];
    }
  }
  return clips;
}

bool isPraise(const Clip& c) { return c.file.rfind("Appreciation", 0) == 0; }

class PromptsHeardTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PromptsHeardTest, NoPromptOfTheBotsWholeRunIsStoppedInTheFrameItStarts) {
  const std::string orientation = GetParam();
  const std::string home = (std::filesystem::temp_directory_path() /
                            ("prompts-heard-" + orientation + "-" + std::to_string(::getpid())))
                               .string();
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  std::vector<std::string> args = {
      "--headless", "--mute", "--seed", "1",       "--autoplay",
      "all",        "--home", home,     "--trace", home + "/trace.jsonl"};
  if (orientation == "portrait") args.push_back("--portrait");
  const ProgramRun run = runCapturing(args, home);
  ASSERT_EQ(run.status, 0) << run.err;

  const std::vector<Clip> clips = clipsOf(home + "/trace.jsonl");
  ASSERT_GT(clips.size(), 500u);
  // Input is read between frames at the game time of the frame before: a stop at the very time
  // a clip started comes from that same frame (or a touch nobody could have heard it before).
  for (const Clip& c : clips) {
    if (isPraise(c)) continue;  // praise may give way at once to the next prompt
    EXPECT_NE(c.stop, c.start) << c.file << " in " << c.scene << " at " << c.start;
  }
  // The prompts once lost this way are heard each time, and for a while (or whole).
  const std::map<std::string, int> opening = {
      {"Fill The Puri Masala into Puri.mp3", 1},
      {"Add Some Sev To Puri.mp3", 2},  // pani-puri serving and sev-puri topping
      // each meal and its replay (the run ends as the last replay comes in)
      {"Tap On the Delicious Food For to eat.mp3", 7},
  };
  for (const auto& [file, times] : opening) {
    int heard = 0;
    for (const Clip& c : clips) {
      if (c.file != file) continue;
      ++heard;
      if (c.stop >= 0) {
        EXPECT_GE(c.stop - c.start, 0.3) << file << " in " << c.scene;
      }
    }
    EXPECT_EQ(heard, times) << file;
  }
  std::filesystem::remove_all(home);
}

INSTANTIATE_TEST_SUITE_P(Orientations, PromptsHeardTest, ::testing::Values("landscape", "portrait"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace game::testing
