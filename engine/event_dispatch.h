// Touch and key events.
//
// - One touch at a time. A touch listener's onBegan returns whether it claims the touch; the
//   first listener that claims it (topmost node first) gets its moves and its end or cancel.
// - A disabled listener receives nothing, not even the moves or end of a touch it claimed.
// - While the dispatcher is switched off (setEnabled(false)) no touch or key reaches anyone.
// - Listeners belong to a node: they are dropped when the node leaves the tree. Only nodes of a
//   running scene hear events.
// Touch locations are in design units, y up (the director converts window pixels). A point that is
// not finite is ignored: it starts and moves nothing, and an end or cancel there ends the touch
// where it was last seen.
#pragma once

#include <functional>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

class Node;

// Key codes the game listens for.
enum KeyCode : int { kKeyBack = 6 };

struct Touch {
  Vec2 location;       // now, in design units (y up)
  Vec2 startLocation;  // where it began
  Vec2 previousLocation;
};

class TouchListener : public Ref {
 public:
  static RefPtr<TouchListener> create() { return make<TouchListener>(); }
  std::function<bool(Touch*)> onBegan;
  std::function<void(Touch*)> onMoved, onEnded, onCancelled;
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  // Hears every change of any touch listener's enabled flag (the trace logs them).
  static inline std::function<void(TouchListener*, bool)> onAnyEnabledChanged;

 private:
  friend class EventDispatcher;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;
};

class KeyListener : public Ref {
 public:
  static RefPtr<KeyListener> create() { return make<KeyListener>(); }
  std::function<void(int keyCode)> onKeyPressed, onKeyReleased;
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

 private:
  friend class EventDispatcher;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;
};

class EventDispatcher {
 public:
  // Listeners heard in the drawing order of their nodes, topmost first.
  void addListener(TouchListener* listener, Node* node);
  void addListener(KeyListener* listener, Node* node);
  void removeListener(TouchListener* listener);
  void removeListener(KeyListener* listener);
  void removeListenersFor(Node* node);
  size_t listenerCount() const { return touch_.size() + keys_.size(); }
  // The node of every registered listener, for checks of the engine's health (a listener must
  // never outlive its node). The nodes are not to be used, only compared.
  std::vector<const Node*> listenerNodes() const;

  // The engine-wide switch. Observers hear every change (the trace logs them).
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  std::function<void(bool)> onEnabledChanged;

  void touchBegan(Vec2 location);
  void touchMoved(Vec2 location);
  void touchEnded(Vec2 location);
  void touchCancelled(Vec2 location);
  void keyPressed(int code);
  void keyReleased(int code);
  bool touchActive() const { return active_; }

 private:
  template <class L>
  std::vector<RefPtr<L>> ordered(const std::vector<RefPtr<L>>& list) const;
  void finishTouch(Vec2 location, bool cancelled);

  std::vector<RefPtr<TouchListener>> touch_;
  std::vector<RefPtr<KeyListener>> keys_;
  RefPtr<TouchListener> claimed_;
  Touch current_;
  bool active_ = false;
  bool enabled_ = true;
};

}  // namespace eng
