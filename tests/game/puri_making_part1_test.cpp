// Dough mixing: the props and their flags, the start delay and the first prompt, the bowl's drop
// square during the move, the mixer carried below the finger, the pour timetable and its
// hold-offs, the prompts in order, each item pouring once, releases away from the bowl, the tap
// pulse that keeps a second touch off, the end with its burst and the dish's successor, the
// portrait layout, and the bot making the dough.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "common/layout_check.h"
#include "desktop/autoplay.h"
#include "engine/particle_system.h"
#include "menus/LevelScreen.h"
#include "steps/PuriMakingPart1.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;

const Vec2 kHome{766, 275};
// In portrait the panel items wait on the counter under the bowl.
const Vec2 kPortraitHome{384, 30};
const char* const kPictures[] = {"PP1_PanelItem1.png", "BV3_Salt.png", "PP1_PanelItem3.png",
                                 "PP1_Mixer1.png"};
const char* const kPrompts[] = {"Add Some Flour.mp3", "Add Some Salt.mp3", "Add Some Water.mp3",
                                "Stir It properly.mp3"};
const char* const kLayers[] = {"flourInBowl", "saltInBowl", "waterInBowl"};
// Where each ingredient is held while it tips.
const Vec2 kPourAt[] = {{550, 457}, {500, 457}, {550, 457}};
// Fingers that hold an item's centre on the middle of the bowl's square at (372, 300) sized 50:
// the ingredients ride 100 above the finger, the mixer 100 below.
const Vec2 kOverBowl{397, 225};
const Vec2 kMixerOverBowl{397, 425};

class PuriMakingPart1Test : public GameTest {
 protected:
  void open(int level = 3, int w = 1024, int h = 768) {
    openScreen(PuriMakingPart1::createScene, w, h, level);
  }
  // Open, past the 1 s start delay, with the flour asked for.
  void ready(int level = 3, int w = 1024, int h = 768) {
    open(level, w, h);
    seconds(1);
    newEffects();
  }
  PuriMakingPart1* scene() { return screenAs<PuriMakingPart1>(); }
  bool listening() {
    return scene() && scene()->touchListener() && scene()->touchListener()->isEnabled();
  }
  eng::Sprite* item(int i) { return sprite("item" + std::to_string(i)); }
  eng::ParticleSystem* system(const std::string& name) {
    return dynamic_cast<eng::ParticleSystem*>(find(name));
  }
  Vec2 at(const std::string& name) { return layerPosition(find(name)); }
  // Where an item is now, in the layer.
  Vec2 where(int i) { return layerPosition(item(i)); }
  static Vec2 fingerOverBowl(int i) {
    return i == PuriMakingPart1::kMixer ? kMixerOverBowl : kOverBowl;
  }

  // Picks up the item on offer and brings it over the bowl in one move.
  void dropNow(int i) {
    touchDown(where(i));
    touchMove(fingerOverBowl(i));
    touchUp(fingerOverBowl(i));
  }
  // A whole pour, until touch is back with the next item on offer.
  void pourStep(int i) {
    dropNow(i);
    seconds(3);
  }
  void advanceTo(int i) {
    for (int k = 0; k < i; ++k) pourStep(k);
  }
  int logCount(const std::string& line) {
    int n = 0;
    for (const auto& l : logLines) n += l == line;
    return n;
  }
  bool played(const std::vector<std::string>& effects, const std::string& file) {
    for (const auto& e : effects)
      if (e == file) return true;
    return false;
  }
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(PuriMakingPart1Test, PropsStandWhereTheKitchenPutsThemInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    open(3, w, h);
    const bool landscape = w > h;
    const Vec2 home = landscape ? kHome : kPortraitHome;
    expectProps({
        {"bowlBack", "BV3_Bowl2_Part1.png", {373, 233}, 1, 1.2f, 255},
        {"bowlFront", "BV3_Bowl2_Part2.png", {373, 233}, 4, 1.2f, 255},
        {"flourInBowl", "PP1_Flour.png", {371, 264}, 2, 1, 0},
        {"saltInBowl", "BV3_SaltBowl.png", {378, 264}, 2, 1, 0},
        {"waterInBowl", "PP1_BowlWater.png", {378, 264}, 2, 1, 0},
        {"dough", "PP1_LotMix3.png", {378, 264}, 2, 1, 0},
        {"item0", kPictures[0], home, 3, 1, 255},
        {"item1", kPictures[1], home, 3, 0, 255},
        {"item2", kPictures[2], home, 3, 0, 255},
        {"item3", kPictures[3], home, 3, 0, 255},
    });
    for (int i = 0; i < 4; ++i) EXPECT_EQ(item(i)->tag(), -1) << i;
    // The dough is drawn over the other layers, the bowl's front wall over all of them.
    eng::Node* layer = screen();
    auto order = [&](const char* name) {
      const auto& kids = layer->children();
      for (size_t k = 0; k < kids.size(); ++k)
        if (kids[k]->name() == name) return static_cast<int>(k);
      return -1;
    };
    EXPECT_LT(order("flourInBowl"), order("dough"));
    EXPECT_LT(order("waterInBowl"), order("dough"));
    EXPECT_GT(order("bowlFront"), order("dough"));
    EXPECT_EQ(sprite("background")->picture(), "Bhel_bg.png");
    EXPECT_FLOAT_EQ(find("next")->scale(), 0);
  }
}

