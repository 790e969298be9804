#include "harness/autoplay.h"

#include <algorithm>  // Required for: std::max

#include "common/StepScene.h"
#include "common/dish_routes.h"
#include "harness/script.h"
#include "harness/trace.h"

namespace {
constexpr int kNoSuccessorFrames = 5 * 60;
}  // namespace

Stroke dragStroke(eng::Vec2 from, eng::Vec2 to, int steps) {
  Stroke s;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    s.points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  return s;
}

Stroke pathStroke(std::vector<eng::Vec2> points, int framesPerPoint) {
  Stroke s;
  s.points = std::move(points);
  s.framesPerPoint = framesPerPoint;
  return s;
}

Stroke tapStroke(eng::Vec2 at) {
  Stroke s;
  s.points = {at};
  return s;
}

Stroke sceneDone() {
  Stroke s;
  s.done = true;
  return s;
}

bool listening(eng::Node* layer) {
  auto* scene = dynamic_cast<StepScene*>(layer);
  return scene && scene->touchListener() && scene->touchListener()->isEnabled();
}

bool atRest(const eng::Node* n) { return n && n->numberOfRunningActions() == 0; }

eng::Vec2 inLayer(eng::Node* layer, eng::Node* node) {
  return layer->convertToNodeSpace(node->parent()->convertToWorldSpace(node->position()));
}

std::map<std::string, ScenePlayer>& scenePlayers() {
  static std::map<std::string, ScenePlayer> players;
  return players;
}

Autoplay::Autoplay(const std::string& dish, int replays) : replays_(std::max(1, replays)) {
  if (scenePlayers().empty()) registerScenePlayers();
  if (dish == "all") {
    for (const DishRoute& route : dishRoutes()) dishes_.push_back(route.name);
  } else {
    dishes_ = {dish};
  }
  dish_ = dishes_.front();
}

bool Autoplay::tapMenu(eng::Director& director, eng::Node* layer, Trace* trace) {
  eng::Node* menu = layer->findByName("menu");
  if (!menu || !listening(layer)) return false;
  const eng::Vec2 at = inLayer(layer, menu);
  injectEvent(director, {ScriptEvent::kDown, director.time(), at}, trace);
  injectEvent(director, {ScriptEvent::kUp, director.time(), at}, trace);
  return true;
}

void Autoplay::tick(eng::Director& director, Trace* trace) {
  eng::Scene* scene = director.runningScene();
  if (!scene) return;
  if (scene != lastScene_) {
    lastScene_ = scene;
    scenes_.push_back(scene->name());
    ++visits_[scene->name()];
    if (trace) trace->write("autoplay", {{"scene", scene->name()}});
    // Two eating views in a row: the replay served the dish again. Once it has been served
    // again as often as asked, the dish is done; the next one, if any, starts from the dish menu.
    eatingInARow_ = scene->name() == "EatingView" ? eatingInARow_ + 1 : 0;
    if (eatingInARow_) lastMealAt_ = director.time();
    if (eatingInARow_ == replays_ + 1) {
      eatingInARow_ = 0;
      served_.push_back(dish_);
      if (served_.size() == dishes_.size()) {
        finished_ = true;
      } else {
        dish_ = dishes_[served_.size()];
        visits_.clear();
        ++visits_[scene->name()];
        menuDue_ = true;
      }
    }
    stroke_.reset();
    settle_ = 30;
    doneFrames_ = 0;
  }
  if (finished_ || director.inTransition() || scene->children().empty()) return;
  eng::Node* layer = scene->children().front().get();
  if (menuDue_) {
    if (settle_ > 0) {
      --settle_;
    } else if (tapMenu(director, layer, trace)) {
      menuDue_ = false;
    }
    return;
  }

  if (stroke_) {
    if (wait_ > 0) {
      --wait_;
      return;
    }
    const auto& points = stroke_->points;
    ScriptEvent e{ScriptEvent::kMove, director.time(), {}};
    if (point_ + 1 < points.size()) {
      e.at = points[++point_];
      injectEvent(director, e, trace);
      wait_ = point_ + 1 < points.size() ? stroke_->framesPerPoint - 1 : stroke_->holdFrames;
      return;
    }
    e.kind = ScriptEvent::kUp;
    e.at = points.back();
    injectEvent(director, e, trace);
    settle_ = stroke_->pauseAfter;
    stroke_.reset();
    return;
  }
  if (settle_ > 0) {
    --settle_;
    return;
  }
  auto player = scenePlayers().find(scene->name());
  if (player == scenePlayers().end()) return;
  std::optional<Stroke> next = player->second({layer, dish_, visits_[scene->name()]});
  if (next && next->done) {
    // A finished screen fades out within a couple of seconds; one that is still here after
    // five has nowhere to go.
    if (++doneFrames_ >= kNoSuccessorFrames) {
      finished_ = true;
      endedAt_ = scene->name();
    }
    return;
  }
  doneFrames_ = 0;
  if (!next || next->points.empty()) return;
  stroke_ = std::move(next);
  point_ = 0;
  injectEvent(director, {ScriptEvent::kDown, director.time(), stroke_->points.front()}, trace);
  wait_ = stroke_->points.size() > 1 ? stroke_->framesPerPoint - 1 : stroke_->holdFrames;
}

void Autoplay::releaseTouch(eng::Director& director, Trace* trace) {
  if (!stroke_) return;
  injectEvent(director, {ScriptEvent::kUp, director.time(), stroke_->points[point_]}, trace);
  stroke_.reset();
}
