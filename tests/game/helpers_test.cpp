// The shared scene helpers: the one-voice-clip rule, praise and sparkles, the tap pulse, the
// particle bursts and the black band.
#include "common/helpers.h"

#include <set>

#include "app/globals.h"
#include "engine/action.h"
#include "engine/particle_system.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

// Runs the scene helpers on a bare scene with one layer, so the nodes and sounds a test inspects
// come from the helper it called. The constructor sets isIphone5 before it builds and runs that
// scene. Tests step time by hand and read results from the node tree, the recorded audio calls or
// the global SFX, which holds the id of the latest voice clip.
class HelpersTest : public GameTest {
 protected:
  HelpersTest() {
    isIphone5 = true;
    scene = eng::Scene::create();
    layer = eng::Layer::create();
    scene->addChild(layer.get());
    director.runWithScene(scene.get());
  }
  eng::RefPtr<eng::Scene> scene;
  eng::RefPtr<eng::Layer> layer;
};

TEST_F(HelpersTest, ANewVoiceClipCutsTheOldOneAndTapsDoNot) {
  playSFX("Cut The Onion.mp3");
  const unsigned prompt = SFX;
  ASSERT_NE(prompt, 0u);
  TapItem();
  playSound("Knife.mp3");
  frames(1);
  EXPECT_TRUE(audio().isPlaying(prompt));
  Appreciation();
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_NE(SFX, prompt);
  const unsigned praise = SFX;
  playSFX("Cut The Tomato.mp3");  // praise gives way at once, even in the frame it began
  EXPECT_FALSE(audio().isPlaying(praise));
  frames(1);
  StopSFX();
  EXPECT_FALSE(audio().isPlaying(SFX));
}

TEST_F(HelpersTest, APromptIsNotCutInTheFrameItStarts) {
  // Whatever else that frame asks for, in whatever order: a stop does nothing, praise stays
  // silent, another clip plays beside it. From the next frame on the usual rule holds.
  playSFX("Fill The Puri Masala into Puri.mp3");
  const unsigned prompt = SFX;
  StopSFX();
  Appreciation();
  EXPECT_TRUE(audio().isPlaying(prompt));
  EXPECT_EQ(SFX, prompt);
  for (const std::string& file : audio().effectsPlayed())
    EXPECT_EQ(file.rfind("Appreciation", 0), std::string::npos) << file;
  playSFX("eating.mp3");
  const unsigned bite = SFX;
  EXPECT_TRUE(audio().isPlaying(prompt));
  EXPECT_TRUE(audio().isPlaying(bite));
  frames(1);
  StopSFX();
  EXPECT_FALSE(audio().isPlaying(bite));
  playSFX("Cut The Tomato.mp3");
  const unsigned tomato = SFX;
  frames(1);
  Appreciation();  // a frame later the prompt gives way to praise
  EXPECT_FALSE(audio().isPlaying(tomato));
  EXPECT_NE(SFX, tomato);
}

TEST_F(HelpersTest, TheEndOfATouchCutsOnlyWhatPlayedBeforeTheTouchBegan) {
  playSFX("Cut The Onion.mp3");
  const unsigned before = SFX;
  frames(10);
  const double touchBegan = director.time();
  {
    LiftOfTouch lift(touchBegan);
    StopSFX();
  }
  EXPECT_FALSE(audio().isPlaying(before));
  // A prompt the touch's own move started (after it began) plays on past the lift ...
  playSFX("Add Some Samosa Masala.mp3");
  const unsigned during = SFX;
  frames(8);
  {
    LiftOfTouch lift(touchBegan);
    StopSFX();
  }
  EXPECT_TRUE(audio().isPlaying(during));
  // ... but not past a stop that is no lift, nor past the lift of a later touch.
  StopSFX();
  EXPECT_FALSE(audio().isPlaying(during));
  playSFX("Add The Onion into the bowl.mp3");
  frames(8);
  {
    LiftOfTouch lift(director.time());
    StopSFX();
  }
  EXPECT_FALSE(audio().isPlaying(SFX));
  // Praise has no such guard: the lift cuts it.
  Appreciation();
  frames(8);
  {
    LiftOfTouch lift(touchBegan);
    StopSFX();
  }
  EXPECT_FALSE(audio().isPlaying(SFX));
}

// With no clip started SFX is 0, and StopSFX still sends stopEffect with that id instead of
// returning early.
TEST_F(HelpersTest, StoppingBeforeAnyClipStopsNothing) {
  StopSFX();
  ASSERT_FALSE(audio().calls.empty());
  EXPECT_EQ(audio().calls.back().what, "stopEffect");
  EXPECT_EQ(audio().calls.back().id, 0u);
}

