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
//
// NOTE: most steps of a running action only move its current interval on (a move half-way, a
// fade under way). The manager keeps, for each running action, the interval its next steps
// update (activeLeaf()), with a copy of its state for the kinds it knows, and steps that one
// directly while a step does not reach its end; only a step that crosses an end goes through
// step() and the composites. Either way the result is the same to the bit: the short way does
// exactly what step() would have done. An action object started again while it runs takes the
// long way for all its runs; one object inside two chains running at once is not supported (its
// state is one, as it always was).
//
// NOTE: a chain made only of sequences, repeats and the plain kinds (move, scale, turn, fade,
// jump, delay, place, show, hide: nothing that calls out or picks pictures) is copied, when it
// starts, into a compact chain the manager keeps in one array, and a step that crosses an end
// runs that copy instead of the objects: the same sums in the same order, without visiting the
// objects scattered over the heap. The objects' own state then stays as it was when the chain
// was copied (nothing reads it while it runs: starting an action rewinds it); it is written back
// if the same object is started again while it runs.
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
  // The interval whose update() the next steps call, as long as none of them reaches its end;
  // null when every step must go through step(). Interval actions return themselves, composites
  // the interval their running child has. A class that overrides step() keeps null.
  virtual Action* activeLeaf() { return nullptr; }

  // Set by the manager when the action is stopped; a composite checks it between children so
  // that a callback stopping its own node's actions ends the chain at once.
  bool stopped_ = false;
  uint64_t addedOnStep_ = 0;
  unsigned runs_ = 0;  // places in the manager's list (more than one: started again while running)

 protected:
  friend class ActionManager;  // steps an interval the short way (see the header's note)
  Node* target_ = nullptr;
  double duration_;
  double elapsed_ = 0;
  bool done_ = false;
};

using ActionPtr = RefPtr<Action>;

// An action that keeps Action::step: a timed interval, stepped the short way while it runs.
class IntervalAction : public Action {
 public:
  using Action::Action;
  Action* activeLeaf() override { return this; }
};

// [SECTION] Interval actions ---------------------------------------------------------------------

// Moves by a delta. Moves stack: a position set from outside while it runs shifts the path.
class MoveBy : public IntervalAction {
 public:
  MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
  friend class ActionManager;  // keeps a copy of the state for quiet steps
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
  friend class ActionManager;  // runs it inside a chain of its own
  static RefPtr<MoveTo> create(double d, Vec2 end) { return make<MoveTo>(d, end); }
  void start(Node* target) override;
  void update(double t) override;

 private:
  Vec2 end_, origin_;
};

class ScaleTo : public IntervalAction {
 public:
  ScaleTo(double d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
  friend class ActionManager;  // keeps a copy of the state for quiet steps
  static RefPtr<ScaleTo> create(double d, float s) { return make<ScaleTo>(d, s, s); }
  static RefPtr<ScaleTo> create(double d, float sx, float sy) { return make<ScaleTo>(d, sx, sy); }
  void start(Node* target) override;
  void update(double t) override;

 private:
  float endX_, endY_, startX_ = 0, startY_ = 0;
};

// Turns by the shorter way to an angle (the start is first brought into (-360, 360)).
class RotateTo : public IntervalAction {
 public:
  RotateTo(double d, float angle) : IntervalAction(d), end_(angle) {}
  friend class ActionManager;  // keeps a copy of the state for quiet steps
  static RefPtr<RotateTo> create(double d, float angle) { return make<RotateTo>(d, angle); }
  void start(Node* target) override;
  void update(double t) override;

 private:
  float end_, start_ = 0, diff_ = 0;
};

class RotateBy : public IntervalAction {
 public:
  RotateBy(double d, float delta) : IntervalAction(d), delta_(delta) {}
  friend class ActionManager;  // keeps a copy of the state for quiet steps
  static RefPtr<RotateBy> create(double d, float delta) { return make<RotateBy>(d, delta); }
  void start(Node* target) override;
  void update(double t) override;

