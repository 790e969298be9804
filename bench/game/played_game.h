// The game launched headless and muted in a home of its own, as the program launches it, with
// the bot to play it: what the benchmarks that play the dishes stand on.
#pragma once

#include <unistd.h>  // Required for: getpid

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/globals.h"
#include "desktop/picture_sizes.h"
#include "engine/director.h"
#include "engine/paths.h"
#include "engine/sdl/platform.h"
#include "harness/autoplay.h"

namespace bench {

struct PlayedGame {
  static constexpr double kFrame = 1.0 / 60;

  // `name` tells this benchmark's home apart from the others'; `seed` is the director's.
  PlayedGame(const std::string& name, uint64_t seed) {
    eng::setAssetDirectory(CHAATCART_BENCH_ASSETS);
    home = std::filesystem::temp_directory_path() /
           ("chaatcart-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    eng::setWritableDirectory(home.string() + "/");
    eng::sdl::PlatformOptions o;
    o.headless = true;
    o.mute = true;
    platform = std::make_unique<eng::sdl::Platform>(o);
    platform->attach(director);
    // As the program does: the pack's table of picture sizes.
    director.textures().setExpectedSizes(manifestPictureSizes());
    director.random().seed(seed);
    resetGlobals();
    appNativeInit();
    application()->applicationDidFinishLaunching();
  }
  ~PlayedGame() {
    appShutdown();
    platform.reset();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  PlayedGame(const PlayedGame&) = delete;
  PlayedGame& operator=(const PlayedGame&) = delete;

  // One frame of play, without drawing: the bot's touches, then the director's step.
  void frame() {
    bot.tick(director, nullptr);
    director.step(kFrame);
  }

  std::filesystem::path home;
  eng::Director director;
  std::unique_ptr<eng::sdl::Platform> platform;
  Autoplay bot{"all"};
};

}  // namespace bench
