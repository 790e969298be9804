// Potato mashing: the props and their flags, the 1 s start, the masher held below the finger,
// the point it must cover on the potato, the three hops with their sounds and pictures, the
// end 3.5 s after the mashing started whatever the player does, the scene staying where its
// next step is not in the game, portrait, and the bot.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "steps/DabeliV3.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

const eng::Vec2 kOnPotato{503, 264};
const eng::Vec2 kHopSpot{499, 400};
// The masher is held 70 below the finger: this finger puts its centre on the point.
const eng::Vec2 kFingerOnPotato{503, 334};

struct Orientation {
  int w, h;
  eng::Vec2 home;  // where the masher waits
  const char* name;
  eng::Vec2 shift;  // how far the plate, the potato and the mashing stand from landscape's
};
// A portrait window is 768 wide: the plate and the potato stand at its centre, and higher, the
// masher beside them.
const Orientation kLandscape{1024, 768, {805, 356}, "landscape", {0, 0}};
const Orientation kPortrait{768, 1024, {620, 400}, "portrait", {-116, 60}};
const Orientation kOrientations[] = {kLandscape, kPortrait};

class DabeliV3Test : public GameTest {
 protected:
  // Dish 0 names no next step: the scene stays on after the mashing, for the tests to look at.
  void open(const Orientation& o = kLandscape, int level = 0) {
    o_ = o;
    openScreen(DabeliV3::createScene, o.w, o.h, level);
  }
  // Open, past the start delay, with the prompt heard.
  void openListening(const Orientation& o = kLandscape, int level = 0) {
    open(o, level);
    seconds(1);
    newEffects();
  }
  // The masher taken at home and brought straight onto the potato; the finger stays down.
  void startMashing() {
    touchDown(o_.home);
    touchMove(kFingerOnPotato + o_.shift);
  }

  eng::Sprite* potato() { return sprite("potato"); }
  eng::Sprite* masher() { return sprite("masher"); }
  bool listening() {
    auto* scene = screenAs<DabeliV3>();
    return scene && scene->touchListener() && scene->touchListener()->isEnabled();
  }
  eng::Vec2 at(const char* name) { return layerPosition(find(name)); }
  int countEffect(const std::string& file) {
    const auto all = audio().effectsPlayed();
    return static_cast<int>(std::count(all.begin(), all.end(), file));
  }

  Orientation o_ = kLandscape;
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(DabeliV3Test, PropsStartInTheirPlacesWithTheirFlagsInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    open(o);
    expectProps({
        {"plate", "BV1_plate.png", eng::Vec2{500, 245} + o.shift, 1, 1.2f, 255},
        {"potato", "DabeliV1_Potato.png", eng::Vec2{500, 262} + o.shift, 1, 1, 255},
        {"masher", "DabeliV3_masher.png", o.home, 1, 1, 255},
    });
    EXPECT_EQ(find("potato")->tag(), 1);
    EXPECT_EQ(find("masher")->tag(), -1);
    EXPECT_EQ(find("plate")->tag(), -1);
    std::vector<std::string> order;
    for (const auto& child : screen()->children()) {
      if (child->localZOrder() == 1) order.push_back(child->name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"plate", "potato", "masher"}));
    EXPECT_EQ(find("next")->scale(), 0);
    for (const char* still : {"plate", "potato", "masher"}) {
      EXPECT_EQ(find(still)->numberOfRunningActions(), 0) << still;
    }
  }
}

TEST_F(DabeliV3Test, ThePromptAndTouchComeOneSecondInAndEarlierTouchesAreLost) {
  open();
  frames(30);
  touchDown(kLandscape.home);  // lost
  touchMove(kFingerOnPotato);
  frames(29);
  EXPECT_EQ(screenAs<DabeliV3>()->touchListener(), nullptr);
  EXPECT_TRUE(newEffects().empty());
  frames(1);  // 1 s
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Mash The Potato.mp3"});
  EXPECT_TRUE(listening());
  touchMove(kFingerOnPotato);
  touchUp(kFingerOnPotato);
  EXPECT_EQ(masher()->tag(), -1);
  EXPECT_POINT_NEAR(at("masher"), kLandscape.home);
}

// [SECTION] The masher --------------------------------------------------------------------------

TEST_F(DabeliV3Test, TheMasherIsHeld70BelowTheFingerAndGoesHomeIn02sWhenLetGoAwayFromThePotato) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    openListening(o);
    touchDown(o.home);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    touchMove({300, 600});
    EXPECT_POINT_NEAR(at("masher"), eng::Vec2(300, 530));
    touchUp({300, 600});
    frames(6);
    EXPECT_POINT_NEAR(at("masher"), (eng::Vec2(300, 530) + o.home) * 0.5f);
    frames(6);  // 0.2 s
    EXPECT_POINT_NEAR(at("masher"), o.home);
    EXPECT_EQ(masher()->tag(), -1);
    EXPECT_TRUE(listening());
    EXPECT_TRUE(newEffects().empty());
    // A move of the lifted finger carries nothing.
    touchMove({300, 600});
    EXPECT_POINT_NEAR(at("masher"), o.home);
  }
}

