/*
 * Delivers touches and key codes to listeners whose nodes are running. touchBegan offers a touch
 * down the list from `ordered` and keeps the first taker in claimed_; touchMoved and finishTouch
 * then speak to that listener alone. Handlers may add or remove listeners, so the loops walk a
 * copy that holds references and check registered_ again before each call.
 */
#include "engine/event_dispatch.h"

#include <algorithm>  // Required for: std::stable_sort, std::find
#include <cmath>      // Required for: std::isfinite
#include <unordered_map>

#include "engine/director.h"
#include "engine/node.h"

namespace eng {

void TouchListener::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (onAnyEnabledChanged) onAnyEnabledChanged(this, on);
}

// The node must not be null. A listener already registered is ignored and keeps its first node.
void EventDispatcher::addListener(TouchListener* l, Node* node) {
  if (!l || l->registered_) return;
  l->registered_ = true;
  l->node_ = node;
  node->hasListeners_ = true;
  touch_.emplace_back(l);
}

void EventDispatcher::addListener(KeyListener* l, Node* node) {
  if (!l || l->registered_) return;
  l->registered_ = true;
  l->node_ = node;
  node->hasListeners_ = true;
  keys_.emplace_back(l);
}

void EventDispatcher::removeListener(TouchListener* l) {
  for (size_t i = 0; i < touch_.size(); ++i) {
    if (touch_[i].get() != l) continue;
    // Cleared before the erase, which may drop the last reference; a loop walking a copy of the
    // list also skips the listener by this flag.
    l->registered_ = false;
    // active_ stays set, so the rest of this touch reaches nobody and no other begins until it
    // ends.
    if (claimed_.get() == l) claimed_.reset();
    touch_.erase(touch_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void EventDispatcher::removeListener(KeyListener* l) {
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].get() != l) continue;
    l->registered_ = false;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void EventDispatcher::removeListenersFor(Node* node) {
  // Backwards, because each removal shifts the later entries down.
  for (size_t i = touch_.size(); i-- > 0;)
    if (touch_[i]->node_ == node) removeListener(touch_[i].get());
  for (size_t i = keys_.size(); i-- > 0;)
    if (keys_[i]->node_ == node) removeListener(keys_[i].get());
}

std::vector<const Node*> EventDispatcher::listenerNodes() const {
  std::vector<const Node*> nodes;
  for (const auto& l : touch_) nodes.push_back(l->node_);
  for (const auto& l : keys_) nodes.push_back(l->node_);
  return nodes;
}

void EventDispatcher::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (onEnabledChanged) onEnabledChanged(on);
}

// Listeners of running nodes, topmost node first (the reverse of drawing order).
template <class L>
std::vector<RefPtr<L>> EventDispatcher::ordered(const std::vector<RefPtr<L>>& list) const {
  std::vector<RefPtr<L>> out;
  for (const auto& l : list)
    if (l->node_ && l->node_->isRunning()) out.push_back(l);
  if (out.size() < 2) return out;
  std::unordered_map<const Node*, int> rank;
  int next = 0;
  std::function<void(Node*)> walk = [&](Node* n) {
    const auto& kids = n->children();
    size_t i = 0;
    // Relies on children sorted by z-order. A parent with children at -1 and 0 ranks them 0 and 2
    // and itself 1, so the child at 0 hears first.
    for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) walk(kids[i].get());
    rank[n] = next++;
    for (; i < kids.size(); ++i) walk(kids[i].get());
  };
  if (Director* d = Director::instance(); d && d->runningScene()) walk(d->runningScene());
  std::stable_sort(out.begin(), out.end(), [&](const RefPtr<L>& a, const RefPtr<L>& b) {
    return rank[a->node_] > rank[b->node_];
  });
  return out;
}

namespace {
// A point that is not a number would poison every position it reaches (a carousel strip once
// became NaN for good).
bool isFinite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

void EventDispatcher::touchBegan(Vec2 location) {
  if (!enabled_ || !isFinite(location)) return;
  if (active_) return;  // one touch at a time
  current_ = {location, location, location};
  claimed_.reset();
  for (const auto& l : ordered(touch_)) {
    if (!l->registered_ || !l->enabled_ || !l->onBegan) continue;
    if (l->onBegan(&current_)) {
      // A listener that removed itself inside onBegan still stops the search, but no touch becomes
      // active.
      if (l->registered_) {
        claimed_ = l;
        active_ = true;
      }
      break;
    }
  }
}

void EventDispatcher::touchMoved(Vec2 location) {
  if (!active_ || !isFinite(location)) return;
  // Updated even while the listener is disabled, so once enabled again its next move is measured
  // from the latest point, not an old one.
  current_.previousLocation = current_.location;
  current_.location = location;
  if (!enabled_ || !claimed_ || !claimed_->enabled_ || !claimed_->registered_) return;
  RefPtr<TouchListener> l = claimed_;
  if (l->onMoved) l->onMoved(&current_);
}

void EventDispatcher::finishTouch(Vec2 location, bool cancelled) {
  if (!active_) return;
  // Cleared before the checks below, so a touch that ends while dispatch is off still makes room
  // for the next.
  active_ = false;
  if (!isFinite(location)) location = current_.location;  // it ends where it was last seen
  current_.previousLocation = current_.location;
  current_.location = location;
  RefPtr<TouchListener> l = std::move(claimed_);
  if (!enabled_ || !l || !l->enabled_ || !l->registered_) return;
  // A cancel falls back to onEnded when onCancelled is not set.
  auto& fn = cancelled && l->onCancelled ? l->onCancelled : l->onEnded;
  if (fn) {
    // The copy keeps the running function alive if the handler replaces its own callback.
    auto call = fn;
    call(&current_);
  }
}

void EventDispatcher::touchEnded(Vec2 location) { finishTouch(location, false); }
void EventDispatcher::touchCancelled(Vec2 location) { finishTouch(location, true); }

// Keys are not claimed: each enabled listener with a handler hears the code, topmost first.
void EventDispatcher::keyPressed(int code) {
  if (!enabled_) return;
  for (const auto& l : ordered(keys_))
    if (l->registered_ && l->enabled_ && l->onKeyPressed) l->onKeyPressed(code);
}

void EventDispatcher::keyReleased(int code) {
  if (!enabled_) return;
  for (const auto& l : ordered(keys_))
    if (l->registered_ && l->enabled_ && l->onKeyReleased) l->onKeyReleased(code);
}

}  // namespace eng
