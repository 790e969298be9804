// Vegetable cutting: the props and their flags, the intro, the knife's cut test during the move,
// the ten chops and the loop that ends with them, the heap's plate test during the move, the
// hold-offs, the prompts in order, the successor by dish, and the bot cutting all five.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "engine/particle_system.h"
#include "steps/BhelV1.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

const eng::Vec2 kPlateIn{141, 239};
// In portrait the plate comes in under the board.
const eng::Vec2 kPortraitPlateIn{384, 35};
// The knife is gripped left of its centre, which in portrait lies beyond the window's edge.
const eng::Vec2 kKnifeGrip{749, 250};
// A finger that puts the heap (ridden 100 above) onto the plate's square at (131, 237).
const eng::Vec2 kHeapOnPlate{156, 162};
const char* const kLoop = "artificial flavouring.mp3";

struct Orientation {
  int w, h;
  float cx;
  float knifeX;  // where the knife rests: in portrait at the right edge, in full view
};
const Orientation kOrientations[] = {{1024, 768, 512, 849}, {768, 1024, 384, 638}};

class BhelV1Test : public GameTest {
 protected:
  void open(int level = 1, int w = 1024, int h = 768) {
    w_ = w, h_ = h;
    openScreen(BhelV1::createScene, w, h, level);
  }
  // Open, past the start delay, with the onion prompt heard.
  void openListening(int level = 1, int w = 1024, int h = 768) {
    open(level, w, h);
    seconds(2);
    newEffects();
  }
  float cx() const { return w_ > h_ ? 512.0f : 384.0f; }
  eng::Vec2 plateIn() const { return w_ > h_ ? kPlateIn : kPortraitPlateIn; }
  eng::Vec2 plateOut() const { return plateIn() - eng::Vec2{1000, 0}; }
  // How far the plate, its square and the heap's place on it stand from landscape's.
  eng::Vec2 plateShift() const { return plateIn() - kPlateIn; }
  eng::Vec2 heapOnPlate() const { return kHeapOnPlate + plateShift(); }
  eng::Vec2 knifeRest() const { return {w_ > h_ ? 849.0f : 638.0f, 250}; }
  void openIn(const Orientation& o, int level = 1) { openListening(level, o.w, o.h); }

  // The knife is taken and brought straight onto the vegetable (its centre under the blade).
  void cutNow() {
    touchDown(kKnifeGrip);
    touchMove({cx(), 200});
    touchUp({cx(), 200});
  }
  // Cut, and wait out the chopping until touch comes back (the plate is in by then).
  void cutAndWait() {
    cutNow();
    seconds(5);
    newEffects();
  }
  void plateNow() {
    touchDown({cx(), 280});
    touchMove(heapOnPlate());
    touchUp(heapOnPlate());
  }
  // One vegetable cut and plated, and touch back for the next one (which has popped up).
  void doOne() {
    cutAndWait();
    plateNow();
    seconds(1);
  }

  eng::Sprite* vegetable(int i) { return sprite("vegetable" + std::to_string(i)); }
  eng::Sprite* heap(int i) { return sprite("chopped" + std::to_string(i)); }
  eng::ParticleSystem* particles() { return dynamic_cast<eng::ParticleSystem*>(find("particles")); }
  bool listening() {
    auto* scene = screenAs<BhelV1>();
    return scene && scene->touchListener() && scene->touchListener()->isEnabled();
  }
  eng::Vec2 at(const char* name) { return layerPosition(find(name)); }
  int countEffect(const std::string& file) {
    const auto all = audio().effectsPlayed();
    return static_cast<int>(std::count(all.begin(), all.end(), file));
  }
  // The last play of a file, as recorded (id, and value 1 when looping).
  const eng::AudioCall* lastPlay(const std::string& file) {
    const eng::AudioCall* found = nullptr;
    for (const auto& c : audio().calls) {
      if (c.what == "playEffect" && c.file == file) found = &c;
    }
    return found;
  }
  bool stopped(unsigned id) {
    return std::any_of(audio().calls.begin(), audio().calls.end(), [id](const eng::AudioCall& c) {
      return c.what == "stopEffect" && c.id == id;
    });
  }
  bool plateIsPulsing() { return find("plate")->numberOfRunningActions() > 0; }