TEST_F(DabeliV3Test, ATouchAwayFromTheMasherTakesNothing) {
  openListening();
  const eng::Rect box = masher()->boundingBox();
  touchDown({box.minX() - 1, 356});
  touchMove(kFingerOnPotato);
  touchUp(kFingerOnPotato);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_POINT_NEAR(at("masher"), kLandscape.home);
  EXPECT_EQ(masher()->tag(), -1);
}

TEST_F(DabeliV3Test, MashingStartsOnlyWhenTheMashersBoxCoversThePointOnThePotato) {
  openListening();
  const eng::Rect box = masher()->boundingBox();
  const float hw = box.size.width / 2, hh = box.size.height / 2;
  // Fingers (the masher's centre is 70 below) at the edge of covering (503, 264), and half a
  // unit beyond it.
  struct Case {
    const char* where;
    eng::Vec2 finger;
    bool mashes;
  };
  // The edge points are taken a quarter unit inside, as the squeeze of the layer rounds a
  // little on the way in.
  const float in = 0.25f;
  const Case cases[] = {
      {"right edge", {503 + hw - in, 334}, true},  {"right miss", {503 + hw + in, 334}, false},
      {"left edge", {503 - hw + in, 334}, true},   {"left miss", {503 - hw - in, 334}, false},
      {"top edge", {503, 334 + hh - in}, true},    {"top miss", {503, 334 + hh + in}, false},
      {"bottom edge", {503, 334 - hh + in}, true}, {"bottom miss", {503, 334 - hh - in}, false},
      {"right on it", kFingerOnPotato, true},
  };
  for (const Orientation& o : kOrientations) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(o.name) + " " + c.where);
      openListening(o);
      const int scrapes = countEffect("flour pour.mp3");
      touchDown(o.home);
      touchMove(c.finger + o.shift);
      EXPECT_EQ(masher()->tag(), c.mashes ? 1 : -1);
      EXPECT_EQ(listening(), !c.mashes);
      EXPECT_POINT_NEAR(at("masher"),
                        c.mashes ? kHopSpot + o.shift : c.finger + o.shift + eng::Vec2(0, -70));
      touchUp(c.finger + o.shift);
      if (!c.mashes) {
        // A near miss goes home.
        frames(12);
        EXPECT_POINT_NEAR(at("masher"), o.home);
        EXPECT_EQ(countEffect("flour pour.mp3") - scrapes, 0);
      }
    }
  }
}

TEST_F(DabeliV3Test, ThreeHopsShowPictures345WithAScrapeAtTheStartOfEach) {
  openListening();
  startMashing();
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  EXPECT_POINT_NEAR(at("masher"), kHopSpot);
  frames(1);  // the first hop begins
  EXPECT_EQ(newEffects(), std::vector<std::string>{"flour pour.mp3"});
  struct Hop {
    int endFrame;  // frames after the masher reached the potato
    int tag;
    const char* picture;
  };
  const Hop hops[] = {{60, 2, "DabeliV3_PotatoAnimation3.png"},
                      {120, 3, "DabeliV3_PotatoAnimation4.png"},
                      {180, 4, "DabeliV3_PotatoAnimation5.png"}};
  int done = 1;
  const char* before = "DabeliV1_Potato.png";
  for (const Hop& h : hops) {
    SCOPED_TRACE(h.endFrame);
    frames(h.endFrame - 30 - done);  // the top of the hop, 50 up
    EXPECT_POINT_NEAR(at("masher"), kHopSpot + eng::Vec2(0, 50));
    frames(29);
    EXPECT_EQ(potato()->tag(), h.tag - 1);
    EXPECT_EQ(potato()->picture(), before);
    EXPECT_TRUE(newEffects().empty());
    frames(1);  // the hop lands
    EXPECT_POINT_NEAR(at("masher"), kHopSpot);
    EXPECT_EQ(potato()->tag(), h.tag);
    EXPECT_EQ(newEffects(),
              h.tag < 4 ? std::vector<std::string>{"flour pour.mp3"} : std::vector<std::string>{});
    frames(1);  // the picture is shown by a one-frame animation started as the hop ends
    EXPECT_EQ(potato()->picture(), h.picture);
    done = h.endFrame + 1;
    before = h.picture;
  }
  seconds(1);
  EXPECT_EQ(potato()->picture(), "DabeliV3_PotatoAnimation5.png");
  EXPECT_EQ(potato()->tag(), 4);
  EXPECT_EQ(countEffect("flour pour.mp3"), 3);
}

TEST_F(DabeliV3Test, TouchComesBackTwoSecondsIntoTheMashing) {
  openListening();
  startMashing();
  touchUp(kFingerOnPotato);  // not heard: touch is already off
  frames(119);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_EQ(masher()->numberOfRunningActions(), 1);  // still hopping
}

// [SECTION] The end -----------------------------------------------------------------------------

