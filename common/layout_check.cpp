#include "common/layout_check.h"

#include <algorithm>  // Required for: std::max, std::min, std::find
#include <cstdio>
#include <map>

#include "common/StepScene.h"
#include "engine/event_dispatch.h"
#include "engine/radial_progress.h"
#include "engine/sprite.h"

using namespace eng;

namespace {

// What each screen hands touches to and what must stay in sight, by node name ("item*" is every
// name that starts "item"). The settings row of the step scenes is added to each of them.
struct Roles {
  const char* scene;
  std::vector<const char*> touchable;
  std::vector<const char*> keepShown;
  // Props that may stand cut by the edge at rest (the dish strip runs off both sides to show
  // that it scrolls).
  std::vector<const char*> mayStraddle = {};
};

const std::vector<Roles>& roles() {
  static const std::vector<Roles> table = {
      {"MainScreen", {"play", "moreApps", "share", "sound"}, {}},
      {"LevelScreen", {"home"}, {}, {"level*"}},
      {"BhelV1", {"knife", "chopped*"}, {"vegetable*", "plate", "board"}},
      {"BhelV2", {"item*", "plate", "spoon", "knobOff", "knobOn"}, {}},
      {"BhelV3", {"item*", "plate"}, {"pan"}},
      {"DabeliV1", {"unpeeled", "potato"}, {"plate", "board"}},
      {"DabeliV3", {"masher"}, {"potato", "plate"}},
      {"PuriMakingPart1", {"item*"}, {}},
      {"PuriMakingPart2", {"pin", "shaper"}, {"board", "sheet"}},
      {"PuriMakingPart3", {"item*", "plate", "puri*", "spoon", "bottle", "knobOff", "knobOn"}, {}},
      {"PuriMakingPart4", {"item*"}, {"bowl"}},
      {"PuriMakingPart6", {"spoon", "content*", "plate", "puri*"}, {"arrow"}},
      {"SamosaV2", {"item*"}, {"pan"}},
      {"SamosaV3",
       {"pin", "knife", "oil", "shaker", "workingHalf"},
       {"board", "sheet", "leftHalf", "rightHalf", "plate"}},
      {"SamosaV4", {"item*", "plate", "puri*", "spoon", "bottle", "knobOff", "knobOn"}, {}},
      {"SevPuriPart3", {"item*", "plate", "puri*", "spoon", "bottle", "knobOff", "knobOn"}, {}},
      {"SevPuriPart5", {"item*"}, {"plate", "puri*"}},
      {"EatingView", {"food"}, {"leftBowl", "rightBowl", "plate"}},
  };
  return table;
}

const char* const kSettingsRow[] = {"menu", "video", "camera", "replay"};

bool matches(const char* pattern, const std::string& name) {
  const std::string p = pattern;
  if (!p.empty() && p.back() == '*') return name.rfind(p.substr(0, p.size() - 1), 0) == 0;
  return name == p;
}

bool matchesAny(const std::vector<const char*>& patterns, const std::string& name) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const char* p) { return matches(p, name); });
}

const Roles* rolesOf(const std::string& scene) {
  for (const Roles& r : roles())
    if (scene == r.scene) return &r;
  return nullptr;
}

bool isProp(Node* n) {
  return !n->name().empty() && n->name() != "background" &&
         (dynamic_cast<Sprite*>(n) || dynamic_cast<RadialProgress*>(n));
}

struct Walk {
  Node* layer;
  const Roles* roles;
  bool stepScene;
  std::vector<LayoutProp>* out;
  int order = 0;

