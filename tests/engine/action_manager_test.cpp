// The manager steps most frames of a running action the short way (the running interval only);
// these tests hold it to the result of stepping every action through step(), to the bit.
#include <gtest/gtest.h>

#include <cstring>  // Required for: std::memcmp
#include <functional>
#include <iterator>  // Required for: std::size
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

// Builds random chains of every kind of action, the same chain again for the same seed. Plain
// chains have only sequences, repeats and the kinds that neither call out nor pick pictures
// (the chains the manager copies into its own array).
class ChainMaker {
 public:
  ChainMaker(uint32_t seed, std::vector<std::string>* log, bool plain = false)
      : rng_(seed), log_(log), plain_(plain) {}

  ActionPtr chain(int depth = 0) {
    if (plain_) return plainChain(depth);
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
  ActionPtr plainChain(int depth) {
    static const int kPlainLeaves[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
    const int pick = below(depth >= 3 ? 11 : 15);
    if (pick < 11) return leaf(kPlainLeaves[pick]);
    if (pick == 14) return Repeat::create(plainChain(depth + 1), static_cast<unsigned>(below(4)));
    std::vector<ActionPtr> parts;
    const int n = below(5);  // an empty sequence now and then
    for (int i = 0; i < n; ++i) parts.push_back(plainChain(depth + 1));
    return make<Sequence>(parts);
  }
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
  bool plain_;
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
  void stopAll() {
    for (auto& a : actions) a->stopped_ = true;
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
  // Started again while it runs, both runs step the one object: whatever state the manager kept
  // of the first run goes back into the object first (a plain chain's whole copy included).
  const std::function<ActionPtr()> kinds[] = {
      [] {
        return MoveBy::create(1.0, {60, 30});
      },
      [] {
        return Sequence::create(MoveBy::create(0.1, {6, 3}), RotateBy::create(0.5, 90));
      },
      [] {
        return RepeatForever::create(Sequence::create(MoveTo::create(0.1, {40, 4}),
                                                      ScaleTo::create(0.2, 2),
                                                      JumpBy::create(0.3, {5, 0}, 9, 2)));
      },
  };
  for (size_t k = 0; k < std::size(kinds); ++k) {
    SCOPED_TRACE("kind " + std::to_string(k));
    auto managed = Sprite::create("x.png"), reference = Sprite::create("x.png");
    scene->addChild(managed.get());
    scene->addChild(reference.get());
    auto shared = kinds[k]();
    managed->runAction(shared);
    auto again = kinds[k]();
    LongWay longWay;
    longWay.run(reference.get(), again);
    for (int i = 0; i < 10 + static_cast<int>(k) * 7; ++i) {
      director.step(kFrame);
      longWay.step(kFrame);
    }
    // A drag meanwhile: the moves carry it along, from the state the first run has now.
    for (Sprite* s : {managed.get(), reference.get()}) s->setPosition(s->position() + Vec2{7, -2});
    managed->runAction(shared);  // started again while it runs
    longWay.run(reference.get(), again);
    for (int frame = 1; frame <= 70; ++frame) {
      director.step(kFrame);
      longWay.step(kFrame);
      const std::string d = differs(lookOf(managed.get()), lookOf(reference.get()));
      ASSERT_TRUE(d.empty()) << "frame " << frame << ": " << d;
    }
    managed->removeFromParent();
    reference->removeFromParent();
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

TEST_F(ActionManagerTest, PlainChainsStartedLateAndStoppedEarlyComeOutAsTheLongWay) {
  // Plain chains take the manager's own copy: random ones, started on frames of their own on
  // nodes that already run some, with nodes stopped or removed part of the way.
  const double kSteps[] = {1.0 / 60, 1.0 / 30, 1.0 / 144};
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<std::string> logManaged, logLong;
    ChainMaker makeManaged(seed, &logManaged, true), makeLong(seed, &logLong, true);
    auto managed = Sprite::create("x.png"), reference = Sprite::create("x.png");
    scene->addChild(managed.get());
    scene->addChild(reference.get());
    for (Sprite* s : {managed.get(), reference.get()}) {
      s->setPosition(-5, 40);
      s->setRotation(-190);
      s->setOpacity(90);
    }
    LongWay longWay;
    std::mt19937 plan(seed * 7919);
    const int count = 1 + static_cast<int>(seed % 4);
    std::vector<int> startOn(static_cast<size_t>(count));
    for (int& f : startOn) f = static_cast<int>(plan() % 40);
    // A third of the runs stop the node's actions, a sixth remove the node, part of the way.
    const int stopOn = seed % 3 == 0 ? 20 + static_cast<int>(plan() % 100) : -1;
    const bool removes = seed % 6 == 0;
    const double dt = kSteps[seed % 3];
    for (int frame = 0; frame <= 200; ++frame) {
      for (int i = 0; i < count; ++i) {
        if (startOn[static_cast<size_t>(i)] != frame) continue;
        const bool forever = (seed + static_cast<uint32_t>(i)) % 3 == 0;
        managed->runAction(forever ? makeManaged.forever() : makeManaged.chain());
        longWay.run(reference.get(), forever ? makeLong.forever() : makeLong.chain());
      }
      if (frame == stopOn) {
        if (removes)
          managed->removeFromParent();
        else
          managed->stopAllActions();
        longWay.stopAll();
      }
      if (plan() % 11 == 0) {
        const Vec2 by{2.5f, static_cast<float>(plan() % 30)};
        managed->setPosition(managed->position() + by);
        reference->setPosition(reference->position() + by);
      }
      director.step(dt);
      longWay.step(dt);
      const std::string d = differs(lookOf(managed.get()), lookOf(reference.get()));
      ASSERT_TRUE(d.empty()) << "frame " << frame << ": " << d;
      ASSERT_EQ(managed->numberOfRunningActions(), longWay.running()) << "frame " << frame;
    }
    if (managed->parent()) managed->removeFromParent();
    reference->removeFromParent();
  }
}

TEST_F(ActionManagerTest, EveryKindOnManyNodesComesOutAsSteppingEachActionAlone) {
  // A table of the kinds of action, each on nodes that start it a few frames apart (some with a
  // second chain beside it, some removed mid-run), stepped by the manager and, beside them, by
  // stepping each action alone; every node is compared bit for bit on every frame.
  struct Kind {
    const char* name;
    std::function<ActionPtr(std::vector<std::string>*)> make;
  };
  auto note = [](std::vector<std::string>* log, std::string what) {
    return CallFunc::create([log, what] { log->push_back(what); });
  };
  const Kind kinds[] = {
      {"moves",
       [](auto*) {
         return Sequence::create(MoveBy::create(0.5, {30, -20}), MoveTo::create(0.7, {200, 100}));
       }},
      {"scales",
       [](auto*) {
         return Sequence::create(ScaleTo::create(0.4, 1.5f, 0.5f), ScaleTo::create(0.3, 1));
       }},
      {"rotates",
       [](auto*) {
         return Sequence::create(RotateTo::create(0.6, -90), RotateBy::create(1.0 / 3, 400));
       }},
      {"fades",
       [](auto*) {
         return Sequence::create(FadeOut::create(0.3), FadeTo::create(0.2, 7),
                                 FadeIn::create(0.25));
       }},
      {"jumps",
       [](auto*) {
         return Sequence::create(JumpBy::create(0.8, {50, 0}, 30, 3),
                                 JumpTo::create(0.5, {-10, 10}, 12, 1));
       }},
      {"sequence of every kind",
       [](auto*) {
         return Sequence::create(MoveBy::create(0.2, {5, 5}), ScaleTo::create(0.1, 2),
                                 RotateBy::create(0.15, 30), DelayTime::create(0.1),
                                 FadeTo::create(0.2, 100), Place::create({1, 2}), Hide::create(),
                                 DelayTime::create(0), Show::create());
       }},
      {"spawn",
       [](auto*) {
         return Spawn::create(MoveBy::create(0.5, {10, 0}), ScaleTo::create(0.3, 3),
                              RotateTo::create(0.7, 45));
       }},
      {"repeat",
       [](auto*) {
         return Repeat::create(
             Sequence::create(MoveBy::create(0.1, {8, 0}), MoveBy::create(0.1, {-8, 3})), 4);
       }},
      {"repeat forever",
       [](auto*) {
         return RepeatForever::create(
             Sequence::create(ScaleTo::create(0.25, 2), ScaleTo::create(0.25, 1)));
       }},
      {"delays and instants",
       [](auto*) {
         return Sequence::create(DelayTime::create(0.1), Repeat::create(Place::create({3, 3}), 0),
                                 Repeat::create(Hide::create(), 2), DelayTime::create(1.0 / 60),
                                 Sequence::create(), Show::create());
       }},
      {"callbacks",
       [note](auto* log) {
         return Sequence::create(DelayTime::create(0.2), note(log, "half"),
                                 MoveBy::create(0.3, {0, 9}), note(log, "end"));
       }},
      {"easings",
       [](auto*) {
         return Sequence::create(EaseElasticOut::create(MoveBy::create(0.6, {80, 0})),
                                 EaseElasticOut::create(ScaleTo::create(0.4, 0.2f), 0.45));
       }},
      {"a lead-in, then for ever",
       [](auto*) {
         return Sequence::create(
             DelayTime::create(0.3),
             RepeatForever::create(Sequence::create(
                 MoveBy::create(1.0 / 3, {100, 50}), ScaleTo::create(0.25, 1.5f),
                 MoveBy::create(1.0 / 3, {-100, -50}), ScaleTo::create(0.25, 1.0f))));
       }},
      {"zero-length for ever",
       [](auto*) {
         return RepeatForever::create(
             Sequence::create(DelayTime::create(0), RotateBy::create(0, 5)));
       }},
  };
  constexpr int kNodesPerKind = 6;
  struct Pair {
    RefPtr<Sprite> managed, reference;  // held here too: a removed node stays to be compared
    LongWay longWay;
    int startOn, secondOn, removeOn;
    const Kind* kind;
    const Kind* second;
  };
  std::vector<std::string> logManaged, logLong;
  std::vector<Pair> pairs;
  const size_t kindCount = std::size(kinds);
  for (size_t k = 0; k < kindCount; ++k)
    for (int j = 0; j < kNodesPerKind; ++j) {
      auto m = Sprite::create("x.png"), r = Sprite::create("x.png");
      scene->addChild(m.get());
      scene->addChild(r.get());
      for (Sprite* s : {m.get(), r.get()}) {
        s->setPosition(static_cast<float>(j) * 3, 7);
        s->setRotation(j % 2 ? 370.0f : -45.0f);
        s->setOpacity(static_cast<uint8_t>(40 * j));
      }
      // Started j * 5 frames in; every third also runs the next kind, from later; every third
      // (another one) is removed part of the way through.
      pairs.push_back({m,
                       r,
                       {},
                       j * 5,
                       j % 3 == 1 ? 10 + j * 3 : -1,
                       j % 3 == 2 ? 25 + j * 4 : -1,
                       &kinds[k],
                       &kinds[(k + 1) % kindCount]});
    }
  for (int frame = 0; frame <= 150; ++frame) {
    for (Pair& p : pairs) {
      for (const auto& [on, kind] : {std::pair{p.startOn, p.kind}, std::pair{p.secondOn, p.second}})
        if (on == frame) {
          p.managed->runAction(kind->make(&logManaged));
          p.longWay.run(p.reference.get(), kind->make(&logLong));
        }
      if (p.removeOn == frame) {
        p.managed->removeFromParent();
        p.longWay.stopAll();
      }
    }
    director.step(kFrame);
    for (Pair& p : pairs) p.longWay.step(kFrame);
    for (const Pair& p : pairs) {
      const std::string d = differs(lookOf(p.managed.get()), lookOf(p.reference.get()));
      ASSERT_TRUE(d.empty()) << p.kind->name << ", frame " << frame << ": " << d;
      if (!p.managed->parent()) continue;  // removed: it keeps its look, and has no actions
      ASSERT_EQ(p.managed->numberOfRunningActions(), p.longWay.running())
          << p.kind->name << ", frame " << frame;
    }
    ASSERT_EQ(logManaged, logLong) << "frame " << frame;
  }
}

}  // namespace
}  // namespace eng::testing
