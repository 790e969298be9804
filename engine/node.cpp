#include "engine/node.h"

#include <algorithm>  // Required for: std::stable_sort
#include <cmath>      // Required for: std::cos, std::sin

#include "engine/action.h"
#include "engine/director.h"
#include "engine/render_queue.h"

namespace eng {

namespace {
int gLiveNodes = 0;
// One counter for all nodes, so no two siblings share a number and the order among equal depths is
// well defined.
uint64_t gArrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

Node::Node() { ++gLiveNodes; }

Node::~Node() {
  --gLiveNodes;
  // A node dies only once nothing holds it: its actions (which hold it) are gone already.
  if (Director* d = Director::instance()) {
    if (hasTimers_) d->scheduler().unscheduleAll(this);
    if (hasListeners_) d->events().removeListenersFor(this);
  }
  // A child that something else still holds outlives this node; a null parent lets it be added
  // elsewhere.
  for (auto& c : children_) c->parent_ = nullptr;
}

int Node::liveCount() { return gLiveNodes; }

// --- tree ---------------------------------------------------------------------------------------

void Node::addChild(Node* child, int localZ) {
  if (!child || child->parent_) return;  // a node has one parent
  child->parent_ = this;
  child->localZ_ = localZ;
  child->arrival_ = ++gArrival;
  children_.emplace_back(child);
  childrenSorted_ = false;
  // Comes last, so an onEnter override already finds the parent and depth in place.
  if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
  if (child) child->setName(name);
  addChild(child, localZ);
}

void Node::detachChild(size_t index) {
  RefPtr<Node> child = children_[index];  // keeps it alive until it is fully detached
  // Exit and cleanup run while the child is still linked, so an onExit override can still reach
  // its parent.
  if (child->running_) child->onExit();
  child->cleanup();
  child->parent_ = nullptr;
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
  for (size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) {
      detachChild(i);
      return;
    }
  }
}

void Node::removeAllChildren() {
  while (!children_.empty()) detachChild(children_.size() - 1);
}

void Node::sortChildren() {
  if (childrenSorted_) return;
  // Depth first, then arrival: children with (depth, arrival) of (1, 5), (0, 7) and (1, 3) end up
  // as 7, 3, 5.
  std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
    return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
  });
  childrenSorted_ = true;
}

const std::vector<RefPtr<Node>>& Node::children() {
  sortChildren();
  return children_;
}