 private:
  float delta_, start_ = 0;
};

// Fades from the opacity at start to a value; FadeIn goes to 255, FadeOut to 0.
class FadeTo : public IntervalAction {
 public:
  FadeTo(double d, uint8_t opacity) : IntervalAction(d), end_(opacity) {}
  friend class ActionManager;  // keeps a copy of the state for quiet steps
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
class JumpBy : public IntervalAction {
 public:
  JumpBy(double d, Vec2 delta, float height, int jumps)
      : IntervalAction(d), delta_(delta), height_(height), jumps_(jumps) {}
  friend class ActionManager;  // keeps a copy of the state for quiet steps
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
  friend class ActionManager;  // runs it inside a chain of its own
  static RefPtr<JumpTo> create(double d, Vec2 end, float height, int jumps) {
    return make<JumpTo>(d, end, height, jumps);
  }
  void start(Node* target) override;

 private:
  Vec2 end_;
};

class DelayTime : public IntervalAction {
 public:
  explicit DelayTime(double d) : IntervalAction(d) {}
  static RefPtr<DelayTime> create(double d) { return make<DelayTime>(d); }
};

// Shows the pictures one after another, `perFrame` seconds each; the sprite keeps the last one.
class Animate : public IntervalAction {
 public:
  Animate(std::vector<std::string> pictures, double perFrame)
      : IntervalAction(perFrame * static_cast<double>(pictures.size())),
        pictures_(std::move(pictures)) {}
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
  friend class ActionManager;  // runs it inside a chain of its own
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
  friend class ActionManager;  // runs it inside a chain of its own
  template <class... A>
  static RefPtr<Sequence> create(A&&... actions) {
    return make<Sequence>(std::vector<ActionPtr>{ActionPtr(std::forward<A>(actions))...});
  }
  void start(Node* target) override;
  double step(double dt) override;
  Action* activeLeaf() override;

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
  friend class ActionManager;  // runs it inside a chain of its own
  static RefPtr<Repeat> create(ActionPtr inner, unsigned times) {
    return make<Repeat>(std::move(inner), times);
  }
  void start(Node* target) override;
  double step(double dt) override;
  Action* activeLeaf() override { return done_ ? nullptr : inner_->activeLeaf(); }

 private:
  ActionPtr inner_;
  unsigned times_, count_ = 0;
};

// Runs an action again and again until stopped.
class RepeatForever : public Action {
 public:
  explicit RepeatForever(ActionPtr inner) : Action(0), inner_(std::move(inner)) {}
  friend class ActionManager;  // runs it inside a chain of its own
  static RefPtr<RepeatForever> create(ActionPtr inner) {
    return make<RepeatForever>(std::move(inner));
  }
  void start(Node* target) override;
  double step(double dt) override;
  Action* activeLeaf() override { return inner_->activeLeaf(); }

 private:
  ActionPtr inner_;
};

// Drives one timed action (move, scale, jump...) through the elastic-out curve.
class EaseElasticOut : public IntervalAction {
 public:
  EaseElasticOut(ActionPtr inner, double period)
      : IntervalAction(inner->duration()), inner_(std::move(inner)), period_(period) {}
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
//
// Running actions sit in one flat list, in the order they are stepped: by node (in the order
// the nodes first got one), then in the order they were started. A step that crosses no end of
// an interval touches only that list, the interval and its node; a step in which nothing ended
// or was stopped leaves the list as it is.
class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  void add(const ActionPtr& action, Node* target);
  void removeAll(Node* target);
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
  size_t targetCount() const { return slots_; }

