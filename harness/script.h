// Timed input for a run: touches and keys at game times, from JSON lines such as
//
//   {"t":2.5,"touch":"down","x":849,"y":250}
//   {"t":2.6,"touch":"move","x":700,"y":300}
//   {"t":2.7,"touch":"up","x":700,"y":300}
//   {"t":9,"key":"back"}
//
// Points are in the running screen layer's design units (as the scenes place their props).
// Blank lines and lines starting with '#' are skipped. Times run from 0 to kLatestEventTime and
// points lie within kFarthestPoint of the origin: a line outside them is refused.
#pragma once

#include <deque>
#include <string>

#include "engine/director.h"
#include "engine/geometry.h"

constexpr double kLatestEventTime = 1e7;  // seconds
constexpr double kFarthestPoint = 1e6;    // design units, on either axis

struct ScriptEvent {
  enum Kind { kDown, kMove, kUp, kBack } kind;
  double t = 0;
  eng::Vec2 at;
};

class Trace;

// Sends one event into the running scene (layer units → window pixels → director).
void injectEvent(eng::Director& director, const ScriptEvent& e, Trace* trace);

class Script {
 public:
  // False with *error naming the line when the file cannot be read or a line is not an event.
  bool load(const std::string& path, std::string* error);
  bool parse(const std::string& text, std::string* error);
  void add(const ScriptEvent& e) { events_.push_back(e); }
  // Sends every event whose time has come.
  void injectDue(eng::Director& director, Trace* trace);
  bool empty() const { return events_.empty(); }
  size_t size() const { return events_.size(); }
  // The events still to come, in time order.
  const std::deque<ScriptEvent>& events() const { return events_; }

 private:
  std::deque<ScriptEvent> events_;
};
