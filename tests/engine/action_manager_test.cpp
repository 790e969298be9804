// The manager steps most frames of a running action the short way (the running interval only);
// these tests hold it to the result of stepping every action through step(), to the bit.
#include <gtest/gtest.h>

#include <cstring>  // Required for: std::memcmp
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace eng::testing {
namespace {

using ActionManagerTest = EngineTest;

// What a node shows, to compare two nodes bit for bit.
struct Look {
  Vec2 position;
  float scaleX, scaleY, rotation;
  uint8_t opacity;
  bool visible;
  std::string picture;
};
Look lookOf(Sprite* s) {
  return {s->position(), s->scaleX(),  s->scaleY(), s->rotation(),
          s->opacity(),  s->visible(), s->picture()};
}
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
std::string differs(const Look& a, const Look& b) {
  std::string d;
  auto f = [&](const char* name, float x, float y) {
    if (!sameBits(x, y))
      d += std::string(name) + " " + std::to_string(x) + " vs " + std::to_string(y) + "; ";
  };
  f("x", a.position.x, b.position.x);
  f("y", a.position.y, b.position.y);
  f("scaleX", a.scaleX, b.scaleX);
  f("scaleY", a.scaleY, b.scaleY);
  f("rotation", a.rotation, b.rotation);
  if (a.opacity != b.opacity) d += "opacity; ";
  if (a.visible != b.visible) d += "visible; ";
  if (a.picture != b.picture) d += "picture; ";
  return d;
}

// Builds random chains of every kind of action, the same chain again for the same seed.
class ChainMaker {
 public:
  ChainMaker(uint32_t seed, std::vector<std::string>* log) : rng_(seed), log_(log) {}

  ActionPtr chain(int depth = 0) {
    const int pick = below(depth >= 3 ? 13 : 18);
    if (pick < 13) return leaf(pick);
    std::vector<ActionPtr> parts;
    const int n = 1 + below(4);
    for (int i = 0; i < n; ++i) parts.push_back(chain(depth + 1));
    switch (pick) {
      case 13:
      case 14:
        return make<Sequence>(parts);
      case 15:
        return make<Spawn>(parts);
      case 16:
        return Repeat::create(chain(depth + 1), static_cast<unsigned>(below(4)));
      default:
        return EaseElasticOut::create(leaf(below(7)), 0.3 + 0.1 * below(5));
    }
  }
  ActionPtr forever() { return RepeatForever::create(chain(1)); }

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  double duration() {
    static const double kLengths[] = {0, 1.0 / 60, 0.1, 0.25, 0.3, 0.5, 0.7, 1.0, 1.0 / 3, 2.0};
    return kLengths[below(10)];
  }
  float value() { return static_cast<float>(below(2001) - 1000) / 7.0f; }
  ActionPtr leaf(int pick) {
    const double d = duration();
    switch (pick) {
      case 0:
        return MoveBy::create(d, {value(), value()});
      case 1:
        return MoveTo::create(d, {value(), value()});
      case 2:
        return ScaleTo::create(d, value() / 100, value() / 100);
      case 3:
        return RotateTo::create(d, value());
      case 4:
        return RotateBy::create(d, value());
      case 5:
        return FadeTo::create(d, static_cast<uint8_t>(below(256)));
      case 6:
        return JumpBy::create(d, {value(), value()}, value(), below(4));
      case 7:
        return JumpTo::create(d, {value(), value()}, value(), 1 + below(3));
      case 8:
        return DelayTime::create(d);
      case 9:
        return Animate::create({"a.png", "b.png", "c.png"}, d / 3);
      case 10:
        return Place::create({value(), value()});
      case 11:
        return below(2) ? ActionPtr(Show::create()) : ActionPtr(Hide::create());
      default: {
        const int id = next_++;
        std::vector<std::string>* log = log_;
        return CallFunc::create([log, id] { log->push_back(std::to_string(id)); });
      }
    }
  }
  std::mt19937 rng_;
  std::vector<std::string>* log_;
  int next_ = 0;
};

// Steps a node's actions the long way, as the manager did before it had a short one: every
// started action through step(), in the order started, the finished ones no more.
struct LongWay {
  std::vector<ActionPtr> actions;
  void run(Sprite* node, ActionPtr a) {
    a->stopped_ = false;
    a->start(node);
    actions.push_back(a);
  }
  void step(double dt) {
    for (auto& a : actions)
      if (!a->stopped_) {
        a->step(dt);
        if (a->isDone()) a->stopped_ = true;
      }
  }
  int running() const {
    int n = 0;
    for (const auto& a : actions) n += !a->stopped_;
    return n;
  }
};

TEST_F(ActionManagerTest, QuietStepsComeOutExactlyAsStepsThroughEveryComposite) {
  const double kSteps[] = {1.0 / 60, 1.0 / 30, 1.0 / 144};
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::string> logManaged, logLong;
    ChainMaker makeManaged(seed, &logManaged), makeLong(seed, &logLong);
    auto managed = Sprite::create("x.png"), reference = Sprite::create("x.png");
    scene->addChild(managed.get());
    scene->addChild(reference.get());
    for (Sprite* s : {managed.get(), reference.get()}) {
      s->setPosition(10, 20);
      s->setRotation(350);
    }
    LongWay longWay;
    // One to three actions at once on the node, some of them for ever.
    const int count = 1 + static_cast<int>(seed % 3);
    for (int i = 0; i < count; ++i) {
      const bool forever = (seed + i) % 4 == 0;
      managed->runAction(forever ? makeManaged.forever() : makeManaged.chain());
      longWay.run(reference.get(), forever ? makeLong.forever() : makeLong.chain());
    }
    const double dt = kSteps[seed % 3];
    std::mt19937 nudges(seed);
    for (int frame = 1; frame <= 240; ++frame) {
      // Now and then a drag moves both nodes meanwhile (moves and jumps carry it along).
      if (nudges() % 9 == 0) {
        const Vec2 by{static_cast<float>(nudges() % 50), -3.5f};
        managed->setPosition(managed->position() + by);
        reference->setPosition(reference->position() + by);
      }
      director.step(dt);
      longWay.step(dt);
      const std::string d = differs(lookOf(managed.get()), lookOf(reference.get()));
      ASSERT_TRUE(d.empty()) << "frame " << frame << ": " << d;
      ASSERT_EQ(logManaged, logLong) << "frame " << frame;
      ASSERT_EQ(managed->numberOfRunningActions(), longWay.running()) << "frame " << frame;
    }
    managed->removeFromParent();
    reference->removeFromParent();
  }
}

TEST_F(ActionManagerTest, ACallbackThatStopsTheNodeEndsEveryChainOnItAsTheLongWayDoes) {
  // The callback stops all of its node's actions mid-step: actions stepped after it in the
  // same step must not move any more.
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order == 0 ? "the stopper first" : "the stopper last");
    auto managed = Sprite::create("x.png"), reference = Sprite::create("x.png");
    scene->addChild(managed.get());
    scene->addChild(reference.get());
    LongWay longWay;
    auto stopper = [&](Sprite* s, bool isManaged) {
      return Sequence::create(DelayTime::create(0.25), CallFunc::create([s, isManaged, &longWay] {
                                if (isManaged) {
                                  s->stopAllActions();
                                } else {
                                  for (auto& a : longWay.actions) a->stopped_ = true;
                                }
                              }),
                              MoveBy::create(1, {5, 5}));
    };
    auto mover = [] { return MoveBy::create(1.0, {100, 0}); };
    if (order == 0) {
      managed->runAction(stopper(managed.get(), true));
      longWay.run(reference.get(), stopper(reference.get(), false));
    }
    managed->runAction(mover());
    longWay.run(reference.get(), mover());
    if (order == 1) {
      managed->runAction(stopper(managed.get(), true));
      longWay.run(reference.get(), stopper(reference.get(), false));
    }
    for (int frame = 1; frame <= 60; ++frame) {
      director.step(kFrame);
      longWay.step(kFrame);
      const std::string d = differs(lookOf(managed.get()), lookOf(reference.get()));
      ASSERT_TRUE(d.empty()) << "frame " << frame << ": " << d;
    }
    EXPECT_EQ(managed->numberOfRunningActions(), 0);
    managed->removeFromParent();
    reference->removeFromParent();
  }
}