TEST_F(PuriMakingPart1Test, TheStreamsWaitStoppedOverTheBowl) {
  open();
  frames(30);
  struct Stream {
    const char* name;
    Vec2 at;
  };
  for (const Stream& s : {Stream{"sugar", {390, 470}}, Stream{"BowlWaterParticle", {380, 470}}}) {
    SCOPED_TRACE(s.name);
    eng::ParticleSystem* p = system(s.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->file(), std::string(s.name) + ".plist");
    EXPECT_POINT_NEAR(at(s.name), s.at);
    EXPECT_EQ(p->localZOrder(), 11);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->particleCount(), 0);
  }
  EXPECT_EQ(system("BowlWaterParticle")->totalParticles(), 500);
}

TEST_F(PuriMakingPart1Test, TouchComesOnAfterOneSecondWithTheFlourPrompt) {
  open();
  EXPECT_TRUE(newEffects().empty());
  // A drag during the start delay is lost.
  frames(58);
  dropNow(0);
  frames(1);
  EXPECT_FALSE(listening());
  EXPECT_EQ(item(0)->tag(), -1);
  EXPECT_POINT_NEAR(where(0), kHome);
  EXPECT_TRUE(newEffects().empty());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_EQ(newEffects(), std::vector<std::string>{kPrompts[0]});
  EXPECT_TRUE(audio().isPlaying(SFX));
  dropNow(0);
  EXPECT_EQ(item(0)->tag(), 1);
}

// [SECTION] Taking and carrying -----------------------------------------------------------------

TEST_F(PuriMakingPart1Test, TheIngredientRidesAboveTheFingerAndTheMixerBelowIt) {
  ready();
  const Vec2 finger{600, 420};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    newEffects();
    touchDown(where(i));
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    touchMove(finger);
    const float lift = i == PuriMakingPart1::kMixer ? -100 : 100;
    EXPECT_POINT_NEAR(layerPosition(item(i)), Vec2(finger.x, finger.y + lift));
    EXPECT_EQ(item(i)->localZOrder(), 10);
    touchUp(finger);
    EXPECT_EQ(item(i)->localZOrder(), 3);
    frames(30);
    if (i < 3) pourStep(i);
  }
}

TEST_F(PuriMakingPart1Test, TakingAnItemGivesItATapPulse) {
  ready();
  touchDown(kHome);
  frames(12);
  EXPECT_FLOAT_EQ(item(0)->scaleX(), 1.1f);
  frames(12);
  EXPECT_FLOAT_EQ(item(0)->scaleX(), 1.0f);
  touchUp(kHome);
}

TEST_F(PuriMakingPart1Test, ASecondTouchDuringTheTapPulseTakesNothing) {
  struct Case {
    int framesAfterTap;
    bool taken;
  };
  // The pulse lasts 0.4 s; the flight home (already there) 0.2 s.
  for (const Case c : {Case{6, false}, Case{15, false}, Case{22, false}, Case{26, true}}) {
    SCOPED_TRACE(c.framesAfterTap);
    ready();
    tap(kHome);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    frames(c.framesAfterTap);
    touchDown(kHome);
    touchMove({600, 420});
    EXPECT_EQ(layerPosition(item(0)).x == 600, c.taken);
    EXPECT_EQ(newEffects().size(), c.taken ? 1u : 0u);
    touchUp({600, 420});
  }
}