// Searches the list as it is stored, without sorting, so among children of the same name the match
// need not be the first one drawn.
Node* Node::childByName(const std::string& name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Node* Node::findByName(const std::string& name) {
  if (name_ == name) return this;
  for (const auto& c : children())
    if (Node* found = c->findByName(name)) return found;
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  // Setting the depth a node already has keeps its place among its equals.
  if (z == localZ_) return;
  localZ_ = z;
  // A fresh number puts the node after the siblings already at its new depth.
  arrival_ = ++gArrival;
  if (parent_) parent_->childrenSorted_ = false;
}

// --- geometry -----------------------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
  const Vec2 a{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  Vec2 p = position_;
  // Adding the anchor offset here cancels the one subtracted below when there is no scale or
  // rotation, which leaves the corner at the position. For a 400 by 200 node at 0 with a centred
  // anchor and scale 2, tx is 200 - 2 * 200 = -200, so it grows evenly about its centre.
  if (ignoreAnchor_) p = p + a;
  // Clockwise rotation in a y-up space.
  const float r = rotation_ * kDegToRad;
  const float cs = std::cos(r), sn = std::sin(r);
  // p + R * S * (q - a)
  Affine t;
  // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, so the point (1, 0) goes to
  // (0, -1): right turns to down.
  t.a = cs * scaleX_;
  t.b = -sn * scaleX_;
  t.c = sn * scaleY_;
  t.d = cs * scaleY_;
  // Chosen so that the anchor point itself lands exactly on p, whatever the scale and rotation.
  t.tx = p.x - (t.a * a.x + t.c * a.y);
  t.ty = p.y - (t.b * a.x + t.d * a.y);
  return t;
}

Affine Node::nodeToWorldTransform() const {
  Affine t = nodeToParentTransform();
  // Each ancestor multiplies from the left, so a point goes through this node's transform first
  // and the root's last.
  for (const Node* n = parent_; n; n = n->parent_) t = n->nodeToParentTransform() * t;
  return t;
}

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::boundingBox() const {
  return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- actions and timers -------------------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
  Director::instance()->actions().add(action, this);
  return action.get();
}

void Node::stopAllActions() {
  if (actionSlot_) Director::instance()->actions().removeAll(this);
}

int Node::numberOfRunningActions() const {
  return actionSlot_ ? Director::instance()->actions().count(this) : 0;
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
  // A repeat of 0 still means one call, since the count is repeat + 1.
  Director::instance()->scheduler().schedule(std::move(fn), this, 0, 0, delay, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
  Director::instance()->scheduler().schedule(std::move(fn), this, interval,
                                             Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  Director::instance()->scheduler().schedule(std::move(fn), this, interval, repeat, delay, key);
}

void Node::unschedule(const std::string& key) {
  if (hasTimers_) Director::instance()->scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return hasTimers_ && Director::instance()->scheduler().isScheduled(key, this);
}

void Node::scheduleUpdate() { Director::instance()->scheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() {
  if (hasTimers_) Director::instance()->scheduler().unscheduleUpdate(this);
}

// --- lifecycle ----------------------------------------------------------------------------------

void Node::onEnter() {
  // Set before the children enter, as onExit clears it before they leave. An override must call
  // the base method, or neither this flag nor the subtree follows.
  running_ = true;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
}

void Node::onExit() {
  running_ = false;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

void Node::cleanup() {
  Director* d = Director::instance();
  if (d) {
    // Actions hold their node, so one left here would keep a removed node alive.
    if (actionSlot_) d->actions().removeAll(this);
    if (hasTimers_) d->scheduler().unscheduleAll(this);
    if (hasListeners_) d->events().removeListenersFor(this);
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// --- drawing ------------------------------------------------------------------------------------

void Node::visit(RenderQueue& queue, const Affine& parentToWorld, uint8_t parentOpacity) {
  // Hides the whole subtree, whatever the children's own flags say.
  if (!visible_) return;
  const Affine toWorld = parentToWorld * nodeToParentTransform();
  // The product is computed as an int, so it cannot wrap: 128 under 128 gives 16384 / 255 = 64.
  const uint8_t shown = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
  // Without cascading, children skip this node's opacity but still get what came from above.
  const uint8_t forChildren = cascadeOpacity_ ? shown : parentOpacity;
  sortChildren();
  const float savedZ = queue.currentGlobalZ;
  // Global depth is not inherited: each node puts its own value in the queue and restores the old
  // one on the way out, so draw below sees this node's value even after children have been
  // visited.
  queue.currentGlobalZ = globalZ_;
  size_t i = 0;
  // Relies on the sort above: negative depths come first and are drawn behind this node, and the
  // second loop carries on from the same index.
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
    children_[i]->visit(queue, toWorld, forChildren);
  draw(queue, toWorld, shown);
  for (; i < children_.size(); ++i) children_[i]->visit(queue, toWorld, forChildren);
  queue.currentGlobalZ = savedZ;
}

// --- layers and scenes --------------------------------------------------------------------------

Layer::Layer() {
  setIgnoreAnchorForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  if (Director* d = Director::instance()) setContentSize(d->designSize());
}

ColourLayer::ColourLayer(Color4B colour, Size size) : colour_{colour.r, colour.g, colour.b} {
  // Replaces the design size that the Layer constructor set. Alpha is kept as the node's opacity,
  // so fading the node fades the rectangle.
  setContentSize(size);
  setOpacity(colour.a);
}

void ColourLayer::draw(RenderQueue& queue, const Affine& toWorld, uint8_t opacity) {
  queue.addQuad(nullptr, toWorld, contentSize(), {colour_.r, colour_.g, colour_.b, opacity},
                queue.currentGlobalZ);
}

Scene::Scene() {
  setIgnoreAnchorForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  if (Director* d = Director::instance()) setContentSize(d->designSize());
}

}  // namespace eng
