// The desktop program: the game in a window (or headless), stepped at exactly 1/60 s a frame.
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/AppActivity.h"
#include "app/AppDelegate.h"
#include "desktop/activity.h"
#include "desktop/options.h"
#include "desktop/run_loop.h"
#include "desktop/trace.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl/open_url.h"
#include "engine/sdl/platform.h"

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

  RunLoop run(opts);
  if (!run.loadScript(&error)) {
    std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    return 2;
  }

  eng::Director director;
  if (opts.seed) director.random().seed(*opts.seed);
  Trace trace(opts.trace);
  trace.attach(director);
  // The pack travels with the program: installed, or in the build tree beside it.
  std::string assets = opts.assets;
  if (assets.empty()) {
    assets = eng::firstDirectory(eng::programDirectory(),
                                 {CHAATCART_INSTALLED_ASSETS, CHAATCART_BUILD_ASSETS});
    if (assets.empty())
      eng::logWarning("no asset pack beside the program in %s; --assets DIR names one",
                      eng::programDirectory().c_str());
  }
  eng::setAssetDirectory(assets);
  eng::logDebug("assets from %s", eng::assetDirectory().c_str());

  eng::sdl::PlatformOptions popts;
  popts.width = opts.width;
  popts.height = opts.height;
  popts.headless = opts.headless;
  popts.mute = opts.mute;
  popts.icon = "chaatcart-icon.png";
  eng::sdl::Platform platform(popts);
  platform.attach(director);
  if (trace.isOpen())
    director.setAudio(std::make_unique<TracingAudio>(director.takeAudio(), trace));
  // A scene change leaves pictures no one shows any more: let them go.
  director.onSceneReleased = [&director] { director.textures().removeUnused(); };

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
  // After the launch, which took the orientation from the window's own size.
  if (opts.fullscreen) platform.setFullscreen(true);

  // A phone reports its banner from the activity's own thread, some time after launch.
  std::thread banner;
  if (opts.banner)
    banner = std::thread([ratio = *opts.banner] { AppActivity::callScaleMyView(ratio); });

  auto nextFrameAt = std::chrono::steady_clock::now();
  while (!director.hasEnded() && platform.pollEvents(director)) {
    if (!run.beforeFrame(director, &trace)) break;
    // Headless, nobody looks at the window: a frame is drawn only when a screenshot wants it.
    if (opts.headless && !run.shotDue(director)) {
      director.step(RunLoop::kFrame);
    } else {
      director.frame(RunLoop::kFrame);
    }
    run.takeScreenshots(director, &trace,
                        [&platform](const std::string& path) { return platform.screenshot(path); });
    platform.present();
    if (run.pastUntil(director)) break;
    if (!opts.headless) {
      // A window plays in real time; headless runs as fast as it can.
      nextFrameAt += std::chrono::microseconds(16667);
      const auto now = std::chrono::steady_clock::now();
      if (nextFrameAt > now) {
        std::this_thread::sleep_until(nextFrameAt);
      } else {
        nextFrameAt = now;
      }
    }
  }
  if (banner.joinable()) banner.join();
  // What the activity posted in the last frames (the banner of a short run) still lands.
  director.mainQueue().drain();
  director.store().flush();
  appShutdown();  // closes the audio
  trace.write("end");
  return run.finish();
}
