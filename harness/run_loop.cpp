#include "harness/run_loop.h"

#include <algorithm>  // Required for: std::sort
#include <cstdio>

#include "engine/log.h"
#include "harness/trace.h"

std::string screenshotName(const std::string& dir, double t) {
  char name[64];
  std::snprintf(name, sizeof name, "/screenshot-%07.3f.png", t);
  return dir + name;
}

RunLoop::RunLoop(const Options& options) : options_(options), shots_(options.screenshotAt) {
  std::sort(shots_.begin(), shots_.end());
  // A monkey run hands over to a bot of its own; --autoplay only names its dish.
  if (!options.autoplay.empty() && !options.monkey) bot_.emplace(options.autoplay, options.replays);
}

bool RunLoop::loadScript(std::string* error) {
  return options_.script.empty() || script_.load(options_.script, error);
}

bool RunLoop::beforeFrame(eng::Director& director, Trace* trace) {
  script_.injectDue(director, trace);
  if (!bot_) return true;
  bot_->tick(director, trace);
  // The bot's run ends on the fresh eating view that the replay button served.
  if (bot_->finished() && !options_.until) return false;
  // A bot that got stuck must not run for ever; one that keeps serving its meals goes on.
  return options_.until || director.time() - bot_->lastMealAt() <= kAutoplayLimit;
}

bool RunLoop::shotDue(const eng::Director& director) const {
  return nextShot_ < shots_.size() && director.time() + kFrame + 1e-9 >= shots_[nextShot_];
}

void RunLoop::takeScreenshots(const eng::Director& director, Trace* trace,
                              const std::function<bool(const std::string&)>& save) {
  while (nextShot_ < shots_.size() && director.time() + 1e-9 >= shots_[nextShot_]) {
    const std::string path = screenshotName(options_.screenshotDir, shots_[nextShot_++]);
    if (save(path)) {
      if (trace) trace->write("screenshot", {{"file", path}});
    } else {
      eng::logWarning("could not save the screenshot %s", path.c_str());
    }
  }
}

bool RunLoop::pastUntil(const eng::Director& director) const {
  return options_.until && director.time() + 1e-9 >= *options_.until;
}

bool RunLoop::untilDue(const eng::Director& director) const {
  return options_.until && director.time() + kFrame + 1e-9 >= *options_.until;
}

int RunLoop::finish() const {
  if (bot_ && !bot_->endedAt().empty()) {
    std::printf("chaatcart: autoplay %s stopped at %s: its work was done and no next scene came\n",
                options_.autoplay.c_str(), bot_->endedAt().c_str());
  }
  // All four dishes are played to their replay button, or the run has failed.
  if (bot_ && options_.autoplay == "all" && bot_->served().size() < 4) {
    std::fprintf(stderr, "chaatcart: autoplay all served %zu of the four dishes\n",
                 bot_->served().size());
    return 1;
  }
  if (bot_ && !bot_->finished()) {
    std::string seen;
    for (const auto& name : bot_->scenesSeen()) seen += " " + name;
    std::fprintf(stderr, "chaatcart: autoplay did not reach the replay; scenes:%s\n", seen.c_str());
    return 1;
  }
  return 0;
}
