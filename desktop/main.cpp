// The desktop program: the game in a window (or headless), stepped at exactly 1/60 s a frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/AppActivity.h"
#include "app/AppDelegate.h"
#include "desktop/activity.h"
#include "desktop/autoplay.h"
#include "desktop/frame_pacer.h"
#include "desktop/monkey.h"
#include "desktop/options.h"
#include "desktop/picture_sizes.h"
#include "desktop/script.h"
#include "desktop/trace.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl/open_url.h"
#include "engine/sdl/platform.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kAutoplayLimit = 900;  // seconds of game time
// The exit status of a monkey run for a dish that is not in the game (CTest counts it skipped).
constexpr int kNothingToPlay = 77;

std::string screenshotName(const std::string& dir, double t) {
  char name[64];
  std::snprintf(name, sizeof name, "/screenshot-%07.3f.png", t);
  return dir + name;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!parsed) {
    if (!error.empty()) std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    std::fputs(usage(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  const Options& opts = *parsed;

  if (!opts.home.empty()) eng::setWritableDirectory(opts.home);
  const std::string assets = opts.assets.empty() ? CHAATCART_DEFAULT_ASSETS : opts.assets;
  std::string warning;
  if (!checkAssetFolder(assets, &error, &warning)) {
    std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    return 2;
  }
  if (!warning.empty()) eng::logWarning("%s", warning.c_str());
  eng::setAssetDirectory(assets);

  Script script;
  if (!opts.script.empty() && !script.load(opts.script, &error)) {
    std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    return 2;
  }

  if (opts.monkey && !opts.autoplay.empty() && !dishIsPlayable(opts.autoplay)) {
    std::printf("chaatcart: %s has no scene in the game yet; nothing for the monkey to play\n",
                opts.autoplay.c_str());
    return kNothingToPlay;
  }

  eng::Director director;
  if (opts.seed || opts.monkey) director.random().seed(opts.seed ? *opts.seed : *opts.monkey);
  Trace trace(opts.trace);
  trace.attach(director);

  eng::sdl::PlatformOptions popts;
  popts.width = opts.width;
  popts.height = opts.height;
  popts.headless = opts.headless;
  popts.mute = opts.mute;
  eng::sdl::Platform platform(popts);
  platform.attach(director);
  // A picture that cannot be used shows as a placeholder of the size the game expects.
  director.textures().setExpectedSizes(manifestPictureSizes());
  if (trace.isOpen())
    director.setAudio(std::make_unique<TracingAudio>(director.takeAudio(), trace));
  // A scene change leaves pictures no one shows any more: let them go.
  director.onSceneReleased = [&director] { director.textures().removeUnused(); };

  std::unique_ptr<Monkey> monkey;
  if (opts.monkey) {
    // An hour of play logs thousands of adverts and links: warnings and errors only.
    eng::setLogMinimum(eng::LogLevel::kWarning);
    MonkeySettings settings;
    settings.seed = *opts.monkey;
    settings.dish = opts.autoplay;
    settings.windowed = !opts.headless;
    monkey = std::make_unique<Monkey>(settings, director, &platform, &trace);
  }

  DesktopActivitySettings activity;
  activity.moreAppsUrl = opts.moreAppsUrl;
  activity.galleryDir = opts.gallery;
  activity.trace = &trace;
  activity.openUrl = eng::sdl::openURL;
  installDesktopActivity(activity);

  appNativeInit();
  platform.onBackground = [] { application()->applicationDidEnterBackground(); };
  platform.onForeground = [] { application()->applicationWillEnterForeground(); };
  application()->applicationDidFinishLaunching();

  // A phone reports its banner from the activity's own thread, some time after launch.
  std::thread banner;
  if (opts.banner)
    banner = std::thread([ratio = *opts.banner] { AppActivity::callScaleMyView(ratio); });

  std::optional<Autoplay> bot;
  if (!opts.autoplay.empty() && !monkey) bot.emplace(opts.autoplay);

  std::vector<double> shots = opts.screenshotAt;
  std::sort(shots.begin(), shots.end());
  size_t nextShot = 0;
  FramePacer pacer;
  while (!director.hasEnded() && platform.pollEvents(director)) {
    script.injectDue(director, &trace);
    if (monkey) monkey->beforeStep();
    if (bot) {
      bot->tick(director, &trace);
      // The bot's run ends on the fresh eating view that the replay button served.
      if (bot->finished() && !opts.until) break;
      // A bot that got stuck must not run for ever.
      if (!opts.until && director.time() > kAutoplayLimit) break;
    }
    // Headless, nobody looks at the window: a frame is drawn only when a screenshot wants it.
    const bool shotDue =
        nextShot < shots.size() && director.time() + kFrame + 1e-9 >= shots[nextShot];
    if (opts.headless && !shotDue && !(monkey && monkey->drawThisFrame())) {
      director.step(kFrame);
    } else {
      director.frame(kFrame);
    }
    while (nextShot < shots.size() && director.time() + 1e-9 >= shots[nextShot]) {
      const std::string path = screenshotName(opts.screenshotDir, shots[nextShot++]);
      if (platform.screenshot(path)) {
        trace.write("screenshot", {{"file", path}});
      } else {
        eng::logWarning("could not save the screenshot %s", path.c_str());
      }
    }
    platform.present();
    if (monkey && !monkey->afterStep()) break;
    if (opts.until && director.time() + 1e-9 >= *opts.until) break;
    // A window plays in real time; headless runs as fast as it can.
    if (!opts.headless) std::this_thread::sleep_for(pacer.waitBeforeNextFrame());
  }
  if (monkey) monkey->finish();
  if (banner.joinable()) banner.join();
  // What the activity posted in the last frames (the banner of a short run) still lands.
  director.mainQueue().drain();
  director.store().flush();
  trace.write("end");
  appShutdown();
  if (monkey) {
    std::fputs(monkey->report().c_str(), stdout);
    if (!monkey->failure().empty()) {
      std::fprintf(stderr, "chaatcart: monkey failed: %s\n", monkey->failure().c_str());
      return 1;
    }
    std::string missing;
    for (const auto& name : monkey->scenesNeverReached()) missing += " " + name;
    if (!missing.empty()) {
      std::fprintf(stderr, "chaatcart: monkey never reached:%s\n", missing.c_str());
      return 1;
    }
    return 0;
  }
  if (bot && !bot->endedAt().empty()) {
    std::printf("chaatcart: autoplay %s stopped at %s, whose next scene is not in the game yet\n",
                opts.autoplay.c_str(), bot->endedAt().c_str());
  }
  if (bot && !bot->finished()) {
    std::string seen;
    for (const auto& name : bot->scenesSeen()) seen += " " + name;
    std::fprintf(stderr, "chaatcart: autoplay did not reach the replay; scenes:%s\n", seen.c_str());
    return 1;
  }
  return 0;
}
