#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "engine_fixture.h"

namespace eng::testing {
namespace {

using DirectorTest = EngineTest;

// A scene with a few props, a timer, a running action and a listener, like a real screen.
RefPtr<Scene> busyScene(Director& d, std::vector<int>* timerFrames = nullptr,
                        int* frame = nullptr) {
  auto s = Scene::create();
  auto layer = Layer::create();
  s->addChild(layer.get());
  for (int i = 0; i < 5; ++i) {
    auto sp = Sprite::create("prop.png");
    layer->addChild(sp.get());
    sp->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  }
  if (timerFrames)
    layer->scheduleOnce([timerFrames, frame](float) { timerFrames->push_back(*frame); }, 0.5f, "t");
  auto l = TouchListener::create();
  l->onBegan = [](Touch*) { return true; };
  d.events().addListener(l.get(), layer.get());
  return s;
}

// Scripts, the bot, the monkey and tests place touches in the screen layer's units; a point
// taken to the window and sent as a touch reaches the layer where it was placed, whatever the
// window's size, the layer's place and scale.
TEST_F(DirectorTest, ALayerPointSentAsATouchLandsWhereItWasPlaced) {
  auto layer = Layer::create();
  layer->setPosition(100, -40);
  layer->setScale(0.75f, 1.25f);
  scene->addChild(layer.get());
  Vec2 heard{-1, -1};
  auto l = TouchListener::create();
  l->onBegan = [&heard, &layer](Touch* t) {
    heard = layer->convertToNodeSpace(t->location);
    return true;
  };
  director.events().addListener(l.get(), layer.get());
  for (const Size window : {Size{1024, 768}, Size{2048, 1536}, Size{800, 800}}) {
    director.setWindowSize(window);
    for (const Vec2 p : {Vec2{0, 0}, Vec2{512, 384}, Vec2{30, 700}}) {
      director.touchBegan(director.layerToWindow(layer.get(), p));
      director.touchEnded(director.layerToWindow(layer.get(), p));
      EXPECT_NEAR(heard.x, p.x, 1e-3) << window.width << "x" << window.height;
      EXPECT_NEAR(heard.y, p.y, 1e-3) << window.width << "x" << window.height;
    }
  }
  // No layer: the point is in design units.
  EXPECT_NEAR(director.layerToWindow(nullptr, {512, 0}).y, 800, 1e-3);
}

TEST_F(DirectorTest, ReplacingTheSceneFreesEveryNodeOfTheOldOne) {
  scene.reset();
  director.replaceScene(busyScene(director).get());
  frames(1);
  const int baseline = Node::liveCount();
  for (int i = 0; i < 3; ++i) {
    director.replaceScene(busyScene(director).get(), i == 1 ? 1.0 : 0.0);
    frames(70);
    EXPECT_EQ(Node::liveCount(), baseline) << "after replacement " << i;
    EXPECT_EQ(director.events().listenerCount(), 1u);
  }
}

TEST_F(DirectorTest, ASceneReplacedAgainInTheSameStepIsLetGoWithItsActionsAndTimers) {
  // Two back keys in one frame each ask for a new screen; only the later one runs.
  director.step(kFrame);
  const int before = Node::liveCount();
  std::vector<int> timerFrames;
  int frame = 0;
  for (double fade : {0.0, 0.5}) {
    {
      auto first = busyScene(director, &timerFrames, &frame);
      auto second = busyScene(director);
      director.replaceScene(first.get(), fade);
      director.replaceScene(second.get(), fade);
    }
    for (frame = 0; frame < 120; ++frame) director.step(kFrame);
    EXPECT_TRUE(timerFrames.empty()) << "the dropped scene's timer never fires";
    EXPECT_EQ(director.actions().targetCount(), 5u) << "only the running scene's props turn";
    // Alive: the fixture's first scene (it holds it) and the running tree, nothing else.
    int tree = 0;
    std::function<void(Node*)> walk = [&](Node* n) {
      ++tree;
      for (const auto& c : n->children()) walk(c.get());
    };
    walk(director.runningScene());
    EXPECT_EQ(Node::liveCount(), before + tree) << "fade " << fade;
  }
}

TEST_F(DirectorTest, FadeSwitchesDispatchOffAndStartsTheNewScenesClockAtOnce) {
  int frame = 0;
  std::vector<int> timer;
  std::vector<bool> dispatch;
  director.events().onEnabledChanged = [&](bool on) { dispatch.push_back(on); };
  Scene* nextRaw = nullptr;
  // The old scene builds the next one and asks for the fade from one of its callbacks, on frame 10.
  scene->runAction(Sequence::create(DelayTime::create(10 * kFrame), CallFunc::create([&] {
                                      auto next = busyScene(director, &timer, &frame);
                                      nextRaw = next.get();
                                      director.replaceScene(next.get(), 1.0);
                                    })));
  int oldSceneTicks = 0;
  scene->schedule([&](float) { ++oldSceneTicks; }, 0, "tick");
  float midDark = 0;
  for (frame = 1; frame <= 100; ++frame) {
    director.step(kFrame);
    if (frame == 10) {
      EXPECT_EQ(director.runningScene(), nextRaw);
    }
    if (frame == 40) midDark = director.fadeAmount();  // half way: all black
    if (frame == 69) {
      EXPECT_FALSE(director.events().isEnabled());
    }
  }
  EXPECT_EQ(timer, (std::vector<int>{40}));  // 0.5 s after the fade began on frame 10
  EXPECT_EQ(dispatch, (std::vector<bool>{false, true}));
  EXPECT_TRUE(director.events().isEnabled());
  EXPECT_FLOAT_EQ(midDark, 1.0f);
  EXPECT_EQ(oldSceneTicks, 70);  // it ran until the fade ended on frame 70
  EXPECT_FALSE(director.inTransition());
}

TEST_F(DirectorTest, FadeDrawsTheOldSceneDarkeningThenTheNewOneBrightening) {
  auto next = busyScene(director);
  director.replaceScene(next.get(), 1.0);
  frames(1);  // the fade begins at the end of this frame
  RenderQueue q;
  std::vector<float> covers;
  for (int f : {15, 15, 15, 14}) {
    frames(f);
    director.buildQueue(q);
    covers.push_back(q.vertices.empty() ? 0 : q.vertices.back().colour.a);
  }
  EXPECT_EQ(covers, (std::vector<float>{128, 255, 128, 9}));
}

// A backend that draws nothing and notes which pictures each frame drew or prepared.
class NotingBackend : public RenderBackend {
 public:
  explicit NotingBackend(bool ahead) : ahead_(ahead) {}
  void render(const RenderQueue& q, const Affine&) override { drawn.push_back(pictures(q)); }
  void prepare(const RenderQueue& q, const Affine&) override {
    prepared.resize(drawn.size() + 1);
    prepared.back() = pictures(q);
  }
  bool preparesAhead() const override { return ahead_; }
  bool renderToImage(const RenderQueue&, const Affine&, int, int, std::vector<uint8_t>&) override {
    return false;
  }
  bool savePng(const std::vector<uint8_t>&, int, int, const std::string&) override { return false; }
  static std::set<std::string> pictures(const RenderQueue& q) {
    std::set<std::string> out;
    for (const DrawCommand& c : q.commands)
      if (c.texture) out.insert(c.texture->name());
    return out;
  }
  std::vector<std::set<std::string>> drawn, prepared;  // per frame (prepared: empty when none)