  // Goes through the tree in drawing order (children below zero, the node, the others), as the
  // renderer does, with the opacity that reaches each node and whether anything on the way runs.
  void visit(Node* n, uint8_t parentOpacity, bool moving) {
    if (!n->visible()) return;
    const auto shown = static_cast<uint8_t>(n->opacity() * parentOpacity / 255);
    const uint8_t forChildren = n->cascadeOpacity() ? shown : parentOpacity;
    moving = moving || n->numberOfRunningActions() > 0;
    const auto& children = n->children();
    size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i)
      visit(children[i].get(), forChildren, moving);
    if (n != layer && shown > 0 && n->scaleX() != 0 && n->scaleY() != 0 && isProp(n))
      add(n, moving);
    for (; i < children.size(); ++i) visit(children[i].get(), forChildren, moving);
  }

  void add(Node* n, bool moving) {
    LayoutProp p;
    p.name = n->name();
    const Size s = n->contentSize();
    const Affine toLayer = layer->worldToNodeTransform() * n->nodeToWorldTransform();
    p.box = toLayer.applyToRect({0, 0, s.width, s.height});
    const bool row = stepScene && std::any_of(std::begin(kSettingsRow), std::end(kSettingsRow),
                                              [&](const char* b) { return p.name == b; });
    p.touchable = row || (roles && matchesAny(roles->touchable, p.name));
    p.keepShown = p.touchable || (roles && matchesAny(roles->keepShown, p.name));
    p.atRest = !moving;
    p.drawOrder = order++;
    p.node = n;
    out->push_back(std::move(p));
  }
};

float area(const Rect& r) { return std::max(0.0f, r.size.width) * std::max(0.0f, r.size.height); }

float overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
  const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  return w > 0 && h > 0 ? w * h : 0;
}

bool inside(const Rect& r, const Rect& area) {
  constexpr float kSlack = 0.5f;  // rounding of the squeeze
  return r.minX() >= area.minX() - kSlack && r.maxX() <= area.maxX() + kSlack &&
         r.minY() >= area.minY() - kSlack && r.maxY() <= area.maxY() + kSlack;
}

// How far a box lies beyond the area (0 when it touches it).
float distanceOutside(const Rect& r, const Rect& area) {
  return std::max({area.minX() - r.maxX(), r.minX() - area.maxX(), area.minY() - r.maxY(),
                   r.minY() - area.maxY(), 0.0f});
}

// Which edges a box crosses: "the right edge", "the left and bottom edges".
std::string edgesCrossed(const Rect& r, const Rect& area) {
  std::vector<const char*> edges;
  if (r.minX() < area.minX() - 0.5f) edges.push_back("left");
  if (r.maxX() > area.maxX() + 0.5f) edges.push_back("right");
  if (r.minY() < area.minY() - 0.5f) edges.push_back("bottom");
  if (r.maxY() > area.maxY() + 0.5f) edges.push_back("top");
  std::string s = "the ";
  for (size_t i = 0; i < edges.size(); ++i) s += (i ? " and " : "") + std::string(edges[i]);
  return s + (edges.size() > 1 ? " edges" : " edge");
}

std::string boxText(const Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "[%.0f, %.0f, %.0f, %.0f]", r.minX(), r.minY(), r.maxX(),
                r.maxY());
  return text;
}

}  // namespace

Node* screenLayerOf(Scene* scene) {
  if (!scene || scene->children().empty()) return nullptr;
  return scene->children().front().get();
}

LayoutView describeLayout(Node* layer) {
  LayoutView v;
  if (!layer) return v;
  Node* scene = layer->parent() ? layer->parent() : layer;
  v.scene = scene->name();
  const Size design = Director::instance()->designSize();
  v.visible = layer->worldToNodeTransform().applyToRect({0, 0, design.width, design.height});
  auto* step = dynamic_cast<StepScene*>(layer);
  v.listening = step ? step->touchListener() && step->touchListener()->isEnabled()
                     : Director::instance()->events().isEnabled();
  Walk walk{layer, rolesOf(v.scene), step != nullptr, &v.props};
  walk.visit(layer, 255, false);
  if (step) {
    for (const auto& [name, box] : step->dropTargets()) v.targets.push_back({name, box});
  }
  return v;
}