TEST_F(ActionManagerTest, OneActionStartedTwiceOnANodeGetsBothStepsAsTheLongWayGivesThem) {
  auto managed = Sprite::create("x.png"), reference = Sprite::create("x.png");
  scene->addChild(managed.get());
  scene->addChild(reference.get());
  auto shared = MoveBy::create(1.0, {60, 30});
  managed->runAction(shared);
  frames(10);
  managed->runAction(shared);  // started again while it runs: both runs step the one object
  auto again = MoveBy::create(1.0, {60, 30});
  LongWay longWay;
  longWay.run(reference.get(), again);
  for (int i = 0; i < 10; ++i) longWay.step(kFrame);
  longWay.run(reference.get(), again);
  for (int frame = 1; frame <= 70; ++frame) {
    director.step(kFrame);
    longWay.step(kFrame);
    const std::string d = differs(lookOf(managed.get()), lookOf(reference.get()));
    ASSERT_TRUE(d.empty()) << "frame " << frame << ": " << d;
  }
}

TEST_F(ActionManagerTest, ActionsStartedOnANodeThatHasSomeStepAfterItsOthersAndBeforeLaterNodes) {
  // Three nodes; the first gets a second action after the others started theirs. Each callback
  // notes its node: within one step the first node's come before the later nodes'.
  std::vector<std::string> heard;
  Sprite* nodes[3];
  for (int i = 0; i < 3; ++i) {
    auto s = Sprite::create("x.png");
    scene->addChild(s.get());
    nodes[i] = s.get();
    s->runAction(Sequence::create(DelayTime::create(0.5), CallFunc::create([&heard, i] {
                                    heard.push_back("node " + std::to_string(i));
                                  })));
  }
  frames(5);
  nodes[0]->runAction(Sequence::create(DelayTime::create(0.5 - 5 * kFrame),
                                       CallFunc::create([&] { heard.push_back("node 0 again"); })));
  frames(30);
  EXPECT_EQ(heard, (std::vector<std::string>{"node 0", "node 0 again", "node 1", "node 2"}));
}

}  // namespace
}  // namespace eng::testing