  int w_ = 1024, h_ = 768;
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(BhelV1Test, PropsStartInTheirPlacesWithTheirFlagsInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.w > o.h ? "landscape" : "portrait");
    open(1, o.w, o.h);
    std::vector<PropAt> props = {
        {"board", "BV1_ChoppingPlate.png", {o.cx, -750}, 1, 1, 255},
        {"knife", "BV1_knife.png", {o.knifeX + 1000, 250}, 3, 1, 255},
        {"plate", "BV1_plate.png", plateOut(), 3, 1, 255},
    };
    for (int i = 1; i <= 5; ++i) {
      const std::string n = std::to_string(i);
      props.push_back({"vegetable" + n, "BV1_Fruit" + n + ".png", {o.cx, 300}, 1, 0, 255});
      props.push_back({"chopped" + n, "BV1_CuttedFruit" + n + ".png", {o.cx, 280}, 1, 1, 0});
    }
    expectProps(props);
    for (const PropAt& p : props) EXPECT_EQ(find(p.name)->tag(), -1) << p.name;
    // Once in, the whole knife is on screen.
    seconds(1);
    const eng::Rect blade = find("knife")->boundingBox();
    EXPECT_GE(blade.origin.x, 0);
    EXPECT_LE(blade.origin.x + blade.size.width, static_cast<float>(o.w));

    eng::ParticleSystem* bits = particles();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->file(), "PFruitCut.plist");
    EXPECT_POINT_NEAR(bits->position(), eng::Vec2(o.cx, 300));
    EXPECT_EQ(bits->localZOrder(), 2);
    EXPECT_EQ(bits->totalParticles(), 100);
    EXPECT_FALSE(bits->isActive());
  }
}

TEST_F(BhelV1Test, TheBoardAndKnifeSlideInAndTheOnionPopsUpAfterOneSecond) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.w > o.h ? "landscape" : "portrait");
    open(1, o.w, o.h);
    frames(30);
    EXPECT_POINT_NEAR(at("board"), eng::Vec2(o.cx, -250));
    EXPECT_POINT_NEAR(at("knife"), eng::Vec2(o.knifeX + 500, 250));
    frames(30);  // 1 s
    EXPECT_POINT_NEAR(at("board"), eng::Vec2(o.cx, 250));
    EXPECT_POINT_NEAR(at("knife"), knifeRest());
    EXPECT_NEAR(vegetable(1)->scale(), 0, 1e-4);
    frames(6);
    EXPECT_NEAR(vegetable(1)->scale(), 0.5f, 1e-4);
    frames(6);  // 1.2 s
    EXPECT_FLOAT_EQ(vegetable(1)->scale(), 1);
    EXPECT_EQ(vegetable(1)->numberOfRunningActions(), 0);
    for (int i = 2; i <= 5; ++i) EXPECT_FLOAT_EQ(vegetable(i)->scale(), 0) << i;
  }
}

TEST_F(BhelV1Test, TheOnionPromptAndTouchComeTwoSecondsInAndEarlierTouchesAreLost) {
  open();
  frames(90);
  // A grab of the knife during the start delay is not heard, then or later.
  touchDown(kKnifeGrip);
  touchMove({512, 200});
  frames(29);
  EXPECT_FALSE(listening());
  EXPECT_EQ(countEffect("Cut The Onion.mp3"), 0);
  frames(1);  // 2 s
  EXPECT_TRUE(listening());
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Cut The Onion.mp3"});
  touchMove({512, 200});
  touchUp({512, 200});
  EXPECT_EQ(vegetable(1)->tag(), -1);
  EXPECT_POINT_NEAR(at("knife"), knifeRest());
  EXPECT_EQ(newEffects(), std::vector<std::string>{});
}