TEST_F(PuriMakingPart1Test, OnlyTheItemOnOfferCanBeTaken) {
  ready();
  // The salt, water and mixer wait at the same place at scale 0; a touch there takes the flour.
  touchDown(kHome);
  touchMove({600, 420});
  EXPECT_POINT_NEAR(layerPosition(item(0)), Vec2(600, 520));
  for (int i = 1; i < 4; ++i) EXPECT_POINT_NEAR(where(i), kHome);
  touchUp({600, 420});
  // A touch beside the packet takes nothing.
  frames(30);
  touchDown({kHome.x - 70, kHome.y});
  touchMove({600, 420});
  EXPECT_POINT_NEAR(where(0), kHome);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});  // the first take's only
  touchUp({600, 420});
}

TEST_F(PuriMakingPart1Test, AReleaseAwayFromTheBowlSendsTheItemHomeInAFifthOfASecond) {
  ready();
  pourStep(0);
  newEffects();
  touchDown(kHome);
  touchMove({600, 500});
  touchUp({600, 500});
  EXPECT_EQ(item(1)->localZOrder(), 3);
  // No hold-off here: touch stays on.
  EXPECT_TRUE(listening());
  frames(11);
  EXPECT_GT(where(1).distance(kHome), 1);
  frames(1);
  EXPECT_POINT_NEAR(where(1), kHome);
  // Nothing moved on: the salt is still on offer, the water hidden, and the salt pours now.
  EXPECT_EQ(item(1)->tag(), -1);
  EXPECT_FLOAT_EQ(item(2)->scaleX(), 0);
  EXPECT_EQ(sprite("saltInBowl")->opacity(), 0);
  frames(20);
  dropNow(1);
  EXPECT_EQ(item(1)->tag(), 1);
}

// [SECTION] The bowl's square -------------------------------------------------------------------

TEST_F(PuriMakingPart1Test, AnItemDropsTheMomentItsBoxTouchesTheSquareOverTheBowl) {
  // The flour packet is 120 x 160 and rides 100 above the finger: its box spans x +-60 and y
  // 20..180 above the finger. The mixer is 110 x 220, 100 below: x +-55, y -210..10.
  struct Case {
    int item;
    Vec2 finger;
    bool drops;
  };
  const Case cases[] = {
      {0, {311.5f, 225}, false},
      {0, {312.5f, 225}, true},  // packet's right edge, x 372
      {0, {482.5f, 225}, false},
      {0, {481.5f, 225}, true},  // its left edge, x 422
      {0, {397, 330.5f}, false},
      {0, {397, 329.5f}, true},  // its bottom, y 350
      {0, {397, 119.5f}, false},
      {0, {397, 120.5f}, true},  // its top, y 300
      {3, {316.5f, 425}, false},
      {3, {317.5f, 425}, true},  // mixer's right edge
      {3, {397, 289.5f}, false},
      {3, {397, 290.5f}, true},  // the whisk's top, y 300
      {3, {397, 560.5f}, false},
      {3, {397, 559.5f}, true},  // the whisk's end, y 350
      // Held the other way round, the mixer would cover the square here; below it does not.
      {3, {397, 225}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.item << " at " << c.finger.x << "," << c.finger.y);
    ready();
    advanceTo(c.item);
    touchDown(where(c.item));
    touchMove(c.finger);
    // Decided during the move, before the finger lifts.
    EXPECT_EQ(item(c.item)->tag() == 1, c.drops);
    EXPECT_EQ(listening(), !c.drops);
    touchUp(c.finger);
  }
}

// [SECTION] Pouring -----------------------------------------------------------------------------

