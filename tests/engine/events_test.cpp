/*
 * Drives touches and key presses through the director and checks which listeners hear them.
 * Callbacks append short tokens to one log string, so a single comparison checks who was called,
 * in what order and how often. Touches given to the director are in window pixels with y down,
 * while listeners see design units with y up. The test of non-finite points calls the dispatcher
 * directly instead. The log and other locals are captured by reference, so they must outlive the
 * dispatching.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine_fixture.h"

namespace eng::testing {
namespace {

class EventsTest : public EngineTest {
 protected:
  // A listener on a node of the scene that records what reaches it.
  RefPtr<TouchListener> listen(Node* node, bool claims, std::string& log, const std::string& who) {
    // A token is the name, then b, m, e or c, then a space: "Fb Bb " means F was asked first and B
    // second. The log is held by reference, the name and the answer by value.
    auto l = TouchListener::create();
    l->onBegan = [&log, who, claims](Touch*) {
      log += who + "b ";
      // Returning false declines the touch, but the b token is already logged, so a listener that
      // was asked and refused still shows up.
      return claims;
    };
    l->onMoved = [&log, who](Touch*) { log += who + "m "; };
    l->onEnded = [&log, who](Touch*) { log += who + "e "; };
    l->onCancelled = [&log, who](Touch*) { log += who + "c "; };
    // The node gives the listener its place in the asking order and its lifetime: removing the
    // node also unregisters the listener.
    director.events().addListener(l.get(), node);
    return l;
  }
  void drag() {
    director.touchBegan({10, 10});
    director.touchMoved({20, 20});
    director.touchEnded({30, 30});
  }
};

TEST_F(EventsTest, OnlyTheClaimingListenerHearsMovesAndEnd) {
  auto back = Node::create();
  auto front = Node::create();
  scene->addChild(back.get(), 0);
  scene->addChild(front.get(), 5);
  std::string log;
  listen(back.get(), true, log, "B");
  listen(front.get(), false, log, "F");
  drag();
  EXPECT_EQ(log, "Fb Bb Bm Be ");  // topmost asked first; it declines
}

// Touches carry no finger number here, so the second begin must leave no trace; otherwise the log
// would hold two b tokens before the end.
TEST_F(EventsTest, ASecondFingerIsIgnoredUntilTheFirstLifts) {
  auto n = Node::create();
  scene->addChild(n.get());
  std::string log;
  listen(n.get(), true, log, "");
  director.touchBegan({10, 10});
  director.touchBegan({500, 500});  // a second finger comes down
  director.touchMoved({20, 20});
  director.touchEnded({30, 30});
  EXPECT_EQ(log, "b m e ");
  director.touchBegan({40, 40});  // once the first has lifted, a new touch is heard
  EXPECT_EQ(log, "b m e b ");
}

TEST_F(EventsTest, PointsThatAreNotFiniteStartAndMoveNothingAndEndWhereTheTouchWasLastSeen) {
  auto n = Node::create();
  scene->addChild(n.get());
  std::string log;
  Vec2 endedAt{-1, -1};
  auto l = listen(n.get(), true, log, "");
  l->onEnded = [&](Touch* t) {
    log += "e ";
    endedAt = t->location;
  };
  const float nan = std::nanf(""), inf = INFINITY;
  // Each point has one bad coordinate, so a check of x alone or y alone would let some of them
  // through.
  for (Vec2 bad : {Vec2{nan, 10}, Vec2{10, nan}, Vec2{inf, 10}, Vec2{10, -inf}}) {
    director.events().touchBegan(bad);
    EXPECT_FALSE(director.events().touchActive());
  }
  EXPECT_EQ(log, "");
  director.events().touchBegan({10, 10});
  // Two moves with one bad coordinate are dropped whole, leaving (30, 40) as the last good point.
  // The end still closes the touch despite its NaNs and reports that point, not (-1, -1).
  director.events().touchMoved({nan, 20});
  director.events().touchMoved({20, inf});
  director.events().touchMoved({30, 40});
  director.events().touchEnded({nan, nan});
  EXPECT_EQ(log, "b m e ");
  EXPECT_EQ(endedAt.x, 30);
  EXPECT_EQ(endedAt.y, 40);
  EXPECT_FALSE(director.events().touchActive());
}

TEST_F(EventsTest, ADisabledListenerLosesTheMovesAndEndOfItsTouch) {
  auto n = Node::create();
  scene->addChild(n.get());
  std::string log;
  auto l = listen(n.get(), true, log, "");
  director.touchBegan({10, 10});
  // Disabling in the middle of a touch is silent: a cancel would have added a c token to the log.
  l->setEnabled(false);
  director.touchMoved({20, 20});
  director.touchEnded({30, 30});
  EXPECT_EQ(log, "b ");
  drag();  // still disabled: a new touch is not heard either
  EXPECT_EQ(log, "b ");
  l->setEnabled(true);
  drag();
  EXPECT_EQ(log, "b b m e ");
}

TEST_F(EventsTest, DispatchSwitchSilencesTouchesAndKeys) {
  auto n = Node::create();
  scene->addChild(n.get());
  std::string log;
  listen(n.get(), true, log, "");
  auto keys = KeyListener::create();
  keys->onKeyReleased = [&](int code) { log += "k" + std::to_string(code) + " "; };
  director.events().addListener(keys.get(), n.get());
  director.events().setEnabled(false);
  drag();
  director.keyReleased(kKeyBack);
  EXPECT_EQ(log, "");
  director.events().setEnabled(true);
  // The back key's code is 6, hence "k6 " once dispatch is on again.
  director.touchMoved({1, 1});  // the move of a touch that began while off is lost too
  director.keyReleased(kKeyBack);
  EXPECT_EQ(log, "k6 ");
}

TEST_F(EventsTest, ListenersGoWithTheirNodeEvenMidTouch) {
  auto n = Node::create();
  scene->addChild(n.get());
  std::string log;
  auto l = TouchListener::create();
  l->onBegan = [&](Touch*) { return true; };
  l->onMoved = [&](Touch*) {
    log += "m ";
    // The test's own references keep node and listener alive here; what goes is the registration,
    // so the end that follows reaches nobody.
    n->removeFromParent();  // a handler that removes its own node
  };
  l->onEnded = [&](Touch*) { log += "e "; };
  director.events().addListener(l.get(), n.get());
  drag();
  EXPECT_EQ(log, "m ");
  EXPECT_EQ(director.events().listenerCount(), 0u);
}

TEST_F(EventsTest, ListenerNodesNameTheNodeOfEveryRegisteredListenerUntilItGoes) {
  auto a = Node::create();
  auto b = Node::create();
  scene->addChild(a.get());
  scene->addChild(b.get());
  std::string log;
  listen(a.get(), true, log, "A");
  auto keys = KeyListener::create();
  director.events().addListener(keys.get(), b.get());
  auto nodes = director.events().listenerNodes();
  // The order of the returned nodes is not part of what is tested, so both lists are sorted by
  // address before comparing.
  std::sort(nodes.begin(), nodes.end());
  std::vector<const Node*> want = {a.get(), b.get()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(nodes, want);
  a->removeFromParent();
  EXPECT_EQ(director.events().listenerNodes(), std::vector<const Node*>{b.get()});
}

TEST_F(EventsTest, WindowPixelsBecomeDesignUnitsWithYUp) {
  director.setWindowSize({2048, 1536});
  Vec2 got;
  auto n = Node::create();
  scene->addChild(n.get());
  auto l = TouchListener::create();
  l->onBegan = [&](Touch* t) {
    got = t->location;
    return true;
  };
  director.events().addListener(l.get(), n.get());
  director.touchBegan({200, 100});
  // The window is twice the design size: x is 200 / 2 = 100, and y is 768 - 100 / 2 = 718. Going
  // back, (768 - 718) * 2 = 100.
  EXPECT_EQ(got, Vec2(100, 718));
  const Vec2 back = director.convertToWindow(got);
  EXPECT_EQ(back, Vec2(200, 100));
}

}  // namespace
}  // namespace eng::testing