TEST_F(DabeliV3Test, TheStepEnds35sAfterTheMashingStarted) {
  openListening();
  startMashing();
  touchUp(kFingerOnPotato);
  frames(209);
  EXPECT_EQ(countEffect("ViewDone.mp3"), 0);
  EXPECT_EQ(find("PhaseCompleteParticle"), nullptr);
  frames(1);  // 3.5 s
  EXPECT_EQ(newEffects().back(), "ViewDone.mp3");
  eng::Node* burst = find("PhaseCompleteParticle");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->scaleY(), -1);
  EXPECT_EQ(masher()->numberOfRunningActions(), 0);
}

TEST_F(DabeliV3Test, TheStepEndsOnTimeWhateverThePlayerDoesMeanwhile) {
  openListening();
  startMashing();
  touchUp(kFingerOnPotato);
  seconds(2);
  ASSERT_TRUE(listening());
  newEffects();
  // The masher taken again mid-hop, waved about and brought over the potato again: it follows
  // the finger, mashes no second time, and the step ends on time.
  touchDown(at("masher"));
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  touchMove({700, 600});
  EXPECT_EQ(masher()->tag(), 1);
  frames(20);
  touchMove(kFingerOnPotato);
  EXPECT_TRUE(listening());
  frames(69);
  EXPECT_EQ(countEffect("ViewDone.mp3"), 0);
  frames(1);  // 3.5 s
  EXPECT_EQ(countEffect("ViewDone.mp3"), 1);
  EXPECT_EQ(countEffect("flour pour.mp3"), 3);
  EXPECT_EQ(potato()->picture(), "DabeliV3_PotatoAnimation5.png");
  // Let go, the masher goes home.
  touchUp(kFingerOnPotato);
  frames(12);
  EXPECT_POINT_NEAR(at("masher"), kLandscape.home);
}

TEST_F(DabeliV3Test, PaniPuriGoesOnToTheDoughWithTheBurst) {
  openListening(kLandscape, 2);
  startMashing();
  touchUp(kFingerOnPotato);
  frames(209);
  EXPECT_EQ(sceneName(), "DabeliV3");
  frames(1);  // 3.5 s: the burst, and a 1 s fade to the dough
  EXPECT_EQ(countEffect("ViewDone.mp3"), 1);
  EXPECT_EQ(sceneName(), "PuriMakingPart1");
  EXPECT_TRUE(director.inTransition());
  seconds(1);
  EXPECT_FALSE(director.inTransition());
}

TEST_F(DabeliV3Test, ForAnyOtherDishTheSceneStaysAfterTheBurst) {
  for (int level : {1, 3, 0}) {
    SCOPED_TRACE(level);
    const int bursts = countEffect("ViewDone.mp3");
    openListening(kLandscape, level);
    startMashing();
    touchUp(kFingerOnPotato);
    seconds(3.5);
    EXPECT_EQ(countEffect("ViewDone.mp3") - bursts, 1);
    EXPECT_FALSE(director.inTransition());
    seconds(3);
    EXPECT_EQ(sceneName(), "DabeliV3");
    EXPECT_FALSE(director.inTransition());
    // The masher, left on the potato, still answers, and mashes no more.
    newEffects();
    touchDown(at("masher"));
    touchMove(kFingerOnPotato);
    touchUp(kFingerOnPotato);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    frames(12);
    EXPECT_POINT_NEAR(at("masher"), kLandscape.home);
    EXPECT_EQ(potato()->tag(), 4);
  }
}

// [SECTION] Portrait ----------------------------------------------------------------------------

TEST_F(DabeliV3Test, InPortraitEverythingToTouchLiesInsideTheWindow) {
  open(kPortrait);
  const eng::Rect area{0, 0, 768, 1024};
  for (const char* prop : {"masher", "potato", "plate"}) {
    const eng::Rect box = sprite(prop)->boundingBox();
    EXPECT_TRUE(box.minX() >= area.minX() && box.maxX() <= area.maxX() &&
                box.minY() >= area.minY() && box.maxY() <= area.maxY())
        << prop << " spans x " << box.minX() << ".." << box.maxX() << ", y " << box.minY() << ".."
        << box.maxY();
  }
  // Moved in, the masher still stands beside the plate, not on it.
  EXPECT_FALSE(masher()->boundingBox().intersectsRect(sprite("plate")->boundingBox()));
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(DabeliV3Test, TheBotMashesThePotatoInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    const int bursts = countEffect("ViewDone.mp3");
    open(o, 2);
    eng::Sprite* mashed = potato();
    Autoplay bot("pani");
    int frame = 0;
    for (; frame < 60 * 30 && sceneName() == "DabeliV3"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    EXPECT_EQ(sceneName(), "PuriMakingPart1") << "after " << frame << " frames";
    EXPECT_EQ(mashed->picture(), "DabeliV3_PotatoAnimation5.png");
    EXPECT_EQ(countEffect("ViewDone.mp3") - bursts, 1);
  }
}

}  // namespace
}  // namespace game::testing
