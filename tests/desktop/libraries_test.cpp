// SDL_mixer and SDL_image are opened by the runs that use them, not by every run: a muted
// headless run maps neither (nor what they bring: FluidSynth, GLib, libtiff, …), and a run with
// sound or a screenshot still plays and draws through them. The loader says what it maps when
// LD_DEBUG=files is set (glibc).
#include <SDL_image.h>
#include <stdlib.h>  // Required for: setenv, unsetenv

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/run_program.h"

namespace game::testing {
namespace {

using ProgramLibrariesTest = GameTest;

// Mapped at start (needed by the program) or later (dynamically loaded).
bool mapped(const ProgramRun& run, const std::string& library) {
  return run.errLinesWith("file=" + library + " [0];") > 0;
}

bool traceHasLog(const std::string& path, const std::string& line) {
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) {
    const auto e = nlohmann::json::parse(l);
    if (e["event"] == "log" && e["line"] == line) return true;
  }
  return false;
}

TEST_F(ProgramLibrariesTest, SdlMixerAndSdlImageAreOpenedOnlyByTheRunsThatUseThem) {
  const std::string mixer = "libSDL2_mixer-2.0.so.0", image = "libSDL2_image-2.0.so.0";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* audioDriver;  // null: muted
    bool mixerMapped, imageMapped;
  };
  const Case cases[] = {
      {"muted, drawing nothing",
       {"--mute", "--autoplay", "bhel", "--seed", "1"},
       nullptr,
       false,
       false},
      {"muted, one screenshot",
       {"--mute", "--until", "1", "--screenshot-at", "0.9", "--screenshot-dir", home},
       nullptr,
       false,
       true},
      {"with sound on SDL's dummy device", {"--until", "1"}, "dummy", true, false},
  };
  setenv("LD_DEBUG", "files", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.audioDriver) setenv("SDL_AUDIODRIVER", c.audioDriver, 1);
    std::vector<std::string> args = {"--headless", "--home", home, "--trace", home + "trace.jsonl"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = runCapturing(args, home);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(run.status, 0) << run.err;
    if (run.errLinesWith("file=libSDL2-2.0.so.0 [0];") == 0) {
      unsetenv("LD_DEBUG");
      GTEST_SKIP() << "this loader does not say what it maps (LD_DEBUG=files is glibc's)";
    }
    EXPECT_EQ(mapped(run, mixer), c.mixerMapped);
    EXPECT_EQ(mapped(run, image), c.imageMapped);
    // What was opened did its work: the mixer opened (and closed) the device...
    EXPECT_EQ(traceHasLog(home + "trace.jsonl", "audio closed"), c.mixerMapped);
  }
  unsetenv("LD_DEBUG");
  // ... and the screenshot holds the main screen's pictures, decoded and written by SDL_image.
  SDL_Surface* shot = IMG_Load((home + "screenshot-000.900.png").c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 1024);
  EXPECT_EQ(shot->h, 768);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
  ASSERT_NE(rgba, nullptr);
  int coloured = 0;
  const auto* px = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) {
      const uint8_t* p = px + y * rgba->pitch + x * 4;
      coloured += (p[0] | p[1] | p[2]) != 0;
    }
  EXPECT_GT(coloured, rgba->w * rgba->h / 2) << "the screenshot is mostly black";
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace game::testing
