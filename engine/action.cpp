#include "engine/action.h"

#include <algorithm>  // Required for: std::adjacent_find, std::clamp, std::max, std::min, std::sort
#include <cmath>      // Required for: std::fmod, std::floor
#include <typeinfo>   // Required for: typeid

#include "engine/easing.h"
#include "engine/sprite.h"

namespace eng {

namespace {
// Float time adds up with rounding: 60 steps of 1/60 must count as a whole second.
constexpr double kTimeEpsilon = 1e-9;
// How many entries ahead of its turn a step fetches an entry's node.
constexpr size_t kAhead = 16;
}  // namespace

struct Node::ActionSlot {
  RefPtr<Node> target;
  std::vector<ActionPtr> actions;  // in the order started; stopped ones until the next compaction
  uint64_t order;                  // when the node got its first action (the stepping order)
  bool touched = false;            // in the manager's list of slots to compact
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

namespace {

// The interpolations, each on its action's own state: every update() calls these, and so do the
// manager's quiet steps on the copies they keep (which is why both come out the same).

void moveAlong(Node* n, Vec2 delta, Vec2& start, Vec2& previous, double t) {
  // Someone else moved the node since the last update: carry the path along.
  const Vec2 now = n->position();
  start = start + (now - previous);
  const Vec2 p = start + delta * static_cast<float>(t);
  n->setPosition(p);
  previous = p;
}

void scaleBetween(Node* n, float startX, float startY, float endX, float endY, double t) {
  n->setScale(static_cast<float>(startX + (endX - startX) * t),
              static_cast<float>(startY + (endY - startY) * t));
}

void turnBy(Node* n, float start, float by, double t) {
  n->setRotation(static_cast<float>(start + by * t));
}

void fadeBetween(Node* n, uint8_t start, uint8_t end, double t) {
  // Truncated like an 8-bit value: a fade from 254 to 255 stays at 254 until it ends (the
  // menus use that last step as a busy flag).
  // (A hair of slack keeps 0.49999.. of a frame's time from losing a whole step.) An easing that
  // overshoots (elastic) stops at 0 and 255.
  n->setOpacity(static_cast<uint8_t>(std::clamp(start + (end - start) * t + 1e-4, 0.0, 255.0)));
}

void jumpAlong(Node* n, Vec2 delta, float height, int jumps, Vec2& start, Vec2& previous,
               double t) {
  const double frac = std::fmod(t * jumps, 1.0);
  double y = height * 4 * frac * (1 - frac) + delta.y * t;
  if (t >= 1.0) y = delta.y;  // lands exactly
  const double x = delta.x * t;
  const Vec2 now = n->position();
  start = start + (now - previous);
  const Vec2 p = start + Vec2{static_cast<float>(x), static_cast<float>(y)};
  n->setPosition(p);
  previous = p;
}

}  // namespace

void MoveBy::start(Node* target) {
  Action::start(target);
  start_ = previous_ = target->position();
}

void MoveBy::update(double t) { moveAlong(target_, delta_, start_, previous_, t); }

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

void ScaleTo::update(double t) { scaleBetween(target_, startX_, startY_, endX_, endY_, t); }

void RotateTo::start(Node* target) {
  Action::start(target);
  start_ = std::fmod(target->rotation(), 360.0f);
  diff_ = end_ - start_;
  if (diff_ > 180) diff_ -= 360;
  if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(double t) { turnBy(target_, start_, diff_, t); }

void RotateBy::start(Node* target) {
  Action::start(target);
  start_ = target->rotation();
}

void RotateBy::update(double t) { turnBy(target_, start_, delta_, t); }

void FadeTo::start(Node* target) {
  Action::start(target);
  start_ = target->opacity();
}

void FadeTo::update(double t) { fadeBetween(target_, start_, end_, t); }

void JumpBy::start(Node* target) {
  Action::start(target);
  start_ = previous_ = target->position();
}

void JumpBy::update(double t) { jumpAlong(target_, delta_, height_, jumps_, start_, previous_, t); }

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

Action* Sequence::activeLeaf() {
  return current_ < actions_.size() && currentStarted_ ? actions_[current_]->activeLeaf() : nullptr;
}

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
  std::vector<Node::ActionSlot*> slots;
  for (const Running& r : running_)
    if (r.slot) slots.push_back(r.slot);
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  quiet_.clear();
  live_.clear();
  running_.clear();
  for (Node::ActionSlot* slot : slots) {
    slot->target->actionSlot_ = nullptr;
    delete slot;
  }
}

void ActionManager::takeLeaf(size_t i) {
  Quiet& q = quiet_[i];
  Live& l = live_[i];
  Action* leaf = running_[i].leaf;
  q.shortcut = Shortcut::kNone;
  if (!leaf) return;
  q.target = leaf->target_;
  l.elapsed = leaf->elapsed_;
  q.duration = leaf->duration_;
  const std::type_info& type = typeid(*leaf);
  if (type == typeid(MoveBy) || type == typeid(MoveTo)) {
    // (A move to a point differs from a move by only on the step that ends it.)
    const auto* m = static_cast<MoveBy*>(leaf);
    q.state.move = {m->delta_};
    l.start = m->start_;
    l.previous = m->previous_;
    q.shortcut = Shortcut::kMove;
  } else if (type == typeid(ScaleTo)) {
    const auto* m = static_cast<ScaleTo*>(leaf);
    q.state.scale = {m->startX_, m->startY_, m->endX_, m->endY_};
    q.shortcut = Shortcut::kScale;
  } else if (type == typeid(RotateTo)) {
    const auto* m = static_cast<RotateTo*>(leaf);
    q.state.turn = {m->start_, m->diff_};
    q.shortcut = Shortcut::kTurn;
  } else if (type == typeid(RotateBy)) {
    const auto* m = static_cast<RotateBy*>(leaf);
    q.state.turn = {m->start_, m->delta_};
    q.shortcut = Shortcut::kTurn;
  } else if (type == typeid(FadeTo)) {
    const auto* m = static_cast<FadeTo*>(leaf);
    q.state.fade = {m->start_, m->end_};
    q.shortcut = Shortcut::kFade;
  } else if (type == typeid(JumpBy) || type == typeid(JumpTo)) {
    const auto* m = static_cast<JumpBy*>(leaf);
    q.state.jump = {m->delta_, m->height_, m->jumps_};
    l.start = m->start_;
    l.previous = m->previous_;
    q.shortcut = Shortcut::kJump;
  } else if (type == typeid(DelayTime)) {
    q.shortcut = Shortcut::kDelay;
  } else {
    q.shortcut = Shortcut::kVirtual;
  }
}

void ActionManager::putLeafBack(size_t i) {
  if (quiet_[i].chain != kNoChain) {
    decompile(i);
    return;
  }
  const Quiet& q = quiet_[i];
  const Live& l = live_[i];
  Action* leaf = running_[i].leaf;
  if (q.shortcut == Shortcut::kNone || !leaf) return;
  leaf->elapsed_ = l.elapsed;
  // Only moves and jumps change their state on the way.
  if (q.shortcut == Shortcut::kMove) {
    auto* m = static_cast<MoveBy*>(leaf);
    m->start_ = l.start;
    m->previous_ = l.previous;
  } else if (q.shortcut == Shortcut::kJump) {
    auto* m = static_cast<JumpBy*>(leaf);
    m->start_ = l.start;
    m->previous_ = l.previous;
  }
}

// --- compact chains -----------------------------------------------------------------------------

bool ActionManager::compile(size_t i) {
  Running& r = running_[i];
  r.compiled = true;  // tried once: a chain with a kind not known stays with its objects
  Action* root = r.root;
  if (!root || root->stopped_ || r.longWay) return false;
  const size_t at = links_.size();
  std::vector<Action*> seen;
  bool ok = compileAction(root, true, seen);
  // One object twice in the chain would become two copies with two states: keep the objects.
  std::sort(seen.begin(), seen.end());
  if (ok && std::adjacent_find(seen.begin(), seen.end()) != seen.end()) ok = false;
  if (!ok) {
    links_.resize(at);
    return false;
  }
  // The interval under way (if any) gives its state to the quiet copy, as ever; an instant one
  // that has started and waits for its step has counted no time yet.
  r.leaf = root->activeLeaf();
  takeLeaf(i);
  r.leaf = nullptr;
  Quiet& q = quiet_[i];
  if (q.shortcut == Shortcut::kNone) live_[i].elapsed = q.duration = 0;
  q.target = root->target_;
  q.chain = static_cast<uint32_t>(at);
  return true;
}

bool ActionManager::compileAction(Action* a, bool root, std::vector<Action*>& seen) {
  seen.push_back(a);
  Link link;
  link.duration = a->duration_;
  link.done = a->done_;
  const std::type_info& type = typeid(*a);
  auto composite = [&](Op op) {
    // A part that was once stopped as an action of its own keeps that mark and would end its
    // chain's step early: such a chain keeps its objects.
    if (!root && a->stopped_) return false;
    link.op = op;
    links_.push_back(link);
    return true;
  };
  auto sizeFrom = [this](size_t me) {
    links_[me].size = static_cast<uint32_t>(links_.size() - me);
    return true;
  };
  const size_t me = links_.size();
  if (type == typeid(Sequence)) {
    auto* s = static_cast<Sequence*>(a);
    link.p.group.count = static_cast<uint32_t>(s->actions_.size());
    link.p.group.at = static_cast<uint32_t>(s->current_);
    link.started = s->currentStarted_;
    if (!composite(Op::kSequence)) return false;
    for (size_t k = 0; k < s->actions_.size(); ++k) {
      if (k == s->current_) links_[me].p.group.child = static_cast<uint32_t>(links_.size() - me);
      if (!compileAction(s->actions_[k].get(), false, seen)) return false;
    }
    if (s->current_ >= s->actions_.size())
      links_[me].p.group.child = static_cast<uint32_t>(links_.size() - me);
    return sizeFrom(me);
  }
  if (type == typeid(Repeat)) {
    auto* r = static_cast<Repeat*>(a);
    link.p.group.count = r->times_;
    link.p.group.at = r->count_;
    if (!composite(Op::kRepeat) || !compileAction(r->inner_.get(), false, seen)) return false;
    return sizeFrom(me);
  }
  if (type == typeid(RepeatForever)) {
    auto* r = static_cast<RepeatForever*>(a);
    if (!composite(Op::kForever) || !compileAction(r->inner_.get(), false, seen)) return false;
    return sizeFrom(me);
  }
  if (type == typeid(MoveBy)) {
    link.op = Op::kMoveBy;
    link.p.by = static_cast<MoveBy*>(a)->delta_;
  } else if (type == typeid(MoveTo)) {
    const auto* m = static_cast<MoveTo*>(a);
    link.op = Op::kMoveTo;
    link.p.to = {m->end_, m->origin_};
  } else if (type == typeid(ScaleTo)) {
    const auto* m = static_cast<ScaleTo*>(a);
    link.op = Op::kScale;
    link.p.scale = {m->endX_, m->endY_};
  } else if (type == typeid(RotateTo)) {
    link.op = Op::kRotateTo;
    link.p.angle = static_cast<RotateTo*>(a)->end_;
  } else if (type == typeid(RotateBy)) {
    link.op = Op::kRotateBy;
    link.p.angle = static_cast<RotateBy*>(a)->delta_;
  } else if (type == typeid(FadeTo)) {
    link.op = Op::kFade;
    link.p.opacity = static_cast<FadeTo*>(a)->end_;
  } else if (type == typeid(JumpBy)) {
    const auto* m = static_cast<JumpBy*>(a);
    link.op = Op::kJumpBy;
    link.p.jump = {m->delta_, m->height_, m->jumps_};
  } else if (type == typeid(JumpTo)) {
    const auto* m = static_cast<JumpTo*>(a);
    link.op = Op::kJumpTo;
    link.p.jump = {m->end_, m->height_, m->jumps_};
  } else if (type == typeid(DelayTime)) {
    link.op = Op::kDelay;
  } else if (type == typeid(Place)) {
    link.op = Op::kPlace;
    link.p.place = static_cast<Place*>(a)->pos_;
  } else if (type == typeid(Show)) {
    link.op = Op::kShow;
  } else if (type == typeid(Hide)) {
    link.op = Op::kHide;
  } else {
    return false;  // calls out, picks pictures or eases: it keeps its objects
  }
  links_.push_back(link);
  return true;
}

void ActionManager::decompile(size_t i) {
  Quiet& q = quiet_[i];
  Action* root = running_[i].root;
  if (root) {
    decompileAction(root, &links_[q.chain], q.target);
    // The interval under way takes its state back from the quiet copy, whole (it may have
    // started inside the chain, so none of it is on the object yet).
    Action* leaf = q.shortcut == Shortcut::kNone ? nullptr : root->activeLeaf();
    if (leaf) {
      const Live& l = live_[i];
      leaf->elapsed_ = l.elapsed;
      const std::type_info& type = typeid(*leaf);
      if (type == typeid(MoveBy) || type == typeid(MoveTo)) {
        auto* m = static_cast<MoveBy*>(leaf);
        m->delta_ = q.state.move.delta;
        m->start_ = l.start;
        m->previous_ = l.previous;
      } else if (type == typeid(ScaleTo)) {
        auto* m = static_cast<ScaleTo*>(leaf);
        m->startX_ = q.state.scale.startX;
        m->startY_ = q.state.scale.startY;
      } else if (type == typeid(RotateTo)) {
        auto* m = static_cast<RotateTo*>(leaf);
        m->start_ = q.state.turn.start;
        m->diff_ = q.state.turn.by;
      } else if (type == typeid(RotateBy)) {
        static_cast<RotateBy*>(leaf)->start_ = q.state.turn.start;
      } else if (type == typeid(FadeTo)) {
        static_cast<FadeTo*>(leaf)->start_ = q.state.fade.start;
      } else if (type == typeid(JumpBy) || type == typeid(JumpTo)) {
        auto* m = static_cast<JumpBy*>(leaf);
        m->delta_ = q.state.jump.delta;
        m->start_ = l.start;
        m->previous_ = l.previous;
      }
    }
  }
  dropChain(q);
}

void ActionManager::decompileAction(Action* a, const Link* link, Node* target) {
  a->target_ = target;
  a->done_ = link->done;
  switch (link->op) {
    case Op::kSequence: {
      auto* s = static_cast<Sequence*>(a);
      s->current_ = link->p.group.at;
      s->currentStarted_ = link->started;
      const Link* part = link + 1;
      for (auto& child : s->actions_) {
        decompileAction(child.get(), part, target);
        part += part->size;
      }
      break;
    }
    case Op::kRepeat:
      static_cast<Repeat*>(a)->count_ = link->p.group.at;
      decompileAction(static_cast<Repeat*>(a)->inner_.get(), link + 1, target);
      break;
    case Op::kForever:
      decompileAction(static_cast<RepeatForever*>(a)->inner_.get(), link + 1, target);
      break;
    case Op::kMoveTo:
      static_cast<MoveTo*>(a)->origin_ = link->p.to.origin;
      break;
    default:
      break;
  }
}

void ActionManager::dropChain(Quiet& q) {
  if (q.chain == kNoChain) return;
  deadLinks_ += links_[q.chain].size;
  q.chain = kNoChain;
}

void ActionManager::compactLinks() {
  // Chains that ended leave gaps; once the gaps are most of the array, the live chains close up.
  if (deadLinks_ < 1024 || deadLinks_ * 2 < links_.size()) return;
  std::vector<Link> kept;
  kept.reserve(links_.size() - deadLinks_);
  for (Quiet& q : quiet_) {
    if (q.chain == kNoChain) continue;
    const auto from = links_.begin() + static_cast<std::ptrdiff_t>(q.chain);
    const uint32_t at = static_cast<uint32_t>(kept.size());
    kept.insert(kept.end(), from, from + from->size);
    q.chain = at;
  }
  links_.swap(kept);
  deadLinks_ = 0;
}

// The links' start() and step(): each does what its action's own does, on the quiet copy for
// the interval under way.
void ActionManager::startLink(Link* link, Quiet& q, Live& l) {
  link->done = false;
  Node* n = q.target;
  switch (link->op) {
    case Op::kSequence:
      link->p.group.at = 0;
      link->p.group.child = 1;
      link->started = false;
      return;
    case Op::kRepeat:
      link->p.group.at = 0;
      startLink(link + 1, q, l);
      if (link->p.group.count == 0) {
        link->done = true;
        q.shortcut = Shortcut::kNone;  // its part started, but never runs
      }
      return;
    case Op::kForever:
      startLink(link + 1, q, l);
      return;
    default:
      break;
  }
  l.elapsed = 0;
  q.duration = link->duration;
  switch (link->op) {
    case Op::kMoveBy:
    case Op::kMoveTo: {
      const Vec2 at = n->position();
      Vec2 delta = link->p.by;
      if (link->op == Op::kMoveTo) {
        delta = link->p.to.end - n->position();
        link->p.to.origin = at;
      }
      q.state.move = {delta};
      l.start = l.previous = at;
      q.shortcut = Shortcut::kMove;
      break;
    }
    case Op::kScale:
      q.state.scale = {n->scaleX(), n->scaleY(), link->p.scale.x, link->p.scale.y};
      q.shortcut = Shortcut::kScale;
      break;
    case Op::kRotateTo: {
      const float start = std::fmod(n->rotation(), 360.0f);
      float diff = link->p.angle - start;
      if (diff > 180) diff -= 360;
      if (diff < -180) diff += 360;
      q.state.turn = {start, diff};
      q.shortcut = Shortcut::kTurn;
      break;
    }
    case Op::kRotateBy:
      q.state.turn = {n->rotation(), link->p.angle};
      q.shortcut = Shortcut::kTurn;
      break;
    case Op::kFade:
      q.state.fade = {n->opacity(), link->p.opacity};
      q.shortcut = Shortcut::kFade;
      break;
    case Op::kJumpBy:
    case Op::kJumpTo: {
      const Vec2 at = n->position();
      const Vec2 delta =
          link->op == Op::kJumpTo ? link->p.jump.by - n->position() : link->p.jump.by;
      q.state.jump = {delta, link->p.jump.height, link->p.jump.jumps};
      l.start = l.previous = at;
      q.shortcut = Shortcut::kJump;
      break;
    }
    case Op::kDelay:
      q.shortcut = Shortcut::kDelay;
      break;
    default:
      q.shortcut = Shortcut::kNone;  // an instant one: its one step comes at once
      break;
  }
}

void ActionManager::updateLeaf(const Link& link, Quiet& q, Live& l, double t) {
  Node* n = q.target;
  auto& st = q.state;
  switch (link.op) {
    case Op::kMoveBy:
      moveAlong(n, st.move.delta, l.start, l.previous, t);
      break;
    case Op::kMoveTo: {
      moveAlong(n, st.move.delta, l.start, l.previous, t);
      if (t < 1) break;
      const Vec2 shift = l.start - link.p.to.origin;
      const Vec2 p = link.p.to.end + shift;
      n->setPosition(p);
      l.previous = p;
      break;
    }
    case Op::kScale:
      scaleBetween(n, st.scale.startX, st.scale.startY, st.scale.endX, st.scale.endY, t);
      break;
    case Op::kRotateTo:
    case Op::kRotateBy:
      turnBy(n, st.turn.start, st.turn.by, t);
      break;
    case Op::kFade:
      fadeBetween(n, st.fade.start, st.fade.end, t);
      break;
    case Op::kJumpBy:
    case Op::kJumpTo:
      jumpAlong(n, st.jump.delta, st.jump.height, st.jump.jumps, l.start, l.previous, t);
      break;
    case Op::kPlace:
      n->setPosition(link.p.place);
      break;
    case Op::kShow:
      n->setVisible(true);
      break;
    case Op::kHide:
      n->setVisible(false);
      break;
    default:
      break;  // a delay changes nothing
  }
}

// Built with its starts and updates inside it: a crossing then runs as one piece of code, with
// no calls between a link and its parts but its own (a little quicker when the sprites cross
// at different times, each crossing on its own).
[[gnu::flatten]] double ActionManager::stepLink(Link* link, double dt, Quiet& q, Live& l) {
  switch (link->op) {
    case Op::kSequence:
      while (link->p.group.at < link->p.group.count) {
        Link* part = link + link->p.group.child;
        if (!link->started) {
          startLink(part, q, l);
          link->started = true;
        }
        const double left = stepLink(part, dt, q, l);
        if (!part->done) return 0;
        dt = left;
        ++link->p.group.at;
        link->p.group.child += part->size;
        link->started = false;
      }
      link->done = true;
      return dt;
    case Op::kRepeat: {
      if (link->done) return dt;
      Link* inner = link + 1;
      for (;;) {
        const double left = stepLink(inner, dt, q, l);
        if (!inner->done) return 0;
        if (++link->p.group.at >= link->p.group.count) {
          link->done = true;
          return left;
        }
        startLink(inner, q, l);
        dt = left;
        if (inner->duration <= 0 && dt <= 0) return 0;
      }
    }
    case Op::kForever: {
      Link* inner = link + 1;
      for (int guard = 0;; ++guard) {
        const double left = stepLink(inner, dt, q, l);
        if (!inner->done) return 0;
        startLink(inner, q, l);
        dt = left;
        if (dt <= 0 || inner->duration <= 0 || guard > 1000) return 0;
      }
    }
    default:
      break;
  }
  // Action::step.
  l.elapsed += dt;
  if (link->duration <= 0 || l.elapsed >= link->duration - kTimeEpsilon) {
    link->done = true;
    updateLeaf(*link, q, l, 1.0);
    q.shortcut = Shortcut::kNone;
    return std::max(0.0, l.elapsed - std::max(0.0, link->duration));
  }
  updateLeaf(*link, q, l, l.elapsed / link->duration);
  return 0;
}

void ActionManager::add(const ActionPtr& action, Node* target) {
  if (!action || !target) return;
  // One action object started again while it runs must see every step on its own state: each
  // of its runs takes the long way from now on (its state put back before it starts again).
  const bool twice = action->runs_++ > 0;
  if (twice)
    for (size_t i = 0; i < running_.size(); ++i)
      if (running_[i].root == action.get() && !running_[i].longWay) {
        putLeafBack(i);
        running_[i].leaf = nullptr;
        running_[i].longWay = true;
        quiet_[i].shortcut = Shortcut::kNone;
      }
  Node::ActionSlot* slot = target->actionSlot_;
  if (!slot) {
    slot = target->actionSlot_ = new Node::ActionSlot{RefPtr<Node>(target), {}, nextSlotOrder_++};
    ++slots_;
  }
  action->stopped_ = false;
  action->addedOnStep_ = ticking_ ? step_ : 0;
  action->start(target);
  slot->actions.push_back(action);
  // A node that has actions already steps its new one after them, before the nodes that came
  // later: the list is put back in that order before the next step.
  if (!running_.empty() && running_.back().slotOrder > slot->order) sorted_ = false;
  running_.push_back({action.get(), twice ? nullptr : action->activeLeaf(), slot,
                      action->addedOnStep_, slot->order, nextOrder_++, twice, false});
  quiet_.emplace_back();
  live_.emplace_back();
  // Started during a step: its first step takes the long way (and only then looks for a
  // short one), so that no quiet step can run it early.
  if (!ticking_ && !compile(quiet_.size() - 1)) takeLeaf(quiet_.size() - 1);
}

void ActionManager::removeAll(Node* target) {
  Node::ActionSlot* slot = target->actionSlot_;
  if (!slot) return;
  for (auto& a : slot->actions) a->stopped_ = true;
  ended(slot);
}

int ActionManager::count(const Node* target) const {
  const Node::ActionSlot* slot = target->actionSlot_;
  if (!slot) return 0;
  int n = 0;
  for (const auto& a : slot->actions) n += !a->stopped_;
  return n;
}

void ActionManager::ended(Node::ActionSlot* slot) {
  ++ended_;
  if (!ticking_) {
    // Outside a step the node's stopped actions leave at once (and the node, if that was all).
    compactSlot(slot);
    return;
  }
  stoppedDuringStep_ = true;
  if (!slot->touched) {
    slot->touched = true;
    touched_.push_back(slot);
  }
}

void ActionManager::sortIfNeeded() {
  if (sorted_) return;
  // Few are out of place (actions started on nodes that had some): each moves up to where it
  // belongs, in both lists alike.
  auto before = [](const Running& x, const Running& y) {
    return x.slotOrder != y.slotOrder ? x.slotOrder < y.slotOrder : x.order < y.order;
  };
  for (size_t i = 1; i < running_.size(); ++i) {
    if (!before(running_[i], running_[i - 1])) continue;
    const size_t to = static_cast<size_t>(
        std::upper_bound(running_.begin(), running_.begin() + static_cast<std::ptrdiff_t>(i),
                         running_[i], before) -
        running_.begin());
    auto d = [](size_t v) { return static_cast<std::ptrdiff_t>(v); };
    std::rotate(running_.begin() + d(to), running_.begin() + d(i), running_.begin() + d(i + 1));
    std::rotate(quiet_.begin() + d(to), quiet_.begin() + d(i), quiet_.begin() + d(i + 1));
    std::rotate(live_.begin() + d(to), live_.begin() + d(i), live_.begin() + d(i + 1));
  }
  sorted_ = true;
}

void ActionManager::compactSlot(Node::ActionSlot* slot) {
  // Its places in the list are emptied now and dropped at the next step's end.
  sortIfNeeded();
  auto first =
      std::lower_bound(running_.begin(), running_.end(), slot->order,
                       [](const Running& r, uint64_t order) { return r.slotOrder < order; });
  for (auto it = first; it != running_.end() && it->slotOrder == slot->order; ++it) {
    if (!it->root || !it->root->stopped_) continue;
    --it->root->runs_;
    *it = Running{nullptr, nullptr, nullptr, 0, it->slotOrder, it->order, false, true};
    Quiet& q = quiet_[static_cast<size_t>(it - running_.begin())];
    q.shortcut = Shortcut::kNone;
    dropChain(q);
  }
  releaseStopped(slot);
}

// Drops the stopped actions of one node; frees the slot (and the node's hold) when none is left.
bool ActionManager::releaseStopped(Node::ActionSlot* slot, bool freeNow) {
  auto& list = slot->actions;
  list.erase(
      std::remove_if(list.begin(), list.end(), [](const ActionPtr& a) { return a->stopped_; }),
      list.end());
  if (!list.empty()) return false;
  if (freeNow) freeSlot(slot);
  return true;
}

void ActionManager::freeSlot(Node::ActionSlot* slot) {
  --slots_;
  RefPtr<Node> target = std::move(slot->target);
  target->actionSlot_ = nullptr;
  delete slot;
  // target's last reference may go here, after the slot is gone.
}

void ActionManager::run(double dt) {
  sortIfNeeded();
  stoppedDuringStep_ = false;
  // Actions started during this step land at the end of the list and wait for the next one.
  const size_t n = running_.size();
  Quiet* quiet = quiet_.data();  // these move only when a long step starts actions
  Live* live = live_.data();
  for (size_t i = 0; i < n; ++i) {
    // The node a few entries on is fetched now: a move reads where its node is, and would
    // otherwise wait for it.
    if (i + kAhead < n)
      if (const Node* node = quiet[i + kAhead].target) __builtin_prefetch(&node->position_, 1);
    Quiet& q = quiet[i];
    if (q.shortcut != Shortcut::kNone && !(stoppedDuringStep_ && running_[i].root->stopped_)) {
      // A step that does not reach the interval's end: exactly what Action::step does then.
      Live& l = live[i];
      const double elapsed = l.elapsed + dt;
      if (elapsed < q.duration - kTimeEpsilon) {
        l.elapsed = elapsed;
        const double t = elapsed / q.duration;
        auto& st = q.state;
        switch (q.shortcut) {
          case Shortcut::kMove:
            moveAlong(q.target, st.move.delta, l.start, l.previous, t);
            break;
          case Shortcut::kScale:
            scaleBetween(q.target, st.scale.startX, st.scale.startY, st.scale.endX, st.scale.endY,
                         t);
            break;
          case Shortcut::kTurn:
            turnBy(q.target, st.turn.start, st.turn.by, t);
            break;
          case Shortcut::kFade:
            fadeBetween(q.target, st.fade.start, st.fade.end, t);
            break;
          case Shortcut::kJump:
            jumpAlong(q.target, st.jump.delta, st.jump.height, st.jump.jumps, l.start, l.previous,
                      t);
            break;
          case Shortcut::kDelay:
            break;  // a delay changes nothing on the way
          case Shortcut::kVirtual:
            running_[i].leaf->elapsed_ = elapsed;
            running_[i].leaf->update(t);
            break;
          case Shortcut::kNone:
            break;
        }
        continue;
      }
    }
    if (q.chain != kNoChain) {
      // An end is crossed in a compact chain: its own copy of the composites' step.
      if (stoppedDuringStep_ && running_[i].root->stopped_) continue;
      Link* root = links_.data() + q.chain;
      stepLink(root, dt, q, live[i]);
      if (root->done) {
        Running& r = running_[i];
        r.root->done_ = r.root->stopped_ = true;
        ended(r.slot);
      }
      continue;
    }
    Action* a = running_[i].root;
    if (!a || a->stopped_ || running_[i].addedOnStep == step_) continue;
    // An end is crossed (or there is no short way): the whole step, callbacks and all, on the
    // interval's own state. The action stays held by its slot, which no step lets go of.
    putLeafBack(i);
    a->step(dt);  // may start actions and so move the lists
    quiet = quiet_.data();
    live = live_.data();
    if (a->isDone() && !a->stopped_) {
      a->stopped_ = true;
      ended(running_[i].slot);
    }
    if (running_[i].longWay) continue;
    if (!running_[i].compiled && !a->stopped_ && compile(i)) continue;
    running_[i].leaf = a->stopped_ ? nullptr : a->activeLeaf();
    takeLeaf(i);
  }
}

void ActionManager::endStep() {
  ticking_ = false;
  if (ended_ == 0) return;  // nothing ended: the list stays as it is
  ended_ = 0;
  size_t kept = 0;
  for (size_t i = 0; i < running_.size(); ++i) {
    const Running& r = running_[i];
    if (!r.root) continue;
    if (r.root->stopped_) {
      --r.root->runs_;
      dropChain(quiet_[i]);
      continue;
    }
    if (kept != i) {
      running_[kept] = r;
      quiet_[kept] = quiet_[i];
      live_[kept] = live_[i];
    }
    ++kept;
  }
  running_.resize(kept);
  quiet_.resize(kept);
  live_.resize(kept);
  compactLinks();
  // Finished and stopped actions leave, in the order their nodes are stepped; then the nodes
  // left without actions are let go.
  std::vector<Node::ActionSlot*> touched;
  touched.swap(touched_);
  std::sort(
      touched.begin(), touched.end(),
      [](const Node::ActionSlot* a, const Node::ActionSlot* b) { return a->order < b->order; });
  size_t emptied = 0;
  for (Node::ActionSlot* slot : touched) {
    slot->touched = false;
    if (releaseStopped(slot, false)) touched[emptied++] = slot;
  }
  for (size_t i = 0; i < emptied; ++i) freeSlot(touched[i]);
  touched.clear();
  if (touched_.empty()) touched_.swap(touched);  // keeps its room for the next time
}

}  // namespace eng
