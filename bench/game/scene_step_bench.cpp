// The engine's step per scene, as the bot plays all four dishes (headless, muted, seeded: every
// play is the same, frame for frame), beside the floor:
//
// BM_SceneStep/<screen>  counters, each the median over the plays of the same frame:
//                        change_us   the step of the frame the screen entered in (the screen's
//                                    set-up, made by the scene before it, and its entry), the
//                                    worst of its visits
//                        fade_end_us the step that ends the fade into it (the old scene let go),
//                                    the worst of its visits
//                        busiest_us  the worst step of every other frame it runs
//                        first_us    change_us in the process's first play (what is read once
//                                    per run, cold)
//                        floor_us    an empty scene's step, and the change to another empty
//                                    scene (floor_change_us), in the same process
// The iteration's time is the worst of change_us, fade_end_us and busiest_us: the screen's
// worst step.
//
// A step is what the --stats rows count in one: the touches the bot gives the frame (a touch
// that finishes a step makes the next screen there) and the director's step (timers, actions,
// the scene change).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>  // Required for: std::chrono::steady_clock (manual timing)
#include <map>
#include <string>
#include <vector>

#include "bench/game/played_game.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;
constexpr uint64_t kSeed = 1;  // the seed of the --stats runs these figures sit beside
constexpr int kPlays = 5;

double usSince(Clock::time_point t) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

// The game launched headless and muted, played by the bot.
struct Played : bench::PlayedGame {
  Played() : PlayedGame("steps", kSeed) {}
};

// What each frame of one play was.
enum class Kind { kChange, kFadeEnd, kOther };
struct FrameStep {
  std::string scene;
  Kind kind;
  double us;
};

std::vector<FrameStep> playOnce() {
  Played p;
  std::vector<FrameStep> frames;
  std::string last = p.director.runningScene() ? p.director.runningScene()->name() : "";
  while (!p.bot.finished() && frames.size() < 60 * 900) {
    const bool fading = p.director.inTransition();
    const auto t = Clock::now();
    p.bot.tick(p.director, nullptr);
    p.director.step(kFrame);
    const double us = usSince(t);
    const std::string scene = p.director.runningScene()->name();
    const Kind kind = scene != last                          ? Kind::kChange
                      : fading && !p.director.inTransition() ? Kind::kFadeEnd
                                                             : Kind::kOther;
    frames.push_back({scene, kind, us});
    last = scene;
  }
  return frames;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct SceneSteps {
  double change = 0, fadeEnd = 0, busiest = 0, first = 0;
};

// Every screen's steps, from kPlays plays of all four dishes; the plays are the same frame for
// frame, so each frame's step is the median of its kPlays times.
const std::map<std::string, SceneSteps>& stepsByScene() {
  static const std::map<std::string, SceneSteps> all = [] {
    std::vector<std::vector<FrameStep>> plays;
    for (int i = 0; i < kPlays; ++i) plays.push_back(playOnce());
    std::map<std::string, SceneSteps> by;
    const std::vector<FrameStep>& first = plays.front();
    for (size_t f = 0; f < first.size(); ++f) {
      std::vector<double> times;
      for (const auto& play : plays)
        if (f < play.size() && play[f].scene == first[f].scene) times.push_back(play[f].us);
      const double us = median(times);
      SceneSteps& s = by[first[f].scene];
      double& worst = first[f].kind == Kind::kChange    ? s.change
                      : first[f].kind == Kind::kFadeEnd ? s.fadeEnd
                                                        : s.busiest;
      worst = std::max(worst, us);
      if (first[f].kind == Kind::kChange) s.first = std::max(s.first, first[f].us);
    }
    return by;
  }();
  return all;
}

// The floor: an empty scene's step, and a change from one empty scene to another through a
// fade, in microseconds (median of many).
std::pair<double, double> floorSteps() {
  static const std::pair<double, double> floor = [] {
    eng::Director director;
    director.runWithScene(eng::Scene::create().get());
    std::vector<double> steps, changes;
    for (int i = 0; i < 2000; ++i) {
      auto t = Clock::now();
      director.step(kFrame);
      steps.push_back(usSince(t));
    }
    for (int i = 0; i < 200; ++i) {
      auto t = Clock::now();
      director.replaceScene(eng::Scene::create().get(), 1.0);
      director.step(kFrame);
      changes.push_back(usSince(t));
      for (int f = 0; f < 60; ++f) director.step(kFrame);
    }
    return std::pair{median(steps), median(changes)};
  }();
  return floor;
}

void BM_SceneStep(benchmark::State& state, const std::string& screen) {
  const auto& all = stepsByScene();
  const auto it = all.find(screen);
  if (it == all.end()) {
    state.SkipWithError("the bot's play never reached this screen");
    return;
  }
  const SceneSteps& s = it->second;
  for (auto _ : state) {
    state.SetIterationTime(std::max({s.change, s.fadeEnd, s.busiest}) / 1e6);
  }
  state.counters["change_us"] = s.change;
  state.counters["fade_end_us"] = s.fadeEnd;
  state.counters["busiest_us"] = s.busiest;
  state.counters["first_us"] = s.first;
  const auto [floor, floorChange] = floorSteps();
  state.counters["floor_us"] = floor;
  state.counters["floor_change_us"] = floorChange;
}

const bool kRegistered = [] {
  for (const char* s : {"MainScreen", "LevelScreen", "BhelV1", "BhelV2", "BhelV3", "DabeliV1",
                        "DabeliV3", "PuriMakingPart1", "PuriMakingPart2", "PuriMakingPart3",
                        "PuriMakingPart4", "PuriMakingPart6", "SamosaV2", "SamosaV3", "SamosaV4",
                        "SevPuriPart3", "SevPuriPart5", "EatingView"}) {
    benchmark::RegisterBenchmark(
        (std::string("BM_SceneStep/") + s).c_str(),
        [screen = std::string(s)](benchmark::State& st) { BM_SceneStep(st, screen); })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(1);
  }
  return true;
}();

}  // namespace
