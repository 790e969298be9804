// The monkey's checks after every step: a scene with its layer, the step clock, the live nodes
// and how much a screen grows, listeners and timers of nodes that are gone, unique audio ids.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_set>

#include "engine/event_dispatch.h"
#include "harness/monkey.h"

namespace {

constexpr double kFrame = 1.0 / 60;
// Bounds of the node-count invariant.
constexpr int kMostLiveNodes = 5000;
constexpr int kMostGrowthPerVisit = 400;

// Every node of a tree, the root included.
void collect(eng::Node* n, std::unordered_set<const eng::Node*>& out) {
  out.insert(n);
  for (const auto& c : n->children()) collect(c.get(), out);
}

}  // namespace

// --- audio ids ----------------------------------------------------------------------------------

struct Monkey::AudioIds {
  std::set<unsigned> seen;
  std::string repeated;  // the first id handed out twice, said as the invariant
};

namespace {

// Passes every call on, and remembers every id the effect channel hands out.
class IdCheckingAudio : public eng::ForwardingAudio {
 public:
  IdCheckingAudio(std::unique_ptr<eng::Audio> inner, std::function<void(unsigned)> seen)
      : ForwardingAudio(std::move(inner)), seen_(std::move(seen)) {}
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override {
    const unsigned id = ForwardingAudio::playEffect(file, loop, pitch, pan, gain);
    seen_(id);
    return id;
  }

 private:
  std::function<void(unsigned)> seen_;
};

}  // namespace

void Monkey::checkAudioIds() {
  audioIds_ = std::make_shared<AudioIds>();
  auto ids = audioIds_;
  director_.setAudio(std::make_unique<IdCheckingAudio>(director_.takeAudio(), [ids](unsigned id) {
    if (id != 0 && !ids->seen.insert(id).second && ids->repeated.empty())
      ids->repeated = "audio id " + std::to_string(id) + " was handed out twice";
  }));
}

// --- invariants ---------------------------------------------------------------------------------

bool Monkey::fail(const std::string& invariant) {
  if (!failure_.empty()) return false;
  char where[160];
  eng::Scene* scene = director_.runningScene();
  std::snprintf(where, sizeof where, "seed %llu, frame %llu (t = %.3f s, in %s): ",
                static_cast<unsigned long long>(settings_.seed),
                static_cast<unsigned long long>(frames_), director_.time(),
                scene ? scene->name().c_str() : "no scene");
  failure_ = where + invariant;
  return false;
}

bool Monkey::afterStep() {
  startPendingThread();
  ++frames_;
  if (!director_.isPaused()) expectedTime_ += kFrame;
  if (eng::Scene* scene = director_.runningScene()) ++framesPerScene_[scene->name()];
  return checkInvariants();
}

bool Monkey::checkInvariants() {
  if (!failure_.empty()) return false;
  eng::Scene* scene = director_.runningScene();
  if (!scene) return fail("no scene is running");
  if (scene->children().empty()) return fail("the scene " + scene->name() + " has no layer");
  if (std::abs(director_.time() - expectedTime_) > 1e-6)
    return fail("the step clock drifted: game time " + std::to_string(director_.time()) +
                " s after steps worth " + std::to_string(expectedTime_) + " s");
  if (!audioIds_->repeated.empty()) return fail(audioIds_->repeated);

  std::unordered_set<const eng::Node*> live;
  collect(scene, live);
  const int running = static_cast<int>(live.size());
  if (eng::Scene* out = director_.outgoingScene()) collect(out, live);
  const int nodes = eng::Node::liveCount();
  mostNodes_ = std::max(mostNodes_, nodes);
  if (nodes > kMostLiveNodes)
    return fail(std::to_string(nodes) + " nodes alive, more than " +
                std::to_string(kMostLiveNodes));

  // A scene change is over when the scene is new without a fade, or its fade has just ended:
  // then every node alive must be one of the running tree.
  const bool changeOver = (scene != lastScene_ && !director_.inTransition()) ||
                          (lastInTransition_ && !director_.inTransition());
  if (scene != lastScene_) sceneSince_ = frames_;
  lastScene_ = scene;
  lastInTransition_ = director_.inTransition();
  if (changeOver) {
    if (nodes != running)
      return fail(std::to_string(nodes - running) + " nodes alive outside the running " +
                  scene->name() + " once the scene change was over");
    sceneBaseNodes_ = running;
  }
  if (!director_.inTransition() && sceneBaseNodes_ >= 0 &&
      running > sceneBaseNodes_ + kMostGrowthPerVisit)
    return fail(scene->name() + " grew from " + std::to_string(sceneBaseNodes_) + " to " +
                std::to_string(running) + " nodes while it ran");

  for (const eng::Node* n : director_.events().listenerNodes())
    if (!live.count(n)) return fail("a listener outlived its node");
  for (const eng::Node* n : director_.scheduler().owners())
    if (!live.count(n)) return fail("a timer or update targets a node that is not in the scene");
  layout_.afterFrame(director_);
  if (!layout_.breaks().empty()) return fail("layout: " + layout_.breaks().front());
  return true;
}