// [SECTION] The knife ---------------------------------------------------------------------------

TEST_F(BhelV1Test, TheKnifeRidesAboveTheFingerAndGoesBackIn02sWhenLetGoAwayFromTheVegetable) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.w > o.h ? "landscape" : "portrait");
    openIn(o);
    touchDown(kKnifeGrip);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    touchMove({700, 500});
    EXPECT_POINT_NEAR(at("knife"), eng::Vec2(700, 600));
    EXPECT_EQ(find("knife")->localZOrder(), 10);
    touchUp({700, 500});
    EXPECT_EQ(find("knife")->localZOrder(), 3);
    frames(6);
    EXPECT_POINT_NEAR(at("knife"), (eng::Vec2(700, 600) + knifeRest()) * 0.5f);
    frames(6);  // 0.2 s
    EXPECT_POINT_NEAR(at("knife"), knifeRest());

    // Nothing was cut and the knife is still ready.
    EXPECT_EQ(vegetable(1)->tag(), -1);
    EXPECT_EQ(find("knife")->opacity(), 255);
    EXPECT_EQ(countEffect(kLoop), 0);
    EXPECT_TRUE(listening());
    // A later move of the lifted finger does not carry the knife.
    touchMove({600, 600});
    EXPECT_POINT_NEAR(at("knife"), knifeRest());
  }
}

TEST_F(BhelV1Test, TheKnifeComesHomeEvenFromAFingerFarOffTheScreen) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.w > o.h ? "landscape" : "portrait");
    for (float far : {1e20f, -1e20f, 1e30f}) {
      openIn(o);
      touchDown(kKnifeGrip);
      touchMove({far, 300});
      touchUp({far, 300});
      frames(12);
      EXPECT_EQ(at("knife"), knifeRest()) << far;
      touchDown(kKnifeGrip);
      EXPECT_EQ(newEffects().back(), "TapItem.mp3") << "the knife can be picked up again";
      touchUp(kKnifeGrip);
    }
  }
}

TEST_F(BhelV1Test, TheKnifeCutsTheMomentItsBoxCoversTheVegetablesCentre) {
  // The knife is 260 × 100 and rides 100 above the finger; the vegetable's centre is (cx, 300).
  struct Case {
    float dx, y;  // the finger, relative to the centre's x
    bool cuts;
  };
  const Case cases[] = {
      {129.5f, 200, true}, {130.5f, 200, false}, {-129.5f, 200, true}, {-130.5f, 200, false},
      {0, 249.5f, true},   {0, 250.5f, false},   {0, 150.5f, true},    {0, 149.5f, false},
  };
  for (const Orientation& o : kOrientations) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(o.w > o.h ? "landscape " : "portrait ") + std::to_string(c.dx) +
                   ", " + std::to_string(c.y));
      openIn(o);
      const int loopsBefore = countEffect(kLoop);
      touchDown(kKnifeGrip);
      touchMove({o.cx + c.dx, c.y});
      EXPECT_EQ(vegetable(1)->tag(), c.cuts ? 2 : -1);
      EXPECT_EQ(find("knife")->opacity(), c.cuts ? 254 : 255);
      EXPECT_EQ(find("knife")->localZOrder(), c.cuts ? 3 : 10);
      EXPECT_EQ(listening(), !c.cuts);
      EXPECT_EQ(countEffect(kLoop) - loopsBefore, c.cuts ? 1 : 0);
      touchUp({o.cx + c.dx, c.y});
    }
  }
}

