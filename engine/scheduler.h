// Timers and per-frame updates, tied to nodes.
//
// - A timer is keyed by (node, key): scheduling the same key again replaces the earlier timer.
// - Time counts from the step after the call: a 2 s timer set before step 1 fires on step 120
//   at 60 steps per second. Leftover time carries into the next interval, so repeats do not drift.
// - Timers and updates added during a step start on the next one; removing during a step is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;

class Scheduler {
 public:
  using Callback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

  // Calls fn repeat + 1 times (or forever): first after delay (or after interval when delay is
  // 0), then every interval (0 = every step).
  void schedule(Callback fn, Node* owner, float interval, unsigned repeat, float delay,
                const std::string& key);
  void unschedule(const std::string& key, const Node* owner);
  bool isScheduled(const std::string& key, const Node* owner) const;
  void unscheduleAll(const Node* owner);
  // Calls owner->update(dt) every step, before the timers.
  void scheduleUpdate(Node* owner);
  void unscheduleUpdate(const Node* owner);

  void tick(double dt) {
    beginStep();
    run(dt);
    endStep();
  }
  // See ActionManager: the director brackets a whole engine step.
  void beginStep() {
    ++step_;
    ticking_ = true;
  }
  void run(double dt);
  void endStep();
  size_t timerCount() const;
  // The node of every live timer and update, for checks of the engine's health (no callback may
  // target a released node). The nodes are not to be used, only compared.
  std::vector<const Node*> owners() const;

 private:
  struct Timer {
    Callback fn;
    Node* owner;
    std::string key;
    double interval, delay, elapsed = 0;
    unsigned repeat, fired = 0;
    bool useDelay;
    bool dead = false;
    uint64_t addedOnStep;
  };
  struct Update {
    Node* owner;
    bool dead = false;
    uint64_t addedOnStep;
  };
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<Update> updates_;
  uint64_t step_ = 0;
  bool ticking_ = false;
};

}  // namespace eng
