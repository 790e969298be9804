// Timed actions and the manager that steps them.
//
// [SECTION] Action: the stepping contract
// [SECTION] Interval actions (move, scale, rotate, fade, jump, delay, frame animation)
// [SECTION] Instant actions (place, callback, show, hide)
// [SECTION] Composites (sequence, spawn, repeat, repeat forever, elastic-out)
// [SECTION] ActionManager
//
// How time flows: an action started on a node begins counting on the next engine step and gets
// that step's whole dt. step(dt) hands back the time it did not use once it is done, so a
// sequence passes leftover time to its next action and a chain ends exactly at the sum of its
// durations. Instant actions in a sequence fire at their time, within the step that reaches it.
// Actions are owned by the manager while they run; create them with the static create()s.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/ref.h"

namespace eng {

// [SECTION] Action: the stepping contract --------------------------------------------------------

class Action : public Ref {
 public:
  explicit Action(double duration) : duration_(duration) {}
  double duration() const { return duration_; }
  Node* target() const { return target_; }

  // Binds the action to a node and rewinds it (a repeat calls this again).
  virtual void start(Node* target);
  // Advances by dt seconds; returns the part of dt left over once the action is done.
  virtual double step(double dt);
  // Applies the state at normalised time t in [0, 1].
  virtual void update(double /*t*/) {}
  bool isDone() const { return done_; }

  // Set by the manager when the action is stopped; a composite checks it between children so
  // that a callback stopping its own node's actions ends the chain at once.
  bool stopped_ = false;
  uint64_t addedOnStep_ = 0;

 protected:
  Node* target_ = nullptr;
  double duration_;
  double elapsed_ = 0;
  bool done_ = false;
};

using ActionPtr = RefPtr<Action>;

// [SECTION] Interval actions ---------------------------------------------------------------------

// Moves by a delta. Moves stack: a position set from outside while it runs shifts the path.
class MoveBy : public Action {
 public:
  MoveBy(double d, Vec2 delta) : Action(d), delta_(delta) {}
  static RefPtr<MoveBy> create(double d, Vec2 delta) { return make<MoveBy>(d, delta); }
  void start(Node* target) override;
  void update(double t) override;

 protected:
  Vec2 delta_, start_, previous_;
};

// Moves to a point, ending exactly on it (however far it starts: from x = 1e20 the sum of start
// and delta would round to 0).
class MoveTo : public MoveBy {
 public:
  MoveTo(double d, Vec2 end) : MoveBy(d, {}), end_(end) {}
  static RefPtr<MoveTo> create(double d, Vec2 end) { return make<MoveTo>(d, end); }
  void start(Node* target) override;
  void update(double t) override;

 private:
  Vec2 end_, origin_;
};

class ScaleTo : public Action {
 public:
  ScaleTo(double d, float sx, float sy) : Action(d), endX_(sx), endY_(sy) {}
  static RefPtr<ScaleTo> create(double d, float s) { return make<ScaleTo>(d, s, s); }
  static RefPtr<ScaleTo> create(double d, float sx, float sy) { return make<ScaleTo>(d, sx, sy); }
  void start(Node* target) override;
  void update(double t) override;

 private:
  float endX_, endY_, startX_ = 0, startY_ = 0;
};

// Turns by the shorter way to an angle (the start is first brought into (-360, 360)).
class RotateTo : public Action {
 public:
  RotateTo(double d, float angle) : Action(d), end_(angle) {}
  static RefPtr<RotateTo> create(double d, float angle) { return make<RotateTo>(d, angle); }
  void start(Node* target) override;
  void update(double t) override;

 private:
  float end_, start_ = 0, diff_ = 0;
};

class RotateBy : public Action {
 public:
  RotateBy(double d, float delta) : Action(d), delta_(delta) {}
  static RefPtr<RotateBy> create(double d, float delta) { return make<RotateBy>(d, delta); }
  void start(Node* target) override;
  void update(double t) override;

 private:
  float delta_, start_ = 0;
};

// Fades from the opacity at start to a value; FadeIn goes to 255, FadeOut to 0.
class FadeTo : public Action {
 public:
  FadeTo(double d, uint8_t opacity) : Action(d), end_(opacity) {}
  static RefPtr<FadeTo> create(double d, uint8_t opacity) { return make<FadeTo>(d, opacity); }
  void start(Node* target) override;
  void update(double t) override;

 private:
  uint8_t end_, start_ = 0;
};
struct FadeIn {
  static RefPtr<FadeTo> create(double d) { return make<FadeTo>(d, 255); }
};
struct FadeOut {
  static RefPtr<FadeTo> create(double d) { return make<FadeTo>(d, 0); }
};

// Hops along a straight line: `jumps` arcs of the given height. Stacks like MoveBy.
class JumpBy : public Action {
 public:
  JumpBy(double d, Vec2 delta, float height, int jumps)
      : Action(d), delta_(delta), height_(height), jumps_(jumps) {}
  static RefPtr<JumpBy> create(double d, Vec2 delta, float height, int jumps) {
    return make<JumpBy>(d, delta, height, jumps);
  }
  void start(Node* target) override;
  void update(double t) override;

 protected:
  Vec2 delta_, start_, previous_;
  float height_;
  int jumps_;
};

class JumpTo : public JumpBy {
 public:
  JumpTo(double d, Vec2 end, float height, int jumps) : JumpBy(d, {}, height, jumps), end_(end) {}
  static RefPtr<JumpTo> create(double d, Vec2 end, float height, int jumps) {
    return make<JumpTo>(d, end, height, jumps);
  }
  void start(Node* target) override;

