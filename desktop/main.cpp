// The desktop program: the game in a window (or headless), stepped at exactly 1/60 s a frame.
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/AppActivity.h"
#include "app/AppDelegate.h"
#include "app/VoiceLanguage.h"
#include "common/layout_check.h"
#include "desktop/activity.h"
#include "desktop/frame_pacer.h"
#include "desktop/layout_report.h"
#include "desktop/monkey.h"
#include "desktop/options.h"
#include "desktop/picture_sizes.h"
#include "desktop/run_loop.h"
#include "desktop/stats.h"
#include "desktop/trace.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl/open_url.h"
#include "engine/sdl/platform.h"
#include "engine/voices.h"

#ifdef __GLIBC__
#include <malloc.h>  // Required for: mallopt
#endif

namespace {
// The exit status of a monkey run for a dish that is not in the game (CTest counts it skipped).
constexpr int kNothingToPlay = 77;
}  // namespace

int main(int argc, char** argv) {
  const auto started = FrameStats::Clock::now();
#ifdef __GLIBC__
  // A scene's pictures are a few large blocks, freed as the next scene's arrive. The heap keeps
  // them for those (handing them back and faulting them in again cost 1 to 2.5 ms in a scene
  // change's frames), and a picture's pixels are never a mapping of their own, which would be
  // unmapped on the frame that frees it. The peak is the same: one scene's pictures and the next.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  std::string error;
  const auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!parsed) {
    if (!error.empty()) std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    std::fputs(usage(), error.empty() ? stdout : stderr);
    return error.empty() ? 0 : 2;
  }
  const Options& opts = *parsed;
  if (opts.version) {
    std::printf("chaatcart %s\n", CHAATCART_VERSION);
    return 0;
  }
  // Without a display SDL would open its window on a driver that shows nothing, and the game
  // would play on unseen.
  if (!opts.headless) {
    std::string why;
    if (!eng::sdl::hasDisplay(&why)) {
      std::fprintf(stderr,
                   "chaatcart: no display to open a window on (%s); --headless runs without one\n",
                   why.c_str());
      return 2;
    }
  }
  if (!opts.screenshotAt.empty() && !makeScreenshotFolder(opts.screenshotDir, &error)) {
    std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    return 2;
  }

  if (!opts.home.empty()) eng::setWritableDirectory(opts.home);
  // The pack travels with the program: installed, or in the build tree beside it.
  std::string assets = opts.assets;
  if (assets.empty()) {
    assets = eng::firstDirectory(eng::programDirectory(),
                                 {CHAATCART_INSTALLED_ASSETS, CHAATCART_BUILD_ASSETS});
    if (assets.empty()) {
      std::fprintf(stderr,
                   "chaatcart: no asset pack beside the program in %s; --assets DIR names one\n",
                   eng::programDirectory().c_str());
      return 2;
    }
  }
  std::string warning;
  if (!checkAssetFolder(assets, &error, &warning)) {
    std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    return 2;
  }
  eng::setAssetDirectory(assets);

  RunLoop run(opts);
  if (!run.loadScript(&error)) {
    std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    return 2;
  }

  if (opts.monkey && !opts.autoplay.empty() && !dishIsPlayable(opts.autoplay)) {
    std::printf("chaatcart: %s has no scene in the game yet; nothing for the monkey to play\n",
                opts.autoplay.c_str());
    return kNothingToPlay;
  }

  FrameStats stats(opts.stats, started);
  // The trace outlives the director: scenes that leave as the director goes still stop their
  // sounds through the tracing player (closed by then, it writes nothing).
  Trace trace(opts.trace);
  eng::Director director;
  if (opts.seed || opts.monkey) director.random().seed(opts.seed ? *opts.seed : *opts.monkey);
  trace.attach(director);
  LayoutReport layoutReport(opts.layoutReport);
  layoutReport.attach(director);
  stats.attach(director);
  if (!warning.empty()) eng::logWarning("%s", warning.c_str());
  eng::logDebug("assets from %s", eng::assetDirectory().c_str());
  // Before the player opens: it decodes the clips of this language ahead.
  applyVoiceLanguage(opts.language, director.store(), systemVoiceLanguage(std::getenv));
  eng::sdl::PlatformOptions popts;
  popts.width = opts.width;
  popts.height = opts.height;
  popts.headless = opts.headless;
  popts.mute = opts.mute;
  popts.icon = "chaatcart-icon.png";
  popts.renderer = opts.renderer;
  popts.decoderThreads = opts.decoderThreads;
  popts.plainDrawing = opts.plainDrawing;
  eng::sdl::Platform platform(popts);
  platform.attach(director);
  // A picture that cannot be used shows as a placeholder of the size the game expects.
  director.textures().setExpectedSizes(manifestPictureSizes());
  director.setAudio(std::make_unique<eng::SpokenAudio>(director.takeAudio(), eng::voices()));
  if (trace.isOpen())
    director.setAudio(std::make_unique<TracingAudio>(director.takeAudio(), trace));
  // A scene change leaves pictures no one shows any more: let them go.
  director.onSceneReleased = [&director] { director.textures().removeUnused(); };

  std::unique_ptr<Monkey> monkey;
  // The bot's run is checked for a layout the child could not see or reach, frame by frame.
  LayoutCheck botLayout;
  if (opts.monkey) {
    // An hour of play logs thousands of adverts and links: warnings and errors only.
    eng::setLogMinimum(eng::LogLevel::kWarning);
    MonkeySettings settings;
    settings.seed = *opts.monkey;
    settings.dish = opts.autoplay;
    settings.windowed = !opts.headless;
    settings.until = opts.until ? *opts.until : 0;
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
  // After the launch, which took the orientation from the window's own size.
  if (opts.fullscreen) platform.setFullscreen(true);

  // A phone reports its banner from the activity's own thread, some time after launch.
  std::thread banner;
  if (opts.banner)
    banner = std::thread([ratio = *opts.banner] { AppActivity::callScaleMyView(ratio); });

  FramePacer pacer;
  while (!director.hasEnded() && platform.pollEvents(director)) {
    stats.beginFrame(director);
    if (!run.beforeFrame(director, &trace)) break;
    if (monkey) monkey->beforeStep();
    // Headless, nobody looks at the window: a frame is drawn only when a screenshot wants it.
    if (opts.headless && !run.shotDue(director) && !(monkey && monkey->drawThisFrame())) {
      director.step(RunLoop::kFrame);
    } else {
      director.frame(RunLoop::kFrame);
    }
    run.takeScreenshots(director, &trace,
                        [&platform](const std::string& path) { return platform.screenshot(path); });
    stats.beforePresent();
    platform.present();
    stats.endFrame(director, platform.lastUploadMs());
    if (monkey && !monkey->afterStep()) break;
    if (run.bot()) botLayout.afterFrame(director);
    if (run.pastUntil(director)) break;
    // A window plays in real time; headless runs as fast as it can.
    if (!opts.headless && !opts.unpaced) std::this_thread::sleep_for(pacer.waitBeforeNextFrame());
  }
  if (monkey) monkey->finish();
  if (banner.joinable()) banner.join();
  // What the activity posted in the last frames (the banner of a short run) still lands.
  director.mainQueue().drain();
  director.store().flush();
  appShutdown();  // closes the audio
  trace.write("end");
  trace.close();
  layoutReport.close();
  stats.summary(stdout);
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
  for (const std::string& b : botLayout.breaks())
    std::fprintf(stderr, "chaatcart: layout: %s\n", b.c_str());
  const int status = run.finish();
  return status == 0 && !botLayout.breaks().empty() ? 1 : status;
}