TEST_F(BhelV1Test, ACutStartsTheLoopTheBitsAndTheFadeAndHoldsTouchOffFor5s) {
  openListening();
  cutNow();
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", kLoop}));
  const eng::AudioCall* loop = lastPlay(kLoop);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->value, 1) << "the chopping sound loops";
  EXPECT_TRUE(audio().isPlaying(loop->id));
  EXPECT_TRUE(particles()->isActive());
  EXPECT_FALSE(listening());

  frames(48);  // 0.8 s: the swap begins
  EXPECT_EQ(vegetable(1)->opacity(), 255);
  EXPECT_EQ(heap(1)->opacity(), 0);
  frames(30);  // 1.3 s
  EXPECT_EQ(vegetable(1)->opacity(), 0);
  EXPECT_EQ(heap(1)->opacity(), 255);

  frames(221);
  EXPECT_FALSE(listening());
  frames(1);  // 5 s
  EXPECT_TRUE(listening());
}

TEST_F(BhelV1Test, TheKnifeChopsTenTimesBetweenTwoPointsDrawnOnce) {
  openListening();
  cutNow();
  frames(12);
  const eng::Vec2 up = at("knife");
  frames(12);
  const eng::Vec2 down = at("knife");
  EXPECT_EQ(up.y, 300);
  EXPECT_GE(up.x, 450);
  EXPECT_LT(up.x, 600);
  EXPECT_GE(down.x, 450);
  EXPECT_LT(down.x, 600);
  EXPECT_GE(down.y, 200);
  EXPECT_LT(down.y, 400);
  // The same two points on every chop.
  for (int chop = 2; chop <= 10; ++chop) {
    SCOPED_TRACE(chop);
    frames(12);
    EXPECT_POINT_NEAR(at("knife"), up);
    frames(12);
    EXPECT_POINT_NEAR(at("knife"), down);
  }
  // Then back beside the board in 0.2 s.
  frames(12);
  EXPECT_POINT_NEAR(at("knife"), knifeRest());
  EXPECT_EQ(find("knife")->numberOfRunningActions(), 0);
  EXPECT_EQ(find("knife")->opacity(), 254);
}

TEST_F(BhelV1Test, TheChoppingLoopStopsExactlyWhenTheTenChopsEnd) {
  openListening();
  cutNow();
  const unsigned loop = lastPlay(kLoop)->id;
  newEffects();
  frames(24);
  const eng::Vec2 down = at("knife");
  frames(215);
  EXPECT_TRUE(audio().isPlaying(loop));
  EXPECT_FALSE(stopped(loop));
  EXPECT_TRUE(particles()->isActive());
  EXPECT_EQ(find("plate")->numberOfRunningActions(), 0);

  frames(1);  // 4 s: the tenth chop is down
  EXPECT_FALSE(audio().isPlaying(loop));
  EXPECT_TRUE(stopped(loop));
  EXPECT_FALSE(particles()->isActive());
  const auto fresh = newEffects();
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].rfind("Appreciation", 0), 0u) << fresh[0];
  // The knife is still where its last chop ended; its way back starts now.
  EXPECT_POINT_NEAR(at("knife"), down);
  EXPECT_GT(find("plate")->numberOfRunningActions(), 0);

  frames(60);  // 5 s: the plate is in
  EXPECT_POINT_NEAR(at("plate"), plateIn());
  EXPECT_POINT_NEAR(at("knife"), knifeRest());
}

TEST_F(BhelV1Test, LeavingWhileTheKnifeChopsStopsTheChoppingLoop) {
  // Touch is held off while the knife chops, but the back key still leads out.
  openListening();
  cutNow();
  const unsigned loop = lastPlay(kLoop)->id;
  seconds(1);
  back();
  frames(1);
  EXPECT_FALSE(audio().isPlaying(loop));
  seconds(5);
  EXPECT_EQ(sceneName(), "LevelScreen");
  EXPECT_FALSE(audio().isPlaying(loop));
}

