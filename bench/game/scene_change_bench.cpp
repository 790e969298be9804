// A scene change as the main thread pays for it: the set-up of each built screen and its first
// frame (drawn on the headless software renderer with the generated pack), three ways:
//
// BM_SceneChange/<screen>/cold   a fresh picture cache: every picture is decoded on the first
//                                frame, on the main thread (what every change cost before
//                                pictures were decoded ahead)
// BM_SceneChange/<screen>/ahead  a fresh picture cache, the pictures decoded on the decoder's
//                                threads meanwhile, as during the fade that brings a screen; the
//                                time of turning them into textures on the main thread (spread
//                                over the fade's frames in the game) is the counter upload_ms
// BM_SceneChange/<screen>/floor  the floor: the same change with every picture a texture already
//                                (the screen entered again)
//
// The time of each iteration is the set-up plus the first frame; counters setup_ms and frame_ms
// split it.
#include <benchmark/benchmark.h>
#include <unistd.h>  // Required for: getpid

#include <chrono>  // Required for: std::chrono::steady_clock (manual timing)
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/globals.h"
#include "eating/EatingView.h"
#include "engine/director.h"
#include "engine/paths.h"
#include "engine/sdl/picture_decoder.h"
#include "engine/sdl/platform.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "steps/BhelV1.h"
#include "steps/BhelV2.h"
#include "steps/BhelV3.h"
#include "steps/DabeliV1.h"
#include "steps/DabeliV3.h"
#include "steps/PuriMakingPart1.h"
#include "steps/PuriMakingPart2.h"
#include "steps/PuriMakingPart3.h"
#include "steps/PuriMakingPart4.h"
#include "steps/PuriMakingPart6.h"
#include "steps/SamosaV2.h"
#include "steps/SamosaV3.h"
#include "steps/SamosaV4.h"
#include "steps/SevPuriPart3.h"
#include "steps/SevPuriPart5.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

struct Screen {
  const char* name;
  std::function<eng::RefPtr<eng::Scene>()> make;
  int level;  // the dish it is played in
};

const std::vector<Screen>& screens() {
  static const std::vector<Screen> all = {
      {"MainScreen", MainScreen::createScene, 0},
      {"LevelScreen", LevelScreen::createScene, 0},
      {"BhelV1", BhelV1::createScene, 1},
      {"DabeliV1", DabeliV1::createScene, 1},
      {"BhelV2", BhelV2::createScene, 1},
      {"DabeliV3", DabeliV3::createScene, 1},
      {"BhelV3", BhelV3::createScene, 1},
      {"PuriMakingPart1", PuriMakingPart1::createScene, 2},
      {"PuriMakingPart2", PuriMakingPart2::createScene, 2},
      {"PuriMakingPart3", PuriMakingPart3::createScene, 2},
      {"PuriMakingPart4", PuriMakingPart4::createScene, 2},
      {"PuriMakingPart6", PuriMakingPart6::createScene, 2},
      {"SamosaV2", SamosaV2::createScene, 3},
      {"SamosaV3", SamosaV3::createScene, 3},
      {"SamosaV4", SamosaV4::createScene, 3},
      {"SevPuriPart3", SevPuriPart3::createScene, 4},
      {"SevPuriPart5", SevPuriPart5::createScene, 4},
      {"EatingView", EatingView::createScene, 1},
  };
  return all;
}

double msSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The game launched headless, muted, on the pack the build generated.
struct Game {
  explicit Game(int decoderThreads) {
    eng::setAssetDirectory(CHAATCART_BENCH_ASSETS);
    home = std::filesystem::temp_directory_path() /
           ("chaatcart-bench-home-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    eng::setWritableDirectory(home.string() + "/");
    eng::sdl::PlatformOptions o;
    o.headless = true;
    o.mute = true;
    o.decoderThreads = decoderThreads;
    platform = std::make_unique<eng::sdl::Platform>(o);
    platform->attach(director);
    resetGlobals();
    appNativeInit();
    application()->applicationDidFinishLaunching();
    director.frame(kFrame);
    platform->present();
  }
  ~Game() {
    appShutdown();
    platform.reset();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  }
  // Leaves the running screen for an empty one, and with it every picture nobody shows.
  void clear(bool freshCache) {
    director.replaceScene(eng::Scene::create().get());
    director.frame(kFrame);
    platform->present();
    director.textures().removeUnused();
    if (freshCache) platform->attach(director);
  }
  // The screen's set-up and first frame; returns their times.
  std::pair<double, double> change(const Screen& s, bool waitForDecoder, double* upload) {
    whichLevel = s.level;
    const auto t0 = Clock::now();
    eng::RefPtr<eng::Scene> scene = s.make();
    director.replaceScene(scene.get());
    director.step(kFrame);  // the change itself: the old scene goes, the new one enters
    const double setup = msSince(t0);
    if (waitForDecoder) {
      platform->waitForPictures();  // the fade's time, on other threads
      const auto t1 = Clock::now();
      platform->finishPictures();
      *upload += msSince(t1);
    }
    const auto t2 = Clock::now();
    director.frame(kFrame);
    platform->present();
    return {setup, msSince(t2)};
  }

  std::filesystem::path home;
  eng::Director director;
  std::unique_ptr<eng::sdl::Platform> platform;
};

enum class Way { kCold, kAhead, kFloor };

void BM_SceneChange(benchmark::State& state, const Screen* screen, Way way) {
  Game game(way == Way::kAhead ? eng::sdl::PictureDecoder::threadsForThisMachine() : 0);
  double setup = 0, frame = 0, upload = 0;
  // The floor: a second copy of the screen, never shown, holds every picture (the changes
  // would otherwise let them go); once drawn, they are textures from then on.
  eng::RefPtr<eng::Scene> holder;
  if (way == Way::kFloor) {
    whichLevel = screen->level;
    holder = screen->make();
    game.change(*screen, false, &upload);
  }
  for (auto _ : state) {
    game.clear(way != Way::kFloor);
    // Pictures decoded ahead: the decoder has the set-up's pictures while the fade runs.
    const auto [s, f] = game.change(*screen, way == Way::kAhead, &upload);
    setup += s, frame += f;
    state.SetIterationTime((s + f) / 1000);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["setup_ms"] = setup / n;
  state.counters["frame_ms"] = frame / n;
  if (way == Way::kAhead) state.counters["upload_ms"] = upload / n;
}

const bool kRegistered = [] {
  for (const Screen& s : screens()) {
    for (auto [way, label] : {std::pair{Way::kCold, "cold"}, std::pair{Way::kAhead, "ahead"},
                              std::pair{Way::kFloor, "floor"}}) {
      benchmark::RegisterBenchmark(
          (std::string("BM_SceneChange/") + s.name + "/" + label).c_str(),
          [screen = &s, way = way](benchmark::State& st) { BM_SceneChange(st, screen, way); })
          ->Unit(benchmark::kMillisecond)
          ->UseManualTime()
          ->MinTime(0.2);
    }
  }
  return true;
}();

}  // namespace