 private:
  // Which interpolation a quiet step of the running interval is.
  enum class Shortcut : uint8_t {
    kNone,     // every step goes through the action's step()
    kVirtual,  // the interval's own update()
    kMove,     // MoveBy, MoveTo
    kScale,
    kTurn,  // RotateTo, RotateBy
    kFade,
    kJump,  // JumpBy, JumpTo
    kDelay,
  };
  // One action of a compact chain (see the header's note), in the order of a walk that visits
  // an action before its parts: a sequence's children follow it one after another.
  enum class Op : uint8_t {
    kSequence,
    kRepeat,
    kForever,
    kMoveBy,
    kMoveTo,
    kScale,
    kRotateTo,
    kRotateBy,
    kFade,
    kJumpBy,
    kJumpTo,
    kDelay,
    kPlace,
    kShow,
    kHide,
  };
  struct Link {  // 32 bytes: two to a cache line
    Op op;
    bool done = false;
    bool started = false;  // a sequence: its current child has started
    uint32_t size = 1;     // links in this action and its parts
    double duration = 0;
    union Params {
      Params() : group{} {}
      struct {
        uint32_t count;  // a sequence: its children; a repeat: its times
        uint32_t at;     // a sequence: its current child; a repeat: the runs done
        uint32_t child;  // a sequence: where its current child begins, from this link
      } group;
      Vec2 by;  // MoveBy
      struct {
        Vec2 end, origin;
      } to;  // MoveTo (the origin is where it started)
      struct {
        float x, y;
      } scale;
      float angle;  // RotateTo, RotateBy
      uint8_t opacity;
      struct {
        Vec2 by;  // JumpBy's delta, JumpTo's end
        float height;
        int jumps;
      } jump;
      Vec2 place;
    } p;
  };
  static_assert(sizeof(Link) == 32);
  static constexpr uint32_t kNoChain = UINT32_MAX;
  // What a quiet step needs, in two parts: what it reads (the interval's length and, for the
  // kinds the manager knows, the fixed part of a copy of its state), and what it writes on every
  // step (Live: the time so far, and where a move has got to). Kept in arrays of their own, the
  // first part's cache lines are only read, and need not go back to memory after each step.
  // Both are copied back before the interval's step() runs again.
  struct Quiet {
    Node* target = nullptr;
    double duration = 0;
    Shortcut shortcut = Shortcut::kNone;
    uint32_t chain = kNoChain;  // where the entry's compact chain begins in links_, if it has one
    union State {
      State() : move{} {}
      struct {
        Vec2 delta;
      } move;
      struct {
        Vec2 delta;
        float height;
        int jumps;
      } jump;
      struct {
        float startX, startY, endX, endY;
      } scale;
      struct {
        float start, by;
      } turn;
      struct {
        uint8_t start, end;
      } fade;
    } state;
  };
  struct Live {
    double elapsed = 0;
    Vec2 start, previous;  // moves and jumps
  };
  // The rest of a running action (the same index in running_ as in quiet_).
  struct Running {
    Action* root;  // the action as started (its slot owns it); null once let go between steps
    Action* leaf;  // the interval a quiet step updates (see Action::activeLeaf), or null
    Node::ActionSlot* slot;
    uint64_t addedOnStep;
    uint64_t slotOrder, order;  // the stepping order: the slot's, then the start's
    bool longWay;               // every step through step() (the action runs twice at once)
    bool compiled;              // the chain has been copied, or found to have a kind not known
  };
  // A link's start() and step(), on the quiet copy q for the interval under way.
  static void startLink(Link* link, Quiet& q, Live& l);
  static double stepLink(Link* link, double dt, Quiet& q, Live& l);
  static void updateLeaf(const Link& link, Quiet& q, Live& l, double t);
  void dropChain(Quiet& q);
  void compactLinks();

  // Takes the running interval of entry i into its quiet copy, or puts the copy back into it.
  void takeLeaf(size_t i);
  void putLeafBack(size_t i);
  // Copies entry i's chain into links_ if it is made of kinds the manager knows; false if not.
  bool compile(size_t i);
  bool compileAction(Action* a, bool root, std::vector<Action*>& seen);
  // Writes entry i's compact chain back into its objects (their state as the chain left it).
  void decompile(size_t i);
  void decompileAction(Action* a, const Link* link, Node* target);
  // Notes that an action of this node stopped or finished; outside a step it leaves at once.
  void ended(Node::ActionSlot* slot);
  // Outside a step: the node's stopped actions leave (the node too, if that was all).
  void compactSlot(Node::ActionSlot* slot);
  // Drops the node's stopped actions; true if none is left (the slot is then freed, or, with
  // freeNow false, left to the caller to free).
  bool releaseStopped(Node::ActionSlot* slot, bool freeNow = true);
  void freeSlot(Node::ActionSlot* slot);
  void sortIfNeeded();

  std::vector<Quiet> quiet_;
  std::vector<Live> live_;
  std::vector<Running> running_;
  std::vector<Link> links_;                 // every compact chain, one after another
  size_t deadLinks_ = 0;                    // links of chains that ended, until the next compaction
  std::vector<Node::ActionSlot*> touched_;  // slots with an action that ended during the step
  size_t slots_ = 0;
  size_t ended_ = 0;  // actions finished or stopped since the last compaction
  uint64_t nextSlotOrder_ = 0, nextOrder_ = 0;
  uint64_t step_ = 0;
  bool ticking_ = false;
  bool sorted_ = true;
  // An action was stopped during this step: the rest of the step checks each one it steps.
  // (Between steps, stopped actions leave the list, so a step starts with none.)
  bool stoppedDuringStep_ = false;
};

}  // namespace eng