TEST_F(BhelV1Test, TheKnifeIsIgnoredWhileItChopsAndUntilTheHeapIsPlated) {
  openListening();
  cutNow();
  newEffects();
  // While chopping, touch is off: a grab where the knife is does nothing.
  frames(60);
  touchDown(at("knife"));
  touchMove({512, 200});
  touchUp({512, 200});
  // Touch is back, the knife rests beside the board but stays busy.
  frames(240);
  ASSERT_TRUE(listening());
  EXPECT_EQ(find("knife")->opacity(), 254);
  newEffects();  // the praise after the chopping
  touchDown(kKnifeGrip);
  touchMove({700, 500});
  touchUp({700, 500});
  EXPECT_EQ(newEffects(), std::vector<std::string>{});
  EXPECT_POINT_NEAR(at("knife"), knifeRest());
  EXPECT_EQ(find("knife")->numberOfRunningActions(), 0);
  EXPECT_EQ(countEffect(kLoop), 1);
}

// [SECTION] The chopped heap --------------------------------------------------------------------

TEST_F(BhelV1Test, TakingTheHeapPulsesThePlateAndTheHeapRidesAboveTheFinger) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.w > o.h ? "landscape" : "portrait");
    openIn(o);
    cutAndWait();
    touchDown({o.cx, 280});
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    frames(12);
    EXPECT_FLOAT_EQ(find("plate")->scale(), 1.1f);
    frames(12);
    EXPECT_FLOAT_EQ(find("plate")->scale(), 1.0f);
    frames(6);
    EXPECT_FLOAT_EQ(find("plate")->scale(), 1.05f);
    EXPECT_TRUE(plateIsPulsing());
    touchMove({400, 450});
    EXPECT_POINT_NEAR(at("chopped1"), eng::Vec2(400, 550));
    EXPECT_EQ(find("chopped1")->localZOrder(), 10);
    touchUp({400, 450});
  }
}

TEST_F(BhelV1Test, ReleasingTheHeapOffThePlateSendsItBackToTheBoard) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.w > o.h ? "landscape" : "portrait");
    openIn(o);
    cutAndWait();
    touchDown({o.cx, 280});
    frames(6);
    touchMove({400, 450});
    touchUp({400, 450});
    EXPECT_FALSE(plateIsPulsing());
    EXPECT_FLOAT_EQ(find("plate")->scale(), 1.0f);
    EXPECT_EQ(find("chopped1")->localZOrder(), 1);
    frames(11);
    EXPECT_GT(at("chopped1").distance({o.cx, 280}), 1);
    frames(1);  // 0.2 s
    EXPECT_POINT_NEAR(at("chopped1"), eng::Vec2(o.cx, 280));
    EXPECT_EQ(heap(1)->tag(), -1);
    EXPECT_POINT_NEAR(at("plate"), plateIn());

    // It can be taken again, and plated.
    newEffects();
    plateNow();
    EXPECT_EQ(heap(1)->tag(), 2);
  }
}

TEST_F(BhelV1Test, TheHeapIsPlatedTheMomentItsBoxTouchesThePlatesSquare) {
  // The heap is 150 × 100 and rides 100 above the finger; the square is (131, 237) sized 50
  // in landscape, and moves with the plate in portrait.
  struct Case {
    eng::Vec2 finger;
    bool plated;
  };
  const Case cases[] = {
      {{255.5f, 162}, true}, {{256.5f, 162}, false}, {{56.5f, 162}, true}, {{55.5f, 162}, false},
      {{156, 236.5f}, true}, {{156, 237.5f}, false}, {{156, 87.5f}, true}, {{156, 86.5f}, false},
  };
  for (const Orientation& o : kOrientations) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(o.w > o.h ? "landscape " : "portrait ") +
                   std::to_string(c.finger.x) + ", " + std::to_string(c.finger.y));
      openIn(o);
      cutAndWait();
      touchDown({o.cx, 280});
      const eng::Vec2 finger = c.finger + plateShift();
      touchMove(finger);
      EXPECT_EQ(heap(1)->tag(), c.plated ? 2 : -1);
      EXPECT_EQ(listening(), !c.plated);
      if (c.plated) {
        EXPECT_POINT_NEAR(at("chopped1"), eng::Vec2(131, 257) + plateShift());
        EXPECT_EQ(find("chopped1")->localZOrder(), 4);
      } else {
        EXPECT_POINT_NEAR(at("chopped1"), finger + eng::Vec2(0, 100));
        EXPECT_EQ(find("chopped1")->localZOrder(), 10);
      }
      touchUp(finger);
    }
  }
}

