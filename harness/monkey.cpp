// The monkey's driver: its random stream, the handovers between its own play and the bot's, and
// what happens before each step (gestures in monkey_gestures.cpp, the checks after each step in
// monkey_checks.cpp, the report in monkey_report.cpp).
#include "harness/monkey.h"

#include <cstdio>

#include "app/AppDelegate.h"
#include "harness/dishes.h"
#include "harness/trace.h"

namespace {

constexpr int kSecond = 60;  // frames
// A bot that stays this long on one screen is handed back to the monkey.
constexpr uint64_t kBotStall = 240 * kSecond;

}  // namespace

Monkey::Monkey(MonkeySettings settings, eng::Director& director, eng::sdl::Platform* platform,
               Trace* trace)
    : settings_(std::move(settings)),
      director_(director),
      platform_(platform),
      trace_(trace),
      random_(settings_.seed) {
  if (scenePlayers().empty()) registerScenePlayers();
  launchWindow_ = director.windowSize();
  checkAudioIds();
  // A first stretch of random play, short, so the bot soon leads into the dishes.
  modeEndsAt_ = static_cast<uint64_t>(uniform(5, 15) * kSecond);
  if (!settings_.dish.empty()) dishesPlayed_.insert(settings_.dish);
}

Monkey::~Monkey() { joinThread(); }

uint32_t Monkey::next(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(random_() % n); }

double Monkey::uniform(double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(random_() >> 11) / 9007199254740992.0);
}

bool Monkey::chance(double p) { return uniform(0, 1) < p; }

eng::Node* Monkey::layer() const {
  eng::Scene* scene = director_.runningScene();
  if (!scene) return nullptr;
  return scene->children().empty() ? scene : scene->children().front().get();
}

void Monkey::startBot() {
  endGesture();
  std::vector<std::string> playable;
  if (!settings_.dish.empty()) {
    playable.push_back(settings_.dish);
  } else {
    for (const std::string& d : dishNames())
      if (dishIsPlayable(d)) playable.push_back(d);
  }
  if (playable.empty()) return;
  botDish_ = playable[next(static_cast<uint32_t>(playable.size()))];
  dishesPlayed_.insert(botDish_);
  bot_ = std::make_unique<Autoplay>(botDish_);
  mode_ = Mode::kBot;
  sceneSince_ = frames_;  // the bot's time on this screen counts from now
  ++handovers_;
  ++botPhases_;
  // Mostly a while; every third time long enough to play the dish to its end.
  const double seconds = botPhases_ % 3 == 0 ? 1500 : uniform(20, 180);
  modeEndsAt_ = frames_ + static_cast<uint64_t>(seconds * kSecond);
  if (trace_ && trace_->isOpen())
    trace_->write("monkey", {{"handover", "bot"}, {"dish", botDish_}});
}

void Monkey::stopBot() {
  if (bot_) {
    if (bot_->finished()) {
      ++(bot_->endedAt().empty() ? botFinished_ : botEndedEarly_);
    }
    bot_->releaseTouch(director_, trace_);
  }
  bot_.reset();
  mode_ = Mode::kRandom;
  modeEndsAt_ = frames_ + static_cast<uint64_t>(uniform(30, 120) * kSecond);
  if (trace_ && trace_->isOpen()) trace_->write("monkey", {{"handover", "monkey"}});
}

void Monkey::beforeStep() {
  joinThread();
  if (background_ > 0) {
    if (--background_ == 0) {
      count("foreground");
      if (AppDelegate* app = application()) app->applicationWillEnterForeground();
    }
    return;  // nothing reaches a game in the background
  }
  if (mode_ == Mode::kBot) {
    // The bot stays on one screen: it found no way on from where the monkey left that screen.
    // The monkey plays on; a later handover starts afresh.
    const bool stalled = frames_ - sceneSince_ > kBotStall;
    if (stalled && director_.runningScene()) ++botStalls_[director_.runningScene()->name()];
    if ((bot_ && bot_->finished()) || frames_ >= modeEndsAt_ || stalled) {
      stopBot();
    } else {
      bot_->tick(director_, trace_);
      // Now and then the activity calls or the window changes while the bot plays.
      if (chance(1.0 / (20 * kSecond))) callbackFromAnotherThread();
      if (chance(1.0 / (40 * kSecond))) resize();
      return;
    }
  }
  if (frames_ >= modeEndsAt_) {
    startBot();
    if (mode_ == Mode::kBot) return;
    modeEndsAt_ = frames_ + 60 * kSecond;  // no dish to hand over to: play on
  }
  if (gesture_) {
    stepGesture();
  } else if (chance(1.0 / 4)) {
    startSomething();
  }
}

void Monkey::finish() {
  endGesture();
  if (bot_) bot_->releaseTouch(director_, trace_);
  joinThread();
  if (background_ > 0) {
    background_ = 0;
    if (AppDelegate* app = application()) app->applicationWillEnterForeground();
  }
  // A run that stops short has not played what it claims (a back key on the main screen quits
  // the game): it fails, and says so.
  if (settings_.until > 0 && director_.time() + 1e-9 < settings_.until) {
    char why[120];
    std::snprintf(why, sizeof why, "%s before the run's --until of %g s",
                  director_.hasEnded() ? "the game quit" : "the run was stopped", settings_.until);
    fail(why);
  }
}

bool Monkey::drawThisFrame() const { return frames_ % 600 == 599; }