TEST_F(HelpersTest, PraiseAndSparklesCoverTheirWholeRangesAndNothingElse) {
  std::set<std::string> praise, sparkles;
  // With even picks, a given one of the 13 praise clips stays unheard over 400 rounds with chance
  // (12/13)^400, about 1e-14. Comparing whole sets also catches a name outside the range.
  for (int i = 0; i < 400; ++i) {
    Appreciation();
    praise.insert(audio().effectsPlayed().back());
    sparkles.insert(randomSparkleSound());
  }
  std::set<std::string> wantPraise, wantSparkles;
  for (int n = 2; n <= 14; ++n) wantPraise.insert("Appreciation" + std::to_string(n) + ".mp3");
  for (int n = 2; n <= 4; ++n) wantSparkles.insert("Sparkle_" + std::to_string(n) + ".mp3");
  EXPECT_EQ(praise, wantPraise);
  EXPECT_EQ(sparkles, wantSparkles);
}

TEST_F(HelpersTest, TapEffectPulsesFromTheScaleItFindsAndReturnsInPointFourSeconds) {
  eng::Sprite* s = createSprite(layer.get(), "home.png", {100, 100}, 0, 0.8f, 0.8f);
  TapEffect(s);
  seconds(0.2);
  EXPECT_FLOAT_EQ(s->scale(), 0.9f);
  seconds(0.2);
  EXPECT_FLOAT_EQ(s->scale(), 0.8f);
  // A second pulse while the first runs starts from the enlarged scale and ends there.
  TapEffect(s);
  // The second pulse begins during the rise, between 0.8 and 0.9, so the last check is a bound and
  // not an exact value.
  seconds(0.1);
  TapEffect(s);
  seconds(0.5);
  EXPECT_GT(s->scale(), 0.8f);
}

TEST_F(HelpersTest, CreateSpriteWithMinusOneGoesBehindItsParent) {
  eng::Sprite* parent = createSprite(layer.get(), "MS_Thela.png", {10, 20}, 1);
  eng::Sprite* child = createSprite(parent, "MS_Tyre.png", {172, 129}, -1, 1.0f, 0.5f);
  EXPECT_EQ(child->localZOrder(), -1);
  EXPECT_EQ(parent->localZOrder(), 1);
  EXPECT_EQ(child->position(), (eng::Vec2{172, 129}));
  EXPECT_EQ(child->scaleY(), 0.5f);
}

TEST_F(HelpersTest, ToolSparklesBurstWhereAskedAndThePhaseBurstRainsFromAboveTheTop) {
  setParticle(layer.get(), {300, 200}, false);
  auto* sparkles = dynamic_cast<eng::ParticleSystem*>(layer->findByName("ToolCompleteParticle"));
  ASSERT_NE(sparkles, nullptr);
  EXPECT_EQ(sparkles->position(), (eng::Vec2{300, 200}));
  EXPECT_EQ(sparkles->localZOrder(), 1000);
  EXPECT_EQ(audio().effectsPlayed().back().rfind("Sparkle_", 0), 0u);
  // The sparkle sound is not stored in SFX, so it does not count as a voice clip.
  EXPECT_EQ(SFX, 0u);

  struct Case {
    int w, h;
    eng::Vec2 at;
  };
  // With the flag true the requested point is ignored: the burst sits at half the width and 120
  // above the top, 768 + 120 = 888 or 1024 + 120 = 1144.
  for (const Case& c : {Case{1024, 768, {512, 888}}, Case{768, 1024, {384, 1144}}}) {
    setWindow(c.w, c.h);
    setParticle(layer.get(), {300, 200}, true);
    // Takes the newest child, because a lookup by name could find the burst of the previous case.
    eng::Node* burst = layer->children().back().get();
    EXPECT_EQ(burst->name(), "PhaseCompleteParticle");
    EXPECT_EQ(burst->position(), c.at);
    EXPECT_EQ(burst->scaleY(), -1);
    EXPECT_EQ(audio().effectsPlayed().back(), "ViewDone.mp3");
  }
}

TEST_F(HelpersTest, TheBlackBandCoversEverythingBelowTheSqueezedScreen) {
  AddBlackPartAtBottom(layer.get());
  eng::Node* band = layer->findByName("blackPart");
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->globalZOrder(), 10000);
  EXPECT_EQ(band->scale(), 2.0f);
  const eng::Rect box = band->boundingBox();
  EXPECT_FLOAT_EQ(box.maxY(), -130);
  EXPECT_FLOAT_EQ(box.minX() + box.size.width / 2, 512);
  EXPECT_FLOAT_EQ(box.size.width, 2 * 1024);
}

}  // namespace
}  // namespace game::testing