TEST_F(BhelV1Test, PlatingSparklesThenPlateAndHeapLeaveAndTheChilliComesWithItsPrompt) {
  openListening();
  cutAndWait();
  touchDown({512, 280});
  frames(6);  // mid-pulse
  touchMove(heapOnPlate());
  const auto fresh = newEffects();
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_EQ(fresh[0], "TapItem.mp3");
  EXPECT_EQ(fresh[1].rfind("Sparkle_", 0), 0u) << fresh[1];
  eng::Node* sparkles = find("ToolCompleteParticle");
  ASSERT_NE(sparkles, nullptr);
  EXPECT_POINT_NEAR(sparkles->position(), plateIn());
  EXPECT_FLOAT_EQ(find("plate")->scale(), 1.0f);
  EXPECT_EQ(find("knife")->opacity(), 255);
  EXPECT_FALSE(listening());
  touchUp(heapOnPlate());

  frames(30);  // 0.5 s: both set off, the plate no longer pulsing
  EXPECT_POINT_NEAR(at("plate"), plateIn());
  EXPECT_FLOAT_EQ(find("plate")->scale(), 1.0f);
  EXPECT_NEAR(vegetable(2)->scale(), 0, 1e-4);
  frames(12);  // 0.7 s: the chilli is up and asked for
  EXPECT_FLOAT_EQ(vegetable(2)->scale(), 1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Cut The Chilli.mp3"});
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);  // 1 s: touch is back
  EXPECT_TRUE(listening());
  frames(60);  // 1.5 s
  EXPECT_POINT_NEAR(at("plate"), plateOut());
  EXPECT_POINT_NEAR(at("chopped1"), eng::Vec2(-869, 257));
  EXPECT_EQ(find("plate")->numberOfRunningActions(), 0);
}

TEST_F(BhelV1Test, TouchingThePlateDoesNotPickUpTheHeap) {
  // Only the heap's own box takes it; the plate (260 × 130 at (141, 239)) is away from it.
  openListening();
  cutAndWait();
  touchDown(plateIn());
  touchMove({300, 300});
  touchUp({300, 300});
  EXPECT_EQ(newEffects(), std::vector<std::string>{});
  EXPECT_FALSE(plateIsPulsing());
  EXPECT_POINT_NEAR(at("plate"), plateIn());
  EXPECT_POINT_NEAR(at("chopped1"), eng::Vec2(512, 280));
}

TEST_F(BhelV1Test, TheHiddenHeapUnderAnUncutVegetableCannotBeTaken) {
  // The heap lies invisible under the onion; touching the onion away from the knife takes
  // nothing, and nothing can be carried to the (empty) square.
  openListening();
  touchDown({512, 280});
  touchMove(heapOnPlate());
  touchUp(heapOnPlate());
  EXPECT_EQ(newEffects(), std::vector<std::string>{});
  EXPECT_FALSE(plateIsPulsing());
  EXPECT_EQ(heap(1)->tag(), -1);
  EXPECT_POINT_NEAR(at("chopped1"), eng::Vec2(512, 280));
  // The onion itself is still there to be cut.
  cutNow();
  EXPECT_EQ(vegetable(1)->tag(), 2);
}

// [SECTION] All five and moving on --------------------------------------------------------------