 private:
  Vec2 end_;
};

class DelayTime : public Action {
 public:
  explicit DelayTime(double d) : Action(d) {}
  static RefPtr<DelayTime> create(double d) { return make<DelayTime>(d); }
};

// Shows the pictures one after another, `perFrame` seconds each; the sprite keeps the last one.
class Animate : public Action {
 public:
  Animate(std::vector<std::string> pictures, double perFrame)
      : Action(perFrame * static_cast<double>(pictures.size())), pictures_(std::move(pictures)) {}
  static RefPtr<Animate> create(std::vector<std::string> pictures, double perFrame) {
    return make<Animate>(std::move(pictures), perFrame);
  }
  void start(Node* target) override;
  void update(double t) override;

 private:
  std::vector<std::string> pictures_;
  int shown_ = -1;
};

// [SECTION] Instant actions ----------------------------------------------------------------------

class Place : public Action {
 public:
  explicit Place(Vec2 p) : Action(0), pos_(p) {}
  static RefPtr<Place> create(Vec2 p) { return make<Place>(p); }
  void update(double) override { target_->setPosition(pos_); }

 private:
  Vec2 pos_;
};

class CallFunc : public Action {
 public:
  explicit CallFunc(std::function<void()> fn) : Action(0), fn_(std::move(fn)) {}
  static RefPtr<CallFunc> create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
  void update(double) override;

 private:
  std::function<void()> fn_;
};

class Show : public Action {
 public:
  Show() : Action(0) {}
  static RefPtr<Show> create() { return make<Show>(); }
  void update(double) override { target_->setVisible(true); }
};

class Hide : public Action {
 public:
  Hide() : Action(0) {}
  static RefPtr<Hide> create() { return make<Hide>(); }
  void update(double) override { target_->setVisible(false); }
};

// [SECTION] Composites ---------------------------------------------------------------------------

// Runs its actions one after another, each starting when the previous one ends.
class Sequence : public Action {
 public:
  explicit Sequence(std::vector<ActionPtr> actions);
  template <class... A>
  static RefPtr<Sequence> create(A&&... actions) {
    return make<Sequence>(std::vector<ActionPtr>{ActionPtr(std::forward<A>(actions))...});
  }
  void start(Node* target) override;
  double step(double dt) override;

 private:
  std::vector<ActionPtr> actions_;
  size_t current_ = 0;
  bool currentStarted_ = false;
};

// Runs its actions together; it ends with the longest.
class Spawn : public Action {
 public:
  explicit Spawn(std::vector<ActionPtr> actions);
  template <class... A>
  static RefPtr<Spawn> create(A&&... actions) {
    return make<Spawn>(std::vector<ActionPtr>{ActionPtr(std::forward<A>(actions))...});
  }
  void start(Node* target) override;
  double step(double dt) override;

 private:
  std::vector<ActionPtr> actions_;
};

// Runs an action `times` times.
class Repeat : public Action {
 public:
  Repeat(ActionPtr inner, unsigned times)
      : Action(inner->duration() * times), inner_(std::move(inner)), times_(times) {}
  static RefPtr<Repeat> create(ActionPtr inner, unsigned times) {
    return make<Repeat>(std::move(inner), times);
  }
  void start(Node* target) override;
  double step(double dt) override;

 private:
  ActionPtr inner_;
  unsigned times_, count_ = 0;
};

// Runs an action again and again until stopped.
class RepeatForever : public Action {
 public:
  explicit RepeatForever(ActionPtr inner) : Action(0), inner_(std::move(inner)) {}
  static RefPtr<RepeatForever> create(ActionPtr inner) {
    return make<RepeatForever>(std::move(inner));
  }
  void start(Node* target) override;
  double step(double dt) override;

 private:
  ActionPtr inner_;
};

// Drives one timed action (move, scale, jump...) through the elastic-out curve.
class EaseElasticOut : public Action {
 public:
  EaseElasticOut(ActionPtr inner, double period)
      : Action(inner->duration()), inner_(std::move(inner)), period_(period) {}
  static RefPtr<EaseElasticOut> create(ActionPtr inner, double period = 0.3) {
    return make<EaseElasticOut>(std::move(inner), period);
  }
  void start(Node* target) override;
  void update(double t) override;

 private:
  ActionPtr inner_;
  double period_;
};

// [SECTION] ActionManager ------------------------------------------------------------------------

// Owns running actions, per node, in the order the nodes first got one. A node keeps itself
// alive while it has running actions (removal from the tree stops them).
class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  void add(const ActionPtr& action, Node* target);
  void removeAll(Node* target);
  void remove(Action* action, Node* target);
  int count(const Node* target) const;
  // Steps every running action by dt. Changes made from inside (new actions, stops, removed
  // nodes) are safe; actions added during the step start on the next one.
  void tick(double dt) {
    beginStep();
    run(dt);
    endStep();
  }
  // The director brackets a whole engine step, so that actions started anywhere in it (timer
  // callbacks included) wait for the next step.
  void beginStep() {
    ++step_;
    ticking_ = true;
  }
  void run(double dt);
  void endStep();
  size_t targetCount() const { return slots_.size(); }

 private:
  void compact(Node::ActionSlot* slot);
  std::vector<Node::ActionSlot*> slots_;
  uint64_t step_ = 0;
  bool ticking_ = false;
};

}  // namespace eng
