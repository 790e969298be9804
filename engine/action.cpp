#include "engine/action.h"

#include <algorithm>  // Required for: std::max, std::min, std::remove_if
#include <cmath>      // Required for: std::fmod, std::floor

#include "engine/easing.h"
#include "engine/sprite.h"

namespace eng {

namespace {
// Float time adds up with rounding: 60 steps of 1/60 must count as a whole second.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

struct Node::ActionSlot {
  RefPtr<Node> target;
  std::vector<ActionPtr> actions;
};

// --- the stepping contract ----------------------------------------------------------------------

void Action::start(Node* target) {
  target_ = target;
  elapsed_ = 0;
  done_ = false;
}

double Action::step(double dt) {
  elapsed_ += dt;
  if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
    done_ = true;
    update(1.0);
    return std::max(0.0, elapsed_ - std::max(0.0, duration_));
  }
  update(elapsed_ / duration_);
  return 0;
}

// --- interval actions ---------------------------------------------------------------------------

void MoveBy::start(Node* target) {
  Action::start(target);
  start_ = previous_ = target->position();
}

void MoveBy::update(double t) {
  // Someone else moved the node since the last update: carry the path along.
  const Vec2 now = target_->position();
  start_ = start_ + (now - previous_);
  const Vec2 p = start_ + delta_ * static_cast<float>(t);
  target_->setPosition(p);
  previous_ = p;
}

void MoveTo::start(Node* target) {
  MoveBy::start(target);
  delta_ = end_ - target->position();
  origin_ = start_;
}

void MoveTo::update(double t) {
  MoveBy::update(t);
  if (t < 1) return;
  // The last step lands on the end point, shifted only by what others moved the node meanwhile.
  const Vec2 shift = start_ - origin_;
  const Vec2 p = end_ + shift;
  target_->setPosition(p);
  previous_ = p;
}

void ScaleTo::start(Node* target) {
  Action::start(target);
  startX_ = target->scaleX();
  startY_ = target->scaleY();
}

void ScaleTo::update(double t) {
  target_->setScale(static_cast<float>(startX_ + (endX_ - startX_) * t),
                    static_cast<float>(startY_ + (endY_ - startY_) * t));
}

void RotateTo::start(Node* target) {
  Action::start(target);
  start_ = std::fmod(target->rotation(), 360.0f);
  diff_ = end_ - start_;
  if (diff_ > 180) diff_ -= 360;
  if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(double t) { target_->setRotation(static_cast<float>(start_ + diff_ * t)); }

void RotateBy::start(Node* target) {
  Action::start(target);
  start_ = target->rotation();
}

void RotateBy::update(double t) { target_->setRotation(static_cast<float>(start_ + delta_ * t)); }

void FadeTo::start(Node* target) {
  Action::start(target);
  start_ = target->opacity();
}

void FadeTo::update(double t) {
  // Truncated like an 8-bit value: a fade from 254 to 255 stays at 254 until it ends (the
  // menus use that last step as a busy flag).
  // (A hair of slack keeps 0.49999.. of a frame's time from losing a whole step.)
  target_->setOpacity(static_cast<uint8_t>(start_ + (end_ - start_) * t + 1e-4));
}

void JumpBy::start(Node* target) {
  Action::start(target);
  start_ = previous_ = target->position();
}

void JumpBy::update(double t) {
  const double frac = std::fmod(t * jumps_, 1.0);
  double y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
  if (t >= 1.0) y = delta_.y;  // lands exactly
  const double x = delta_.x * t;
  const Vec2 now = target_->position();
  start_ = start_ + (now - previous_);
  const Vec2 p = start_ + Vec2{static_cast<float>(x), static_cast<float>(y)};
  target_->setPosition(p);
  previous_ = p;
}

void JumpTo::start(Node* target) {
  JumpBy::start(target);
  delta_ = end_ - target->position();
}

void Animate::start(Node* target) {
  Action::start(target);
  shown_ = -1;
}

void Animate::update(double t) {
  if (pictures_.empty()) return;
  const int n = static_cast<int>(pictures_.size());
  // Steps add up with rounding: a picture due at the end of this step shows on it, not one late.
  const int i = std::min(n - 1, static_cast<int>(std::floor(t * n + kTimeEpsilon)));
  if (i == shown_) return;
  shown_ = i;
  if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setPicture(pictures_[i]);
}

// --- instant actions ----------------------------------------------------------------------------

void CallFunc::update(double) {
  // Hold the function while it runs: it may stop this very action and drop the last reference.
  auto fn = fn_;
  if (fn) fn();
}

// --- composites ---------------------------------------------------------------------------------

Sequence::Sequence(std::vector<ActionPtr> actions) : Action(0), actions_(std::move(actions)) {
  for (const auto& a : actions_) duration_ += a->duration();
}

void Sequence::start(Node* target) {
  Action::start(target);
  current_ = 0;
  currentStarted_ = false;
}

double Sequence::step(double dt) {
  RefPtr<Action> self(this);  // a callback may stop the chain and release it
  while (current_ < actions_.size()) {
    Action* a = actions_[current_].get();
    if (!currentStarted_) {
      a->start(target_);
      currentStarted_ = true;
    }
    const double left = a->step(dt);
    if (stopped_) return 0;
    if (!a->isDone()) return 0;
    dt = left;
    ++current_;
    currentStarted_ = false;
  }
  done_ = true;
  return dt;
}

Spawn::Spawn(std::vector<ActionPtr> actions) : Action(0), actions_(std::move(actions)) {
  for (const auto& a : actions_) duration_ = std::max(duration_, a->duration());
}

void Spawn::start(Node* target) {
  Action::start(target);
  for (auto& a : actions_) a->start(target);
}

double Spawn::step(double dt) {
  RefPtr<Action> self(this);
  elapsed_ += dt;
  for (auto& a : actions_) {
    if (!a->isDone()) a->step(dt);
    if (stopped_) return 0;
  }
  for (auto& a : actions_)
    if (!a->isDone()) return 0;
  done_ = true;
  return std::max(0.0, elapsed_ - duration_);
}

void Repeat::start(Node* target) {
  Action::start(target);
  count_ = 0;
  inner_->start(target);
  if (times_ == 0) done_ = true;
}

double Repeat::step(double dt) {
  RefPtr<Action> self(this);
  if (done_) return dt;
  for (;;) {
    const double left = inner_->step(dt);
    if (stopped_ || !inner_->isDone()) return 0;
    if (++count_ >= times_) {
      done_ = true;
      return left;
    }
    inner_->start(target_);
    dt = left;
    if (inner_->duration() <= 0 && dt <= 0) return 0;  // zero-length repeats: one per step
  }
}

void RepeatForever::start(Node* target) {
  Action::start(target);
  inner_->start(target);
}

double RepeatForever::step(double dt) {
  RefPtr<Action> self(this);
  // Zero-length inner actions run once per step instead of looping without end.
  for (int guard = 0;; ++guard) {
    const double left = inner_->step(dt);
    if (stopped_ || !inner_->isDone()) return 0;
    inner_->start(target_);
    dt = left;
    if (dt <= 0 || inner_->duration() <= 0 || guard > 1000) return 0;
  }
}

void EaseElasticOut::start(Node* target) {
  Action::start(target);
  inner_->start(target);
}

void EaseElasticOut::update(double t) { inner_->update(easeElasticOut(t, period_)); }

// --- manager ------------------------------------------------------------------------------------

ActionManager::~ActionManager() {
  for (Node::ActionSlot* slot : slots_) {
    slot->target->actionSlot_ = nullptr;
    delete slot;
  }
}

void ActionManager::add(const ActionPtr& action, Node* target) {
  if (!action || !target) return;
  if (!target->actionSlot_) {
    target->actionSlot_ = new Node::ActionSlot{RefPtr<Node>(target), {}};
    slots_.push_back(target->actionSlot_);
  }
  action->stopped_ = false;
  action->addedOnStep_ = ticking_ ? step_ : 0;
  action->start(target);
  target->actionSlot_->actions.push_back(action);
}

void ActionManager::removeAll(Node* target) {
  Node::ActionSlot* slot = target->actionSlot_;
  if (!slot) return;
  for (auto& a : slot->actions) a->stopped_ = true;
  if (!ticking_) compact(slot);
}

void ActionManager::remove(Action* action, Node* target) {
  Node::ActionSlot* slot = target->actionSlot_;
  if (!slot) return;
  for (auto& a : slot->actions)
    if (a.get() == action) a->stopped_ = true;
  if (!ticking_) compact(slot);
}

int ActionManager::count(const Node* target) const {
  const Node::ActionSlot* slot = target->actionSlot_;
  if (!slot) return 0;
  int n = 0;
  for (const auto& a : slot->actions) n += !a->stopped_;
  return n;
}

// Drops finished actions of one node; frees the slot (and the node's hold) when none is left.
void ActionManager::compact(Node::ActionSlot* slot) {
  auto& list = slot->actions;
  list.erase(
      std::remove_if(list.begin(), list.end(), [](const ActionPtr& a) { return a->stopped_; }),
      list.end());
  if (!list.empty()) return;
  slots_.erase(std::find(slots_.begin(), slots_.end(), slot));
  RefPtr<Node> target = std::move(slot->target);
  target->actionSlot_ = nullptr;
  delete slot;
  // target's last reference may go here, after the slot is gone.
}

void ActionManager::run(double dt) {
  const size_t n = slots_.size();
  for (size_t i = 0; i < n; ++i) {
    Node::ActionSlot* slot = slots_[i];
    for (size_t k = 0; k < slot->actions.size(); ++k) {
      ActionPtr a = slot->actions[k];
      if (a->stopped_ || a->addedOnStep_ == step_) continue;
      a->step(dt);
      if (a->isDone()) a->stopped_ = true;
    }
  }
}

void ActionManager::endStep() {
  ticking_ = false;
  // Compact: finished and stopped actions leave, nodes without actions are let go.
  std::vector<Node::ActionSlot*> emptied;
  for (Node::ActionSlot* slot : slots_) {
    auto& list = slot->actions;
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const ActionPtr& a) { return a->stopped_; }),
        list.end());
    if (list.empty()) emptied.push_back(slot);
  }
  if (emptied.empty()) return;
  slots_.erase(std::remove_if(slots_.begin(), slots_.end(),
                              [](Node::ActionSlot* s) { return s->actions.empty(); }),
               slots_.end());
  for (Node::ActionSlot* slot : emptied) {
    RefPtr<Node> target = std::move(slot->target);
    target->actionSlot_ = nullptr;
    delete slot;
  }
}

}  // namespace eng