TEST_F(BhelV1Test, TheFiveVegetablesComeInOrderEachWithItsPromptAndPraise) {
  openListening(3);
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(vegetable(i)->scale(), 1);
    if (i < 5) {
      EXPECT_FLOAT_EQ(vegetable(i + 1)->scale(), 0);
    }
    doOne();
    EXPECT_EQ(vegetable(i)->tag(), 2);
    EXPECT_EQ(heap(i)->tag(), 2);
  }
  const std::vector<std::string> prompts = {"Cut The Onion.mp3", "Cut The Chilli.mp3",
                                            "Cut The Potato.mp3", "Cut The Coriander.mp3",
                                            "Cut The Tomato.mp3"};
  std::vector<std::string> heard;
  int praise = 0;
  for (const std::string& f : audio().effectsPlayed()) {
    if (f.rfind("Cut The", 0) == 0) heard.push_back(f);
    praise += f.rfind("Appreciation", 0) == 0;
  }
  EXPECT_EQ(heard, prompts);
  EXPECT_EQ(praise, 5);
  EXPECT_EQ(countEffect(kLoop), 5);
}

TEST_F(BhelV1Test, TheFifthHeapEndsTheStepAndTheDishPicksTheNextScene) {
  struct Case {
    int level;
    const char* next;  // the other dishes do not come to the cutting board: it stays
  };
  for (const Case& c : {Case{1, "BhelV2"}, Case{4, "SevPuriPart5"}, Case{2, "BhelV1"}}) {
    SCOPED_TRACE(c.level);
    openListening(c.level);
    const int tomatoBefore = countEffect("Cut The Tomato.mp3");
    for (int i = 1; i <= 4; ++i) doOne();
    cutAndWait();
    plateNow();
    const auto fresh = newEffects();
    EXPECT_NE(std::find(fresh.begin(), fresh.end(), "ViewDone.mp3"), fresh.end());
    EXPECT_EQ(countEffect("Cut The Tomato.mp3") - tomatoBefore, 1);
    frames(1);
    EXPECT_EQ(sceneName(), c.next);
    if (std::string(c.next) != "BhelV1") {
      // A 1 s fade, starting at once.
      EXPECT_TRUE(director.inTransition());
      frames(59);
      EXPECT_TRUE(director.inTransition());
      frames(1);
      EXPECT_EQ(sceneName(), c.next);
      EXPECT_FALSE(director.inTransition());
      continue;
    }
    // The scene stays, with its burst raining down, and nothing more can be taken.
    EXPECT_FALSE(director.inTransition());
    eng::Node* burst = find("PhaseCompleteParticle");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->scaleY(), -1);
    seconds(2);
    ASSERT_TRUE(listening());
    EXPECT_EQ(find("knife")->opacity(), 254);
    touchDown(kKnifeGrip);
    touchMove({512, 200});
    touchUp({512, 200});
    touchDown({512, 280});
    touchMove(heapOnPlate());
    touchUp(heapOnPlate());
    EXPECT_EQ(newEffects(), std::vector<std::string>{});
    EXPECT_EQ(sceneName(), "BhelV1");
  }
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(BhelV1Test, TheBotCutsAndPlatesAllFiveAndReachesTheStove) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.w > o.h ? "landscape" : "portrait");
    open(1, o.w, o.h);
    const size_t before = audio().effectsPlayed().size();
    Autoplay bot("bhel");
    int frame = 0;
    for (; frame < 60 * 90 && sceneName() != "BhelV2"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_EQ(sceneName(), "BhelV2") << "after " << frame << " frames";
    const auto all = audio().effectsPlayed();
    const std::vector<std::string> played(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(std::count(played.begin(), played.end(), kLoop), 5);
    EXPECT_EQ(std::count(played.begin(), played.end(), "ViewDone.mp3"), 1);
    // Five rounds of 5 s chopping and 1 s plating after the 2 s start: well under a minute.
    EXPECT_LT(frame, 60 * 60);
  }
}

}  // namespace
}  // namespace game::testing