TEST_F(PuriMakingPart1Test, EachIngredientTipsPoursFadesInAndLeavesOnTime) {
  ready();
  const char* const streams[] = {"sugar", "sugar", "BowlWaterParticle"};
  const Vec2 streamAt[] = {{450, 480}, {440, 490}, {420, 470}};
  const char* const sounds[] = {"Flouer.mp3", "Flouer.mp3", "water pour.mp3"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    touchDown(kHome);
    newEffects();
    touchMove(kOverBowl);
    // Held over the bowl, ready to tip; touch is off.
    EXPECT_POINT_NEAR(layerPosition(item(i)), kPourAt[i]);
    EXPECT_EQ(item(i)->tag(), 1);
    EXPECT_FALSE(listening());
    EXPECT_TRUE(newEffects().empty());
    const unsigned prompt = SFX;
    touchUp(kOverBowl);

    frames(11);
    EXPECT_FALSE(system(streams[i])->isActive());
    frames(1);
    // 0.2 s: tipped to the left, pouring, with its sound beside the prompt.
    EXPECT_FLOAT_EQ(item(i)->rotation(), -45);
    EXPECT_TRUE(system(streams[i])->isActive());
    EXPECT_POINT_NEAR(at(streams[i]), streamAt[i]);
    EXPECT_EQ(newEffects(), std::vector<std::string>{sounds[i]});
    EXPECT_EQ(SFX, prompt);
    frames(59);
    EXPECT_EQ(sprite(kLayers[i])->opacity(), 0);
    EXPECT_EQ(item(i)->localZOrder(), 10);
    frames(1);
    // 1.2 s: the streams stop, the layer starts to show, the item sinks back to the panel's
    // depth and tips upright.
    EXPECT_FALSE(system("sugar")->isActive());
    EXPECT_FALSE(system("BowlWaterParticle")->isActive());
    EXPECT_EQ(item(i)->localZOrder(), 3);
    frames(12);
    EXPECT_EQ(sprite(kLayers[i])->opacity(), 255);
    EXPECT_FLOAT_EQ(item(i)->rotation(), 0);
    // 1.7 s: the next item starts to grow; 1.9 s: it is whole and asks for itself.
    frames(17);
    EXPECT_FLOAT_EQ(item(i + 1)->scaleX(), 0);
    frames(12);
    EXPECT_GT(item(i + 1)->scaleX(), 0);
    EXPECT_LT(item(i + 1)->scaleX(), 1);
    EXPECT_TRUE(newEffects().empty());
    frames(1);
    EXPECT_FLOAT_EQ(item(i + 1)->scaleX(), 1);
    EXPECT_EQ(newEffects(), std::vector<std::string>{kPrompts[i + 1]});
    // 2.4 s: the used item has gone off to the right, where it stays.
    frames(30);
    EXPECT_POINT_NEAR(layerPosition(item(i)), kPourAt[i] + Vec2(1000, 0));
    // 3 s: touch is back.
    frames(35);
    EXPECT_FALSE(listening());
    frames(1);
    EXPECT_TRUE(listening());
  }
}

TEST_F(PuriMakingPart1Test, TheLongerHoldReplacesTheShorterOne) {
  ready();
  dropNow(0);
  // The 2 s hold was replaced by the 3 s one: still off at 2 s.
  frames(121);
  EXPECT_FALSE(listening());
  frames(59);
  EXPECT_TRUE(listening());
}

TEST_F(PuriMakingPart1Test, ThePromptsComeInOrderEachOnce) {
  open(4);
  seconds(1);
  for (int i = 0; i < 3; ++i) pourStep(i);
  dropNow(PuriMakingPart1::kMixer);
  seconds(5.5);
  // Everything this step says, to the burst at its end.
  std::vector<std::string> heard = newEffects();
  heard.resize(std::min<size_t>(heard.size(), 12));
  EXPECT_EQ(heard,
            (std::vector<std::string>{kPrompts[0], "TapItem.mp3", "Flouer.mp3", kPrompts[1],
                                      "TapItem.mp3", "Flouer.mp3", kPrompts[2], "TapItem.mp3",
                                      "water pour.mp3", kPrompts[3], "TapItem.mp3", "Stir.mp3"}));
  const std::vector<std::string> all = audio().effectsPlayed();
  EXPECT_EQ(std::count(all.begin(), all.end(), "ViewDone.mp3"), 1);
}

TEST_F(PuriMakingPart1Test, AnItemThatPouredCannotPourAgain) {
  ready();
  pourStep(0);
  // The used packet is brought back in place of the salt: it can be taken, but does not pour.
  item(0)->setPosition(kHome);
  item(0)->setRotation(0);
  item(1)->setScale(0);
  touchDown(kHome);
  touchMove(kOverBowl);
  EXPECT_POINT_NEAR(layerPosition(item(0)), kOverBowl + Vec2(0, 100));
  EXPECT_TRUE(listening());
  EXPECT_EQ(sprite("flourInBowl")->opacity(), 255);
  touchMove(kOverBowl + Vec2(5, 0));
  EXPECT_TRUE(listening());
  touchUp(kOverBowl);
  seconds(2);
  EXPECT_FLOAT_EQ(item(2)->scaleX(), 0);  // nothing moved on
}

