// The scene tree: Node and the plain containers built on it (Layer, ColourLayer, Scene).
//
// [SECTION] Node: tree, geometry, flags
// [SECTION] Node: actions, scheduling, lifecycle
// [SECTION] Layer, ColourLayer, Scene
//
// Coordinates are design units with y up. A node's position is where its anchor point sits in
// the parent; rotation is in degrees, positive clockwise; scale and rotation turn about the anchor.
// Lifetime: a parent owns its children. Removing a node from the tree (or replacing the scene)
// stops its actions, timers and listeners and releases it; plain pointers to it are then invalid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

class Action;
class RenderQueue;

class Node : public Ref {
 public:
  Node();
  ~Node() override;
  static RefPtr<Node> create() { return make<Node>(); }

  // Number of nodes alive right now, so tests can prove a replaced scene was freed.
  static int liveCount();

  // [SECTION] Node: tree, geometry, flags -------------------------------------------------------

  // Adds a child at a local depth; children of equal depth draw in the order they were added.
  void addChild(Node* child, int localZ = 0);
  void addChild(Node* child, int localZ, const std::string& name);
  // Detaches from the parent (stopping actions, timers and listeners of the whole subtree).
  void removeFromParent();
  void removeChild(Node* child);
  void removeAllChildren();
  Node* parent() const { return parent_; }
  // Children in drawing order (depth, then order added).
  const std::vector<RefPtr<Node>>& children();
  Node* childByName(const std::string& name) const;
  // First node of that name in the subtree, this one included (depth first).
  Node* findByName(const std::string& name);

  int localZOrder() const { return localZ_; }
  // Changing the depth also puts the node last among children of the same depth; setting the
  // depth it already has changes nothing.
  void setLocalZOrder(int z);
  // Global draw order: nodes with a higher value draw after everything with a lower one.
  float globalZOrder() const { return globalZ_; }
  void setGlobalZOrder(float z) { globalZ_ = z; }

  Vec2 position() const { return position_; }
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Vec2 anchorPoint() const { return anchor_; }
  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  // Layers ignore the anchor for placement (their corner sits at the position) but still scale
  // and rotate about it.
  bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
  void setIgnoreAnchorForPosition(bool v) { ignoreAnchor_ = v; }
  Size contentSize() const { return contentSize_; }
  virtual void setContentSize(Size s) { contentSize_ = s; }

  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  // Uniform scale; reads as scaleX.
  float scale() const { return scaleX_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float rotation() const { return rotation_; }
  void setRotation(float degrees) { rotation_ = degrees; }

  // NOTE: opacity is 8 bits. A caller's arithmetic wraps as a uint8_t does (255 + 1 gives 0).
  uint8_t opacity() const { return opacity_; }
  void setOpacity(uint8_t o) { opacity_ = o; }
  // When on, children are drawn with this node's opacity multiplied in (off by default).
  void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
  bool cascadeOpacity() const { return cascadeOpacity_; }
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  const std::string& name() const { return name_; }
  void setName(const std::string& n) { name_ = n; }

  // Transforms: node space to parent space, node to world (the scene's space) and back.
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  Affine worldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  // The content rectangle under the node-to-parent transform, as an axis-aligned box.
  Rect boundingBox() const;

  // [SECTION] Node: actions, scheduling, lifecycle ----------------------------------------------

  // Starts an action on this node; it begins counting time on the next engine step.
  Action* runAction(const RefPtr<Action>& action);
  void stopAllActions();
  // Actions started and not finished or stopped.
  int numberOfRunningActions() const;

  // Calls fn once, delay seconds from the next step. A key already scheduled on this node is
  // replaced, so only the later request stays.
  void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
  // Calls fn every interval seconds (0 = every frame), forever.
  void schedule(std::function<void(float)> fn, float interval, const std::string& key);
  // Calls fn repeat + 1 times: after delay, then every interval.
  void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Calls update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float /*dt*/) {}

  // Entering and leaving a running scene (the running scene and both scenes of a fade).
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return running_; }
  // Stops actions, timers and listeners of this node and its subtree.
  void cleanup();

  // Drawing: visit walks the subtree in depth order; draw emits this node's own geometry.
  void visit(RenderQueue& queue, const Affine& parentToWorld, uint8_t parentOpacity);
  virtual void draw(RenderQueue& /*queue*/, const Affine& /*toWorld*/, uint8_t /*opacity*/) {}

  // Engine bookkeeping: slots that let the managers find a node's entries in O(1).
  struct ActionSlot;
  ActionSlot* actionSlot_ = nullptr;
  bool hasTimers_ = false;
  bool hasListeners_ = false;

 private:
  friend class ActionManager;  // fetches the fields its actions write a little ahead of time
  void sortChildren();
  void detachChild(size_t index);

  Node* parent_ = nullptr;
  std::vector<RefPtr<Node>> children_;
  bool childrenSorted_ = true;
  int localZ_ = 0;
  uint64_t arrival_ = 0;
  float globalZ_ = 0;

  Vec2 position_;
  Vec2 anchor_;
  bool ignoreAnchor_ = false;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  uint8_t opacity_ = 255;
  bool cascadeOpacity_ = false;
  bool visible_ = true;
  bool running_ = false;
  int tag_ = -1;
  std::string name_;
};

// [SECTION] Layer, ColourLayer, Scene ------------------------------------------------------------

// A full-screen container: content size of the design area, anchor at its centre (for scaling)
// while its corner sits at its position.
class Layer : public Node {
 public:
  Layer();
  static RefPtr<Layer> create() { return make<Layer>(); }
};

// A rectangle of one colour (opacity is the node's opacity).
class ColourLayer : public Layer {
 public:
  ColourLayer(Color4B colour, Size size);
  static RefPtr<ColourLayer> create(Color4B colour, Size size) {
    return make<ColourLayer>(colour, size);
  }
  Color3B colour() const { return colour_; }
  void setColour(Color3B c) { colour_ = c; }
  void draw(RenderQueue& queue, const Affine& toWorld, uint8_t opacity) override;

 private:
  Color3B colour_;
};

// The root of a screen.
class Scene : public Node {
 public:
  Scene();
  static RefPtr<Scene> create() { return make<Scene>(); }
};

}  // namespace eng
