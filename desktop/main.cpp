// The desktop program: the game in a window (or headless), stepped at exactly 1/60 s a frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>  // Required for: std::getenv
#include <memory>
#include <optional>
#include <thread>

#include "app/AppActivity.h"
#include "app/AppDelegate.h"
#include "app/VoiceLanguage.h"
#include "common/layout_check.h"
#include "desktop/activity.h"
#include "desktop/frame_pacer.h"
#include "desktop/launch_pictures.h"
#include "desktop/layout_report.h"
#include "desktop/picture_sizes.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sdl/held_memory.h"
#include "engine/sdl/open_url.h"
#include "engine/sdl/picture_decoder.h"
#include "engine/sdl/pixel_memory.h"
#include "engine/sdl/platform.h"
#include "engine/voices.h"
#include "harness/harness.h"
#include "harness/monkey.h"
#include "harness/options.h"
#include "harness/run_loop.h"
#include "harness/stats.h"
#include "harness/trace.h"

namespace {

// The exit status of a monkey run given a dish it cannot play, "all" (it plays one dish, or any at
// its handovers); CTest counts it skipped.
constexpr int kNothingToPlay = 77;

// What the pictures decoded between frames leave free before the next one is due: a step of
// rows (a fraction of a millisecond, longer on a core shared with another busy process) and the
// wake-up.
constexpr std::chrono::milliseconds kIdleMargin{5};

void tuneHeap() {
  // A scene's pictures are a few large blocks, freed as the next scene's arrive: each is a
  // mapping of its own (PixelMemory), the last few freed kept for the next pictures of about
  // their size, so that the common reuse faults nothing in, and the rest handed back after a
  // frame is shown. SDL's surfaces and textures are allocated there too. The small blocks stay
  // on the C heap with its own defaults: it hands back its top as it frees.
  eng::sdl::PixelMemory::routeSdlAllocations();
}

// The writable directory and the asset pack the options name (the pack travels with the program:
// installed, or in the build tree beside it). False, said on stderr, when there is no pack.
bool useFolders(const Options& opts, std::string* warning) {
  if (!opts.home.empty()) eng::setWritableDirectory(opts.home);
  std::string assets = opts.assets;
  if (assets.empty()) {
    assets = eng::firstDirectory(eng::programDirectory(),
                                 {CHAATCART_INSTALLED_ASSETS, CHAATCART_BUILD_ASSETS});
    if (assets.empty()) {
      std::fprintf(stderr,
                   "chaatcart: no asset pack beside the program in %s; --assets DIR names one\n",
                   eng::programDirectory().c_str());
      return false;
    }
  }
  std::string error;
  if (!checkAssetFolder(assets, &error, warning)) {
    std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    return false;
  }
  eng::setAssetDirectory(assets);
  return true;
}

// One run of the program, once its options, folders and script are known: set up, played frame
// by frame, ended with its exit status.
class DesktopRun {
 public:
  DesktopRun(const Options& opts, RunLoop& run, FrameStats::Clock::time_point started,
             std::shared_ptr<const eng::sdl::PicturesBeforeTheWindow> early)
      : opts_(opts),
        run_(run),
        stats_(opts.stats, started),
        trace_(opts.trace),
        early_(std::move(early)) {}
  void setUp(const std::string& warning);
  void play();
  int end();

 private:
  void startMonkey();
  int monkeyStatus() const;