// [SECTION] Stirring and the end ----------------------------------------------------------------

TEST_F(PuriMakingPart1Test, TheMixerStirsTheLayersIntoDough) {
  ready();
  advanceTo(3);
  // Read through the scene itself: at the end it may be fading out for the next one.
  PuriMakingPart1* step = scene();
  eng::Sprite* mixer = item(3);
  auto layer = [&](const char* name) { return static_cast<eng::Sprite*>(step->childByName(name)); };
  touchDown(kHome);
  newEffects();
  touchMove(kMixerOverBowl);
  EXPECT_POINT_NEAR(layerPosition(mixer), Vec2(450, 357));
  EXPECT_EQ(mixer->localZOrder(), 2);
  EXPECT_EQ(mixer->tag(), 1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Stir.mp3"});
  EXPECT_TRUE(audio().isPlaying(SFX));
  EXPECT_FALSE(listening());
  touchUp(kMixerOverBowl);

  // Round the bowl, 0.4 s a leg, three times.
  const Vec2 legs[] = {{300, 357}, {450, 357}, {300, 327}, {450, 327}};
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    frames(24);
    EXPECT_POINT_NEAR(layerPosition(mixer), legs[k % 4]);
    if (k == 2) {
      // 1.2 s: the dough has come through and the ingredients have gone.
      EXPECT_EQ(layer("dough")->opacity(), 255);
      for (const char* l : kLayers) EXPECT_EQ(layer(l)->opacity(), 0) << l;
    }
  }
  // 4.8 s: away to the right in 0.2 s; the end comes half a second later.
  frames(12);
  EXPECT_POINT_NEAR(layerPosition(mixer), Vec2(1450, 327));
  frames(29);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_EQ(step->childByName("PhaseCompleteParticle"), nullptr);
  frames(1);
  EXPECT_TRUE(played(newEffects(), "ViewDone.mp3"));
  EXPECT_NE(step->childByName("PhaseCompleteParticle"), nullptr);
  EXPECT_EQ(logCount("view done"), 1);
  EXPECT_EQ(logCount("whichlevel 3"), 1);
}

TEST_F(PuriMakingPart1Test, NoTouchReachesTheSceneWhileItStirs) {
  ready();
  advanceTo(3);
  newEffects();
  dropNow(3);
  // Up to the end, 5.5 s after the drop.
  for (int k = 0; k < 6; ++k) {
    frames(54);
    tap(kHome);
    touchDown({397, 425});
    touchMove({200, 200});
    touchUp({200, 200});
    EXPECT_FALSE(listening());
  }
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "Stir.mp3"}));
}

TEST_F(PuriMakingPart1Test, ADishWithoutANextStepHereShowsTheBurstAndStays) {
  // Only pani puri (2), samosa (3) and sev puri (4) go on from the dough.
  for (int level : {0, 1, 5}) {
    SCOPED_TRACE(level);
    ready(level);
    advanceTo(3);
    dropNow(3);
    seconds(5.5);
    EXPECT_NE(find("PhaseCompleteParticle"), nullptr);
    EXPECT_EQ(logCount("whichlevel " + std::to_string(level)), 1);
    frames(1);
    EXPECT_FALSE(director.inTransition());
    EXPECT_EQ(sceneName(), "PuriMakingPart1");
    // Touch comes back, but there is nothing left to take.
    seconds(2);
    EXPECT_TRUE(listening());
    newEffects();
    for (Vec2 p : {kHome, Vec2{373, 233}, Vec2{450, 357}}) {
      touchDown(p);
      touchMove(kOverBowl);
      touchUp(kOverBowl);
    }
    EXPECT_TRUE(newEffects().empty());
    EXPECT_EQ(sceneName(), "PuriMakingPart1");
    logLines.clear();
  }
}

TEST_F(PuriMakingPart1Test, PaniPuriAndSevPuriGoOnToRollTheirPuris) {
  for (int level : {2, 4}) {
    SCOPED_TRACE(level);
    ready(level);
    advanceTo(3);
    dropNow(3);
    frames(329);
    EXPECT_EQ(sceneName(), "PuriMakingPart1");
    frames(1);  // 5.5 s after the mixer went in
    EXPECT_EQ(sceneName(), "PuriMakingPart2");
    EXPECT_TRUE(director.inTransition());
    seconds(1);
    EXPECT_FALSE(director.inTransition());
  }
}

