// Ending the game from outside. The window's close button and the end of a desktop session (a
// SIGTERM, which SDL turns into the same quit request as the last window closing) both stop the
// loop; the game then ends as its back key ends it: the store flushed, the audio closed, status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>  // Required for: getpid

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/kv_store.h"
#include "support/process.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

TEST(ProgramQuitTest, AQuitRequestFlushesTheStoreClosesTheAudioAndExitsWithZero) {
  const fs::path home = fs::temp_directory_path() / ("chaatcart-quit-" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const fs::path trace = home / "trace.jsonl";
  // Sound on, on SDL's dummy device, so that there is an open mixer to close. The run would end
  // by itself only after an hour of game time.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Process game = Process::start({CHAATCART_PROGRAM, "--headless", "--home", home.string(),
                                 "--trace", trace.string(), "--banner", "0.5", "--until", "3600"});
  ASSERT_GT(game.pid, 0);
  // The launch asks the activity for an advert once the window, the audio and the scene are up.
  std::string output;
  ASSERT_TRUE(game.readUntil("requestNewInterstitial", &output)) << output;
  ASSERT_EQ(kill(game.pid, SIGTERM), 0);
  EXPECT_EQ(game.finish(&output), 0) << output;

  std::vector<nlohmann::json> events;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["event"], "end");
  EXPECT_LT(events.back()["t"].get<double>(), 3600) << "the run went on to its end";
  bool audioClosed = false;
  for (const auto& e : events)
    if (e["event"] == "log" && e["line"] == "audio closed") audioClosed = true;
  EXPECT_TRUE(audioClosed) << "no \"audio closed\" line in the trace";
  // The banner reported after launch reached the store file.
  eng::KvStore store((home / "UserDefault.kv").string());
  EXPECT_TRUE(store.getBool("isAdLoaded"));
  EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), 0.5f);
  fs::remove_all(home);
}

}  // namespace
}  // namespace game::testing
