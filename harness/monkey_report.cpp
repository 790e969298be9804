// The monkey's report: the scenes it never reached, and its figures (simulated time, events by
// kind, handovers, frames per scene).
#include <algorithm>
#include <cstdio>

#include "harness/dishes.h"
#include "harness/monkey.h"

std::vector<std::string> Monkey::scenesNeverReached() const {
  std::vector<std::string> wanted = {"MainScreen", "LevelScreen"};
  for (const std::string& dish : dishesPlayed_)
    for (const std::string& s : builtScenesOf(dish))
      if (std::find(wanted.begin(), wanted.end(), s) == wanted.end()) wanted.push_back(s);
  std::vector<std::string> missing;
  for (const std::string& s : wanted)
    if (!framesPerScene_.count(s)) missing.push_back(s);
  return missing;
}

uint64_t Monkey::eventsThrown() const {
  uint64_t n = 0;
  for (const auto& [kind, count] : events_) n += count;
  return n;
}

std::string Monkey::report() const {
  std::string r;
  char line[256];
  std::string dishes;
  for (const std::string& d : dishesPlayed_) dishes += (dishes.empty() ? "" : ", ") + d;
  std::snprintf(line, sizeof line,
                "monkey: seed %llu, %.3f simulated hours (%llu frames), dishes: %s\n",
                static_cast<unsigned long long>(settings_.seed), director_.time() / 3600,
                static_cast<unsigned long long>(frames_), dishes.empty() ? "none" : dishes.c_str());
  r += line;
  std::snprintf(line, sizeof line, "monkey: %llu events thrown (%llu touch events):",
                static_cast<unsigned long long>(eventsThrown()),
                static_cast<unsigned long long>(touchEvents_));
  r += line;
  for (const auto& [kind, count] : events_) r += " " + kind + " " + std::to_string(count) + ",";
  if (r.back() == ',') r.pop_back();
  r += "\n";
  std::snprintf(line, sizeof line,
                "monkey: %d handovers to the bot: %d dishes played to the replay, %d ended at "
                "the last scene in the game; at most %d nodes alive\n",
                handovers_, botFinished_, botEndedEarly_, mostNodes_);
  r += line;
  if (!botStalls_.empty()) {
    r += "monkey: the bot found no way on (4 minutes on one screen) in:";
    for (const auto& [scene, count] : botStalls_)
      r += " " + scene + " " + std::to_string(count) + ",";
    r.pop_back();
    r += "\n";
  }
  r += "monkey: frames per scene:";
  for (const auto& [scene, count] : framesPerScene_)
    r += " " + scene + " " + std::to_string(count) + ",";
  if (r.back() == ',') r.pop_back();
  r += "\n";
  return r;
}
