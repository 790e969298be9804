/*
 * Checks where nodes lie and in what order they are drawn. Geometry tests place a node by anchor,
 * position, scale and rotation, then compare its box or convert points to world space and back.
 * Order tests add children out of depth order and read the result from the child list or from the
 * built render queue. The rest covers opacity arithmetic and lookup by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render_queue.h"
#include "engine/texture.h"
#include "engine_fixture.h"

namespace eng::testing {
namespace {

using NodeTest = EngineTest;

// One placement of a 100 x 50 node at (200, 200). The expected box is left, bottom, width, height
// in the parent's space.
struct BoxCase {
  const char* name;
  Vec2 anchor;
  float sx, sy, rotation;
  Rect expected;
};

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
  // Scaled by 2 and 0.5 about its centre, the node is 200 x 25, with its corner at (200 - 100, 200
  // - 12.5). Turned by 45 degrees, each side of the box is (100 + 50) * 0.7071 = 106.066, starting
  // at 200 - 53.033 = 146.967.
  const BoxCase cases[] = {
      {"centred", {0.5f, 0.5f}, 1, 1, 0, {150, 175, 100, 50}},
      {"corner anchor", {0, 0}, 1, 1, 0, {200, 200, 100, 50}},
      {"top-centre anchor", {0.5f, 1}, 1, 1, 0, {150, 150, 100, 50}},
      {"scaled 2 x 0.5", {0.5f, 0.5f}, 2, 0.5f, 0, {100, 187.5f, 200, 25}},
      {"mirrored", {0.5f, 0.5f}, -1, 1, 0, {150, 175, 100, 50}},
      {"quarter turn", {0.5f, 0.5f}, 1, 1, 90, {175, 150, 50, 100}},
      {"eighth turn", {0.5f, 0.5f}, 1, 1, 45, {146.967f, 146.967f, 106.066f, 106.066f}},
  };
  for (const BoxCase& c : cases) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint(c.anchor);
    n->setPosition(200, 200);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rotation);
    const Rect r = n->boundingBox();
    EXPECT_NEAR(r.minX(), c.expected.minX(), 1e-3) << c.name;
    EXPECT_NEAR(r.minY(), c.expected.minY(), 1e-3) << c.name;
    EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3) << c.name;
    EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3) << c.name;
  }
}

TEST_F(NodeTest, PositiveRotationTurnsClockwise) {
  auto n = Node::create();
  n->setRotation(90);
  // Clockwise with y up: the local +x axis points down afterwards.
  const Vec2 p = n->convertToWorldSpace({10, 0});
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.y, -10, 1e-4);
}

// A layer squeezed to 0.8 about its centre, as every screen is on tall displays.
TEST_F(NodeTest, SqueezedLayerGivesBackDesignCoordinates) {
  struct Case {
    const char* name;
    Size design;
    bool squeezeX;
    Vec2 world, local;
  };
  // World and local points are related by a pivot at 512, half of 1024. Local x 0 lands at 512 -
  // 512 * 0.8 = 102.4, and x -70 at 512 - 582 * 0.8 = 46.4. In portrait the same holds for y: -130
  // lands at 512 - 642 * 0.8 = -1.6.
  const Case cases[] = {
      {"landscape centre", {1024, 768}, true, {512, 384}, {512, 384}},
      {"landscape left edge", {1024, 768}, true, {102.4f, 100}, {0, 100}},
      {"landscape x=-70 item", {1024, 768}, true, {46.4f, 708}, {-70, 708}},
      {"portrait top", {768, 1024}, false, {300, 1024 - 102.4f}, {300, 1024}},
      {"portrait y=-130", {768, 1024}, false, {10, 102.4f - 104}, {10, -130}},
  };
  for (const Case& c : cases) {
    // The pivot is half the design size, so the resolution has to be set before the layer is made.
    director.setDesignResolution(c.design);
    auto layer = Layer::create();
    scene->addChild(layer.get());
    if (c.squeezeX)
      layer->setScaleX(0.8f);
    else
      layer->setScaleY(0.8f);
    const Vec2 local = layer->convertToNodeSpace(c.world);
    EXPECT_NEAR(local.x, c.local.x, 1e-3) << c.name;
    EXPECT_NEAR(local.y, c.local.y, 1e-3) << c.name;
    const Vec2 back = layer->convertToWorldSpace(c.local);
    EXPECT_NEAR(back.x, c.world.x, 1e-3) << c.name;
    EXPECT_NEAR(back.y, c.world.y, 1e-3) << c.name;
    layer->removeFromParent();
  }
}

TEST_F(NodeTest, ConversionGoesThroughEveryAncestor) {
  auto outer = Node::create();
  outer->setPosition(100, 0);
  outer->setScale(2);
  auto inner = Sprite::create("cart.png");  // 100 x 100, centred anchor
  inner->setPosition(10, 10);
  outer->addChild(inner.get());
  scene->addChild(outer.get());
  // Inner's local origin is its lower-left corner: (10-50, 10-50) in outer, times 2, plus 100.
  const Vec2 w = inner->convertToWorldSpace({0, 0});
  EXPECT_NEAR(w.x, 20, 1e-4);
  EXPECT_NEAR(w.y, -80, 1e-4);
  // The way back undoes the steps in reverse: (120 - 100) / 2 = 10 in outer, then 10 - 10 + 50 =
  // 50 from inner's corner.
  const Vec2 l = inner->convertToNodeSpace({120, 20});
  EXPECT_NEAR(l.x, 50, 1e-4);
  EXPECT_NEAR(l.y, 50, 1e-4);
}

TEST_F(NodeTest, EqualDepthsDrawInTheOrderAddedAndOnlyARealDepthChangeGoesLast) {
  auto parent = Node::create();
  Node* made[4];
  const int depths[] = {2, 0, 2, -1};
  for (int i = 0; i < 4; ++i) {
    auto c = Node::create();
    c->setTag(i);
    parent->addChild(c.get(), depths[i]);
    // The raw pointer stays valid because the parent keeps a reference to the child after the
    // local one goes.
    made[i] = c.get();
  }
  auto order = [&] {
    std::vector<int> tags;
    for (const auto& c : parent->children()) tags.push_back(c->tag());
    return tags;
  };
  // Tags are the order of adding: 3 has depth -1, 1 has depth 0, and 0 and 2 share depth 2, with
  // the earlier one first.
  EXPECT_EQ(order(), (std::vector<int>{3, 1, 0, 2}));
  made[0]->setLocalZOrder(2);  // the depth it has: it keeps its place
  EXPECT_EQ(order(), (std::vector<int>{3, 1, 0, 2}));
  made[0]->setLocalZOrder(5);  // away and back: now drawn after its equal
  made[0]->setLocalZOrder(2);
  EXPECT_EQ(order(), (std::vector<int>{3, 1, 2, 0}));
}

TEST_F(NodeTest, ChildrenAtDepthZeroAndAboveDrawInFrontOfTheirParentNegativeOnesBehind) {
  auto parent = Sprite::create("parent.png");
  scene->addChild(parent.get());
  // The children are added nearly front to back, so drawing in the order of adding would fail.
  for (auto [name, depth] : {std::pair{"front2.png", 2}, std::pair{"front0.png", 0},
                             std::pair{"behind.png", -1}, std::pair{"far.png", -5}}) {
    auto child = Sprite::create(name);
    parent->addChild(child.get(), depth);
  }
  RenderQueue q;
  director.buildQueue(q);
  std::vector<std::string> drawn;
  for (const DrawCommand& c : q.commands) drawn.push_back(c.texture->name());
  EXPECT_EQ(drawn, (std::vector<std::string>{"far.png", "behind.png", "parent.png", "front0.png",
                                             "front2.png"}));
}

TEST_F(NodeTest, OpacityArithmeticWrapsAsAByte) {
  auto n = Node::create();
  n->setOpacity(255);
  // The sum is computed as an int, 255 + 1 = 256, and storing it in a byte leaves 0. Below, 0 - 1
  // = -1 becomes 255.
  n->setOpacity(n->opacity() + 1);  // what a "step the opacity by one" caller does at the top
  EXPECT_EQ(n->opacity(), 0);
  n->setOpacity(n->opacity() - 1);
  EXPECT_EQ(n->opacity(), 255);
  EXPECT_EQ(n->tag(), -1);  // and the default tag
}

TEST_F(NodeTest, FindByNameSearchesTheWholeSubtree) {
  auto a = Node::create();
  auto b = Node::create();
  auto c = Sprite::create("knife.png");
  c->setName("knife");
  b->addChild(c.get());
  a->addChild(b.get());
  scene->addChild(a.get());
  // The sprite sits two levels below the node next to the scene, so a search of direct children
  // would miss it. An unknown name gives null.
  EXPECT_EQ(scene->findByName("knife"), c.get());
  EXPECT_EQ(scene->findByName("plate"), nullptr);
}

}  // namespace
}  // namespace eng::testing