std::vector<LayoutBreak> layoutBreaks(const LayoutView& v, bool touchDown) {
  std::vector<LayoutBreak> out;
  const Roles* roles = rolesOf(v.scene);
  auto report = [&](const std::string& prop, std::string what) {
    out.push_back({v.scene, prop, std::move(what)});
  };
  for (const LayoutTarget& t : v.targets) {
    if (!inside(t.box, v.visible))
      report(t.name, "drop target " + boxText(t.box) + " sticks out past " +
                         edgesCrossed(t.box, v.visible));
  }
  // Under a finger a carried prop is not at rest, whatever its actions say.
  const bool settled = !touchDown;
  for (const LayoutProp& p : v.props) {
    if (!(p.atRest || p.still) || !settled) continue;
    const float away = distanceOutside(p.box, v.visible);
    if (inside(p.box, v.visible)) continue;
    if (away >= kOffStage) continue;  // waiting off stage
    const bool straddles = away <= 0;
    if (straddles && roles && matchesAny(roles->mayStraddle, p.name)) continue;
    if (straddles) {
      report(p.name, "sticks out past " + edgesCrossed(p.box, v.visible) + " " + boxText(p.box));
    } else if (p.touchable && v.listening) {
      report(p.name, "is out of sight beyond " + edgesCrossed(p.box, v.visible) + " " +
                         boxText(p.box) + " while it can be touched");
    }
  }
  // Covering is judged while the scene waits for the child: what it shows then must be seen.
  if (!settled || !v.listening) return out;
  for (size_t i = 0; i < v.props.size(); ++i) {
    const LayoutProp& under = v.props[i];
    if (!under.keepShown || !under.atRest || !inside(under.box, v.visible)) continue;
    const float own = area(under.box);
    if (own <= 0) continue;
    for (size_t j = i + 1; j < v.props.size(); ++j) {
      const LayoutProp& over = v.props[j];
      // A prop the child picks up (a tool resting on the work, one puri on another) is moved
      // out of the way by the child; only what stays put can be in the way.
      if (!over.keepShown || over.touchable || !over.atRest || over.node->parent() == under.node ||
          under.node->parent() == over.node)
        continue;
      // Something smaller put on it (food on the thali, the dough on the board) is what the
      // child made, not in the way.
      const Vec2 middle{over.box.minX() + over.box.size.width / 2,
                        over.box.minY() + over.box.size.height / 2};
      if (under.box.containsPoint(middle) && area(over.box) <= own) continue;
      const float hidden = overlap(under.box, over.box) / own;
      if (hidden > kSmallPartHidden) {
        char share[32];
        std::snprintf(share, sizeof share, "%.0f%%", hidden * 100);
        report(under.name, "is " + std::string(share) + " hidden under " + over.name);
        break;
      }
    }
  }
  return out;
}

void LayoutCheck::afterFrame(Director& director) {
  // A fade moves everything at once; a paused game (in the background) holds props wherever
  // their slides had got to.
  if (director.inTransition() || director.isPaused()) {
    lastBoxes_.clear();
    return;
  }
  Node* layer = screenLayerOf(director.runningScene());
  if (!layer) return;
  ++checked_;
  LayoutView view = describeLayout(layer);
  // A prop that stands still counts as at rest, even while a delay in its actions runs (the
  // spoon holding up what it served for a moment).
  if (view.scene != lastScene_) lastBoxes_.clear();
  lastScene_ = view.scene;
  std::map<const eng::Node*, Rect> boxes;
  for (LayoutProp& p : view.props) {
    auto was = lastBoxes_.find(p.node);
    p.still = p.atRest || (was != lastBoxes_.end() && was->second == p.box);
    boxes[p.node] = p.box;
  }
  lastBoxes_ = std::move(boxes);
  for (const LayoutBreak& b : layoutBreaks(view, director.events().touchActive())) {
    const std::string key = b.scene + "/" + b.prop;
    if (std::find(seen_.begin(), seen_.end(), key) != seen_.end()) continue;
    seen_.push_back(key);
    breaks_.push_back("frame " + std::to_string(director.frameCount()) + ": " + b.scene + ": " +
                      b.prop + " " + b.what);
  }
}