 private:
  bool ahead_;
};

TEST_F(DirectorTest, WhileAFadeShowsTheOldSceneTheRendererMaySeeTheNewOnesFrameAhead) {
  scene->addChild(Sprite::create("old.png").get());
  for (bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "a renderer that prepares ahead" : "one that does not");
    NotingBackend backend(ahead);
    director.setRenderer(&backend);
    auto next = Scene::create();
    next->addChild(Sprite::create(ahead ? "new.png" : "newer.png").get());
    director.replaceScene(next.get(), 1.0);
    for (int i = 0; i < 70; ++i) director.frame(kFrame);
    // A frame immediately replaced: nothing ahead either.
    auto last = Scene::create();
    last->addChild(Sprite::create("last.png").get());
    director.replaceScene(last.get());
    for (int i = 0; i < 5; ++i) director.frame(kFrame);
    director.setRenderer(nullptr);

    backend.prepared.resize(backend.drawn.size());
    const std::string incoming = ahead ? "new.png" : "newer.png";
    int preparedFrames = 0;
    for (size_t f = 0; f < backend.drawn.size(); ++f) {
      if (backend.prepared[f].empty()) continue;
      ++preparedFrames;
      EXPECT_EQ(backend.prepared[f], std::set<std::string>{incoming}) << "frame " << f;
      EXPECT_EQ(backend.drawn[f].count(incoming), 0u) << "frame " << f << " shows it already";
    }
    int oldFrames = 0;
    for (const auto& d : backend.drawn) oldFrames += d.count(ahead ? "old.png" : "last.png") > 0;
    EXPECT_GE(oldFrames, 30) << "half of the fade";
    EXPECT_EQ(preparedFrames, ahead ? oldFrames : 0) << "each frame the old scene shows";
    scene = last;  // the next case starts from here
  }
}

TEST_F(DirectorTest, AnImmediateReplaceFromACallbackHappensAfterTheStep) {
  bool laterCallbackRan = false;
  auto next = Scene::create();
  scene->runAction(Sequence::create(
      DelayTime::create(0.1), CallFunc::create([&] {
        director.replaceScene(next.get());
        scene.reset();  // the test lets go; the director still holds the old scene this frame
      }),
      CallFunc::create([&] { laterCallbackRan = true; })));
  frames(10);
  EXPECT_TRUE(laterCallbackRan);
  EXPECT_EQ(director.runningScene(), next.get());
}

// Work posted from another thread runs on the main thread, at the start of the next step.
TEST_F(DirectorTest, WorkPostedFromAnotherThreadRunsInTheNextStep) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id ranOn;
  uint64_t ranAtFrame = 0;
  std::thread poster([&] {
    director.mainQueue().post([&] {
      ranOn = std::this_thread::get_id();
      ranAtFrame = director.frameCount();
    });
  });
  poster.join();
  EXPECT_EQ(director.mainQueue().pending(), 1u);
  const uint64_t before = director.frameCount();
  director.step(kFrame);
  EXPECT_EQ(ranOn, mainThread);
  EXPECT_EQ(ranAtFrame, before);
  EXPECT_EQ(director.mainQueue().pending(), 0u);
}

// A callback that posts again is not run in the same drain (no endless loop in one frame).
TEST_F(DirectorTest, WorkPostedWhileDrainingWaitsForTheNextStep) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    director.mainQueue().post(again);
  };
  director.mainQueue().post(again);
  director.step(kFrame);
  EXPECT_EQ(runs, 1);
  director.step(kFrame);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace eng::testing
