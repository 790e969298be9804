#include "harness/script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/event_dispatch.h"
#include "engine/node.h"
#include "harness/trace.h"

namespace {

// The running screen's layer: the scene's first child, or the scene itself.
eng::Node* screenLayer(eng::Director& director) {
  eng::Scene* scene = director.runningScene();
  if (!scene) return nullptr;
  return scene->children().empty() ? scene : scene->children().front().get();
}

}  // namespace

void injectEvent(eng::Director& director, const ScriptEvent& e, Trace* trace) {
  if (e.kind == ScriptEvent::kBack) {
    if (trace) trace->write("key", {{"code", eng::kKeyBack}});
    director.keyReleased(eng::kKeyBack);
    return;
  }
  eng::Node* layer = screenLayer(director);
  if (!layer) return;
  static const char* phases[] = {"down", "move", "up"};
  if (trace) trace->write("touch", {{"phase", phases[e.kind]}, {"x", e.at.x}, {"y", e.at.y}});
  const eng::Vec2 window = director.layerToWindow(layer, e.at);
  switch (e.kind) {
    case ScriptEvent::kDown:
      director.touchBegan(window);
      break;
    case ScriptEvent::kMove:
      director.touchMoved(window);
      break;
    default:
      director.touchEnded(window);
      break;
  }
}

bool Script::load(const std::string& path, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    *error = "the script " + path + " is a folder, not a file";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read the script " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    *error = "cannot read the script " + path;
    return false;
  }
  return parse(text.str(), error);
}

bool Script::parse(const std::string& text, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  std::vector<ScriptEvent> parsed;
  while (std::getline(lines, line)) {
    ++number;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const auto j = nlohmann::json::parse(line, nullptr, false);
    auto bad = [&](const std::string& why) {
      *error = "script line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (j.is_discarded() || !j.is_object()) return bad("not a JSON object");
    if (!j.contains("t") || !j["t"].is_number() || !std::isfinite(j["t"].get<double>()) ||
        j["t"].get<double>() < 0 || j["t"].get<double>() > kLatestEventTime) {
      return bad("needs a time \"t\" from 0 to 10000000 seconds");
    }
    ScriptEvent e{ScriptEvent::kBack, j["t"].get<double>(), {}};
    if (j.contains("key")) {
      if (j["key"] != "back") return bad("the only key is \"back\"");
    } else if (j.contains("touch") && j["touch"].is_string()) {
      const std::string phase = j["touch"];
      if (phase == "down") {
        e.kind = ScriptEvent::kDown;
      } else if (phase == "move") {
        e.kind = ScriptEvent::kMove;
      } else if (phase == "up") {
        e.kind = ScriptEvent::kUp;
      } else {
        return bad("touch is down, move or up");
      }
      if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number()) {
        return bad("a touch needs numbers x and y");
      }
      // Read as doubles first: 1e39 is no float, and far points lose the prop a finger holds.
      const double x = j["x"].get<double>(), y = j["y"].get<double>();
      if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kFarthestPoint ||
          std::abs(y) > kFarthestPoint) {
        return bad("x and y must lie within 1000000 design units of the origin");
      }
      e.at = {static_cast<float>(x), static_cast<float>(y)};
    } else {
      return bad("neither a touch nor a key");
    }
    parsed.push_back(e);
  }
  // Events keep their file order among equal times.
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
  events_.insert(events_.end(), parsed.begin(), parsed.end());
  return true;
}

void Script::injectDue(eng::Director& director, Trace* trace) {
  while (!events_.empty() && events_.front().t <= director.time() + 1e-9) {
    const ScriptEvent e = events_.front();
    events_.pop_front();
    injectEvent(director, e, trace);
  }
}
