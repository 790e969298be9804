#include "engine/scheduler.h"

#include <algorithm>  // Required for: std::remove_if

#include "engine/node.h"

namespace eng {

namespace {
// Delays arrive as floats (0.3f is a hair over 0.3): a few microseconds of slack keep a timer on
// the frame its decimal value names.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

void Scheduler::schedule(Callback fn, Node* owner, float interval, unsigned repeat, float delay,
                         const std::string& key) {
  unschedule(key, owner);
  auto t = std::make_unique<Timer>();
  t->fn = std::move(fn);
  t->owner = owner;
  t->key = key;
  t->interval = interval;
  t->delay = delay;
  t->repeat = repeat;
  t->useDelay = delay > 0;
  t->addedOnStep = ticking_ ? step_ : 0;
  if (owner) owner->hasTimers_ = true;
  timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const Node* owner) {
  for (auto& t : timers_)
    if (!t->dead && t->owner == owner && t->key == key) t->dead = true;
}

bool Scheduler::isScheduled(const std::string& key, const Node* owner) const {
  for (const auto& t : timers_)
    if (!t->dead && t->owner == owner && t->key == key) return true;
  return false;
}

void Scheduler::unscheduleAll(const Node* owner) {
  for (auto& t : timers_)
    if (t->owner == owner) t->dead = true;
  unscheduleUpdate(owner);
}

void Scheduler::scheduleUpdate(Node* owner) {
  for (const auto& u : updates_)
    if (!u.dead && u.owner == owner) return;
  owner->hasTimers_ = true;
  updates_.push_back({owner, false, ticking_ ? step_ : 0});
}

void Scheduler::unscheduleUpdate(const Node* owner) {
  for (auto& u : updates_)
    if (u.owner == owner) u.dead = true;
}

size_t Scheduler::timerCount() const {
  size_t n = 0;
  for (const auto& t : timers_) n += !t->dead;
  return n;
}

std::vector<const Node*> Scheduler::owners() const {
  std::vector<const Node*> nodes;
  for (const auto& t : timers_)
    if (!t->dead && t->owner) nodes.push_back(t->owner);
  for (const auto& u : updates_)
    if (!u.dead) nodes.push_back(u.owner);
  return nodes;
}

void Scheduler::run(double dt) {
  // Per-frame updates first, in the order they were asked for.
  for (size_t i = 0, n = updates_.size(); i < n; ++i) {
    if (updates_[i].dead || updates_[i].addedOnStep == step_) continue;
    RefPtr<Node> hold(updates_[i].owner);
    hold->update(static_cast<float>(dt));
  }
  for (size_t i = 0, n = timers_.size(); i < n; ++i) {
    Timer* t = timers_[i].get();
    if (t->dead || t->addedOnStep == step_) continue;
    RefPtr<Node> hold(t->owner);  // the callback may remove its own node
    t->elapsed += dt;
    auto fire = [&](double at) {
      ++t->fired;
      // Fired repeat + 1 times: done (before the call, so it may schedule the key again).
      if (t->repeat != kRepeatForever && t->fired > t->repeat) t->dead = true;
      Callback fn = t->fn;
      fn(static_cast<float>(at));
    };
    if (t->useDelay) {
      if (t->elapsed < t->delay - kTimeEpsilon) continue;
      t->elapsed -= t->delay;
      t->useDelay = false;
      fire(t->delay);
      continue;  // the first interval counts from here
    }
    if (t->interval <= 0) {
      fire(t->elapsed);
      t->elapsed = 0;
      continue;
    }
    // One call per step at most; leftover time carries into the next interval.
    if (t->elapsed >= t->interval - kTimeEpsilon) {
      t->elapsed -= t->interval;
      if (t->elapsed < 0) t->elapsed = 0;
      fire(t->interval);
    }
  }
}

void Scheduler::endStep() {
  ticking_ = false;
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }),
      timers_.end());
  updates_.erase(
      std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
      updates_.end());
}

}  // namespace eng