  const Options& opts_;
  RunLoop& run_;
  FrameStats stats_;
  // The trace outlives the director: scenes that leave as the director goes still stop their
  // sounds through the tracing player (closed by then, it writes nothing).
  Trace trace_;
  eng::Director director_;
  std::optional<LayoutReport> layoutReport_;
  std::optional<eng::sdl::Platform> platform_;
  std::unique_ptr<Monkey> monkey_;
  // The bot's run is checked for a layout the child could not see or reach, frame by frame.
  LayoutCheck botLayout_;
  std::thread banner_;
  std::shared_ptr<const eng::sdl::PicturesBeforeTheWindow> early_;
};

void DesktopRun::setUp(const std::string& warning) {
  if (opts_.seed || opts_.monkey) director_.random().seed(opts_.seed ? *opts_.seed : *opts_.monkey);
  trace_.attach(director_);
  layoutReport_.emplace(opts_.layoutReport);
  layoutReport_->attach(director_);
  stats_.attach(director_, [this] {
    const eng::sdl::HeldMemory h = eng::sdl::heldMemory(director_);
    return FrameStats::Held{h.pictures, h.scaled, h.sounds,
                            eng::sdl::PixelMemory::process().idleBytes()};
  });
  if (!warning.empty()) eng::logWarning("%s", warning.c_str());
  eng::logDebug("assets from %s", eng::assetDirectory().c_str());
  // Before the player opens: it decodes the clips of this language ahead.
  applyVoiceLanguage(opts_.language, director_.store(), systemVoiceLanguage(std::getenv));
  eng::sdl::PlatformOptions popts;
  popts.width = opts_.width;
  popts.height = opts_.height;
  popts.headless = opts_.headless;
  popts.mute = opts_.mute;
  popts.icon = "chaatcart-icon.png";
  popts.renderer = opts_.renderer;
  popts.decoderThreads = opts_.decoderThreads;
  popts.plainDrawing = opts_.plainDrawing;
  popts.picturesBeforeTheWindow = early_;
  platform_.emplace(popts);
  platform_->attach(director_);
  // A picture that cannot be used shows as a placeholder of the size the game expects.
  director_.textures().setExpectedSizes(manifestPictureSizes());
  director_.setAudio(std::make_unique<eng::SpokenAudio>(director_.takeAudio(), eng::voices()));
  setUpGame(director_, trace_, platform_->onBackground, platform_->onForeground, [this] {
    if (opts_.monkey) startMonkey();
    DesktopActivitySettings activity;
    activity.moreAppsUrl = opts_.moreAppsUrl;
    activity.galleryDir = opts_.gallery;
    activity.trace = &trace_;
    activity.openUrl = eng::sdl::openURL;
    installDesktopActivity(activity);
  });
  // After the launch, which took the orientation from the window's own size.
  if (opts_.fullscreen) platform_->setFullscreen(true);
  // A phone reports its banner from the activity's own thread, some time after launch.
  if (opts_.banner)
    banner_ = std::thread([ratio = *opts_.banner] { AppActivity::callScaleMyView(ratio); });
}

void DesktopRun::startMonkey() {
  // An hour of play logs thousands of adverts and links: warnings and errors only.
  eng::setLogMinimum(eng::LogLevel::kWarning);
  MonkeySettings settings;
  settings.seed = *opts_.monkey;
  settings.dish = opts_.autoplay;
  settings.windowed = !opts_.headless;
  settings.until = opts_.until ? *opts_.until : 0;
  monkey_ = std::make_unique<Monkey>(settings, director_, &*platform_, &trace_);
}

void DesktopRun::play() {
  FramePacer pacer;
  while (!director_.hasEnded() && platform_->pollEvents(director_)) {
    stats_.beginFrame(director_);
    if (!run_.beforeFrame(director_, &trace_)) break;
    if (monkey_) monkey_->beforeStep();
    // Headless, nobody looks at the window: a frame is drawn only when a screenshot wants it.
    if (opts_.headless && !run_.shotDue(director_) && !(monkey_ && monkey_->drawThisFrame())) {
      director_.step(RunLoop::kFrame);
    } else {
      director_.frame(RunLoop::kFrame);
    }
    run_.takeScreenshots(director_, &trace_,
                         [this](const std::string& path) { return platform_->screenshot(path); });
    stats_.beforePresent();
    platform_->present();
    // The frame is shown: freed pictures' pages go back now, where it costs nothing seen.
    eng::sdl::PixelMemory::process().handBack();
    stats_.endFrame(director_, platform_->lastUploadMs());
    // What the launch showed, for the next launch to decode while its window opens.
    if (!opts_.headless && director_.frameCount() == 1) keepLaunchPictures(director_.textures());
    if (monkey_ && !monkey_->afterStep()) break;
    if (run_.bot()) botLayout_.afterFrame(director_);
    if (run_.pastUntil(director_)) break;
    // A window plays in real time; headless runs as fast as it can. The time before the next
    // frame decodes pictures asked for ahead, a few rows at a step, while a step and the wake-up
    // still fit before it is due.
    if (!opts_.headless && !opts_.unpaced) {
      const auto due = FramePacer::Clock::now() + pacer.waitBeforeNextFrame();
      platform_->decodeWhileIdle([due] { return FramePacer::Clock::now() + kIdleMargin < due; });
      std::this_thread::sleep_until(due);
    }
  }
}

int DesktopRun::end() {
  if (monkey_) monkey_->finish();
  if (banner_.joinable()) banner_.join();
  // What the activity posted in the last frames (the banner of a short run) still lands.
  director_.mainQueue().drain();
  director_.store().flush();
  // The program ends here: what would wait for another thread is left for the exit.
  platform_->leaveThreadsForTheExit();
  appShutdown();  // ends the audio
  trace_.write("end");
  trace_.close();
  layoutReport_->close();
  stats_.summary(stdout);
  if (monkey_) return monkeyStatus();
  for (const std::string& b : botLayout_.breaks())
    std::fprintf(stderr, "chaatcart: layout: %s\n", b.c_str());
  const int status = run_.finish();
  return status == 0 && !botLayout_.breaks().empty() ? 1 : status;
}

int DesktopRun::monkeyStatus() const {
  std::fputs(monkey_->report().c_str(), stdout);
  if (!monkey_->failure().empty()) {
    std::fprintf(stderr, "chaatcart: monkey failed: %s\n", monkey_->failure().c_str());
    return 1;
  }
  std::string missing;
  for (const auto& name : monkey_->scenesNeverReached()) missing += " " + name;
  if (!missing.empty()) {
    std::fprintf(stderr, "chaatcart: monkey never reached:%s\n", missing.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = FrameStats::Clock::now();
  tuneHeap();
  std::string error, warning;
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
  if (!useFolders(opts, &warning)) return 2;
  // The first frame's pictures (the last launch's) are decoded while SDL starts its video.
  std::shared_ptr<const eng::sdl::PicturesBeforeTheWindow> early;
  if (!opts.headless && opts.decoderThreads != 0) {
    if (const std::vector<std::string> paths = launchPicturePaths(); !paths.empty()) {
      eng::sdl::TextureFormats formats;
      formats.probeSoftware();
      early = std::make_shared<const eng::sdl::PicturesBeforeTheWindow>(paths, formats);
    }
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
  RunLoop run(opts);
  if (!run.loadScript(&error)) {
    std::fprintf(stderr, "chaatcart: %s\n", error.c_str());
    return 2;
  }
  if (opts.monkey && !opts.autoplay.empty() && !dishIsPlayable(opts.autoplay)) {
    std::printf("chaatcart: the monkey plays one dish or any, not %s; nothing for it to play\n",
                opts.autoplay.c_str());
    return kNothingToPlay;
  }
  DesktopRun game(opts, run, started, std::move(early));
  game.setUp(warning);
  game.play();
  return game.end();
}