TEST_F(PuriMakingPart1Test, TheSamosaGoesOnToItsFillingThroughAOneSecondFade) {
  ready(3);
  advanceTo(3);
  PuriMakingPart1* step = scene();
  dropNow(3);
  seconds(5.5);
  // The filling is asked for as it comes in, and the dough's burst rains over the fade.
  EXPECT_EQ(sceneName(), "SamosaV2");
  EXPECT_TRUE(director.inTransition());
  EXPECT_NE(step->childByName("PhaseCompleteParticle"), nullptr);
  const auto fresh = newEffects();
  EXPECT_TRUE(played(fresh, "ViewDone.mp3"));
  EXPECT_TRUE(played(fresh, "Potato In Bowl.mp3"));
  frames(59);
  EXPECT_TRUE(director.inTransition());
  frames(1);
  EXPECT_FALSE(director.inTransition());
  EXPECT_EQ(sceneName(), "SamosaV2");
}

TEST_F(PuriMakingPart1Test, TheBackKeyLeavesForTheDishMenuEvenWhileStirring) {
  ready();
  advanceTo(3);
  dropNow(3);
  frames(60);
  back();
  frames(1);
  EXPECT_TRUE(director.inTransition());
  seconds(0.5);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

TEST_F(PuriMakingPart1Test, SamosaAndSevPuriStartWithTheDough) {
  for (int level : {3, 4}) {
    SCOPED_TRACE(level);
    openScreen(LevelScreen::createScene, 1024, 768, level);
    screenAs<LevelScreen>()->LevelRedirect();
    frames(1);
    EXPECT_EQ(sceneName(), "PuriMakingPart1");
  }
}

// [SECTION] Portrait ----------------------------------------------------------------------------

TEST_F(PuriMakingPart1Test, InPortraitEveryItemAtRestAndTheBowlsSquareLieInsideTheDesignArea) {
  ready(0, 768, 1024);  // a dish with no next step: the dough stays to be looked at
  // What the window shows of the layer, squeezed along y.
  const eng::Rect area = describeLayout(screen()).visible;
  auto inside = [&](const eng::Rect& r) {
    return r.minX() >= area.minX() && r.maxX() <= area.maxX() && r.minY() >= area.minY() &&
           r.maxY() <= area.maxY();
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    item(i)->setScale(1);
    const eng::Rect box = item(i)->boundingBox();
    EXPECT_TRUE(inside(box)) << box.minX() << ".." << box.maxX();
    // Clear of the bowl it is poured into.
    EXPECT_FALSE(box.intersectsRect(sprite("bowlBack")->boundingBox()));
    item(i)->setScale(i == 0 ? 1 : 0);
  }
  EXPECT_TRUE(inside({372, 300, 50, 50}));
  EXPECT_TRUE(inside(sprite("bowlBack")->boundingBox()));
  // And the dough is made there just the same.
  for (int i = 0; i < 3; ++i) pourStep(i);
  dropNow(3);
  seconds(5.5);
  EXPECT_EQ(sprite("dough")->opacity(), 255);
  EXPECT_NE(find("PhaseCompleteParticle"), nullptr);
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(PuriMakingPart1Test, TheBotMakesTheDoughInBothOrientations) {
  struct Case {
    int level;
    const char* endsIn;  // the scene the bot reaches
  };
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    for (const Case c : {Case{3, "SamosaV2"}, Case{4, "PuriMakingPart2"}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " dish " +
                   std::to_string(c.level));
      open(c.level, w, h);
      Autoplay bot(c.level == 3 ? "samosa" : "sev");
      int frame = 0, used = 0, dough = 0;
      for (; frame < 60 * 60 && !bot.finished() && sceneName() == "PuriMakingPart1"; ++frame) {
        bot.tick(director, nullptr);
        director.step(kFrame);
        if (sceneName() != "PuriMakingPart1") break;
        used = 0;
        for (int i = 0; i < 4; ++i) used += item(i)->tag() == 1;
        dough = sprite("dough")->opacity();
      }
      EXPECT_EQ(sceneName(), c.endsIn) << "after " << frame << " frames";
      EXPECT_EQ(used, 4);
      EXPECT_EQ(dough, 255);
      // Four pours of 3 s and the 5.5 s stir after the 1 s start.
      EXPECT_LT(frame, 60 * 25);
    }
  }
}

}  // namespace
}  // namespace game::testing
