// The pani-puri filling: the props and their flags, the panel step by step, taking the item by
// its plate, the plate and item riding above the finger, the bowl's drop square during the
// move, the pour timetable with its hold-offs and the praise cut at once, releases away from the
// bowl, each item pouring once, the spoon's stir point, the stirring and its end, the back key
// during the stir, the missing next step, the portrait layout, and the bot making the filling.
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "engine/particle_system.h"
#include "steps/PuriMakingPart4.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;

const char* const kPictures[] = {"DabeliV3_PotatoAnimation6.png", "BV1_CuttedFruit1.png",
                                 "BV2_PanelItem2.png", "BV1_CuttedFruit4.png", "BV2_Spoon.png"};
const char* const kPrompts[] = {"Add The Mashed potato.mp3", "Add The Onion into the bowl.mp3",
                                "place The chickpea into Bowl.mp3",
                                "Add The Coriander into the bowl.mp3", "Stir It properly.mp3"};
const Vec2 kHome[] = {{727, 218}, {737, 218}, {737, 218}, {737, 218}, {737, 238}};
const Vec2 kPlateHome{738, 211};
// In portrait the plate and what lies on it rest on the counter under the bowl.
const Vec2 kPortraitShift{-354, -200};
// The particle system each ingredient starts as it pours (none for the mashed potato).
const char* const kFalls[] = {nullptr, "onion", "Chana", "Coriander"};
const char* const kStreams[] = {"onion", "Chana", "Coriander"};
const float kInBowlScale[] = {1.3f, 1, 1, 1};
// A finger that holds an item (ridden 110 above) over the middle of the bowl's square, and one
// that puts the spoon's centre on the stir point.
const Vec2 kOverBowl{282, 189};
const Vec2 kSpoonOnStirPoint{263, 148};

class PuriMakingPart4Test : public GameTest {
 protected:
  void open(int w = 1024, int h = 768, int level = 2) {
    openScreen(PuriMakingPart4::createScene, w, h, level);
    filling = screen();
  }
  // Opened and listening, the first prompt heard.
  void ready(int w = 1024, int h = 768, int level = 2) {
    open(w, h, level);
    seconds(2);
    newEffects();
  }
  // The filling scene this test opened, kept while the serving step fades in after it, so that
  // its end can be watched.
  eng::RefPtr<eng::Node> filling;
  PuriMakingPart4* scene() { return dynamic_cast<PuriMakingPart4*>(filling.get()); }
  eng::Node* find(const std::string& name) const {
    return filling ? filling->findByName(name) : nullptr;
  }
  eng::Sprite* sprite(const std::string& name) const {
    return dynamic_cast<eng::Sprite*>(find(name));
  }
  Vec2 layerPosition(const eng::Node* node) const {
    return filling->convertToNodeSpace(node->parent()->convertToWorldSpace(node->position()));
  }
  bool listening() {
    return scene() && scene()->touchListener() && scene()->touchListener()->isEnabled();
  }
  eng::Sprite* item(int i) { return sprite("item" + std::to_string(i)); }
  eng::Sprite* heap(int i) { return sprite("inBowl" + std::to_string(i)); }
  eng::ParticleSystem* system(const std::string& name) {
    return dynamic_cast<eng::ParticleSystem*>(find(name));
  }
  Vec2 at(const std::string& name) { return layerPosition(find(name)); }
  Vec2 where(int i) { return layerPosition(item(i)); }

  // Picks up the item on offer and brings it over the bowl; the pour starts during the move.
  void pourNow(int i) {
    touchDown(kHome[i]);
    touchMove(kOverBowl);
    touchUp(kOverBowl);
  }
  // A whole pour, until the next item is on offer and touch is back.
  void pourStep(int i) {
    pourNow(i);
    seconds(2.1);
  }
  void advanceTo(int i) {
    for (int k = 0; k < i; ++k) pourStep(k);
  }
  void stirNow() {
    touchDown(kHome[PuriMakingPart4::kSpoon]);
    touchMove(kSpoonOnStirPoint);
    touchUp(kSpoonOnStirPoint);
  }
  unsigned lastPlay(const std::string& prefix) {
    unsigned id = 0;
    for (const auto& c : audio().calls)
      if (c.what == "playEffect" && c.file.rfind(prefix, 0) == 0) id = c.id;
    return id;
  }
  bool played(const std::vector<std::string>& effects, const std::string& prefix) {
    for (const auto& e : effects)
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(PuriMakingPart4Test, PropsStandWhereTheKitchenPutsThemInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    open(w, h);
    const Vec2 shift = w > h ? Vec2{} : kPortraitShift;
    expectProps({
        {"bowl", "BV3_RedPan1.png", {262, 251}, 1, 1, 255},
        {"plate", "BV1_plate.png", kPlateHome + shift, 2, 1, 255},
        {"inBowl0", kPictures[0], {270, 250}, 2, 0, 255},
        {"inBowl1", kPictures[1], {200, 250}, 2, 0, 255},
        {"inBowl2", kPictures[2], {270, 282}, 2, 0, 255},
        {"inBowl3", kPictures[3], {314, 241}, 2, 0, 255},
        {"filling", "PP5_PanelItem2.png", {263, 258}, 2, 0.9f, 0},
    });
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(item(i), nullptr);
      EXPECT_EQ(item(i)->picture(), kPictures[i]);
      EXPECT_POINT_NEAR(where(i), kHome[i] + shift);
      EXPECT_EQ(item(i)->localZOrder(), 3);
      EXPECT_FLOAT_EQ(item(i)->scaleX(), i == 0 ? 1 : 0);
      EXPECT_EQ(item(i)->tag(), -1);
    }
    EXPECT_EQ(sprite("background")->picture(), "Bhel_bg.png");
    EXPECT_FLOAT_EQ(find("next")->scale(), 0);
  }
}

TEST_F(PuriMakingPart4Test, PourParticlesAreReadyAndIdleOverTheBowl) {
  open();
  frames(30);
  for (const char* name : {"onion", "Chana", "Coriander"}) {
    SCOPED_TRACE(name);
    eng::ParticleSystem* p = system(name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->file(), std::string(name) + ".plist");
    EXPECT_POINT_NEAR(at(name), Vec2(251, 400));
    EXPECT_EQ(p->localZOrder(), 11);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->particleCount(), 0);
  }
}

TEST_F(PuriMakingPart4Test, TheFirstPromptPlaysAtOnceAndTouchesWaitTwoSeconds) {
  open();
  EXPECT_EQ(newEffects(), std::vector<std::string>{kPrompts[0]});
  EXPECT_EQ(SFX, lastPlay(kPrompts[0]));
  frames(118);
  pourNow(0);
  frames(1);
  EXPECT_FALSE(listening());
  EXPECT_EQ(item(0)->tag(), -1);
  EXPECT_POINT_NEAR(where(0), kHome[0]);
  EXPECT_TRUE(newEffects().empty());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_TRUE(newEffects().empty());
  pourNow(0);
  EXPECT_EQ(item(0)->tag(), 1);
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "Flouer.mp3"}));
}

// [SECTION] The panel, step by step -------------------------------------------------------------

TEST_F(PuriMakingPart4Test, EachStepShowsItsItemOnThePlateAndAsksForIt) {
  ready();
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    if (s > 0) {
      newEffects();
      pourStep(s - 1);
      EXPECT_TRUE(played(newEffects(), kPrompts[s]));
      EXPECT_EQ(SFX, lastPlay(kPrompts[s]));
      EXPECT_TRUE(audio().isPlaying(SFX));
    }
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(item(i)->scaleX(), i == s ? 1 : 0) << "item " << i;
    // The plate carries the ingredients; the spoon comes without it.
    EXPECT_FLOAT_EQ(sprite("plate")->scaleX(), s < 4 ? 1 : 0);
    EXPECT_POINT_NEAR(at("plate"), kPlateHome);
    EXPECT_FLOAT_EQ(sprite("plate")->rotation(), 0);
    EXPECT_TRUE(listening());
  }
}

TEST_F(PuriMakingPart4Test, ThePromptsComeInOrderOncePerItem) {
  open();
  seconds(2);
  for (int s = 0; s < 4; ++s) pourStep(s);
  std::vector<std::string> prompts;
  for (const auto& e : audio().effectsPlayed())
    for (const char* p : kPrompts)
      if (e == p) prompts.push_back(e);
  EXPECT_EQ(prompts, std::vector<std::string>(std::begin(kPrompts), std::end(kPrompts)));
}

// [SECTION] Taking and carrying -----------------------------------------------------------------

TEST_F(PuriMakingPart4Test, TheItemOnOfferIsTakenByItselfOrByItsPlate) {
  struct Case {
    Vec2 touch;
    bool taken;
  };
  const Case cases[] = {
      {{727, 218}, true},   // the mashed potato itself
      {{630, 160}, true},   // the plate's rim, off the potato
      {{737, 330}, false},  // where the spoon will stand: nothing there yet
      {{560, 211}, false},  // the counter beside the plate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.touch.x << "," << c.touch.y);
    ready();
    ASSERT_EQ(item(0)->boundingBox().containsPoint({630, 160}), false);
    touchDown(c.touch);
    EXPECT_EQ(newEffects().size(), c.taken ? 1u : 0u);
    touchMove(kOverBowl);
    EXPECT_EQ(item(0)->tag() == 1, c.taken);
    touchUp(kOverBowl);
  }
}

TEST_F(PuriMakingPart4Test, AnItemNeedsMoreThanHalfSizeToBeTaken) {
  struct Case {
    float scale;
    bool taken;
  };
  for (const Case c : {Case{0.5f, false}, Case{0.51f, true}}) {
    SCOPED_TRACE(c.scale);
    ready();
    item(0)->setScale(c.scale);
    touchDown(kHome[0]);
    touchMove({500, 420});
    EXPECT_EQ(where(0).x == 500, c.taken);
    touchUp({500, 420});
  }
}

TEST_F(PuriMakingPart4Test, ThePlateRidesAHundredAboveTheFingerAndTheItemTenMore) {
  ready();
  const Vec2 finger{560, 420};
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    touchDown(kHome[s]);
    touchMove(finger);
    EXPECT_POINT_NEAR(where(s), Vec2(finger.x, finger.y + 110));
    EXPECT_POINT_NEAR(at("plate"), Vec2(finger.x, finger.y + 100));
    EXPECT_EQ(item(s)->localZOrder(), 10);
    EXPECT_EQ(sprite("plate")->localZOrder(), 10);
    touchUp(finger);
    frames(31);
    if (s < 4) pourStep(s);
  }
}

TEST_F(PuriMakingPart4Test, AReleaseAwayFromTheBowlSendsItHomeWithThePlateAndHoldsTouch) {
  ready();
  pourStep(0);
  const unsigned prompt = SFX;
  ASSERT_TRUE(audio().isPlaying(prompt));
  touchDown(kHome[1]);
  touchMove({500, 420});
  touchUp({500, 420});
  // The prompt is cut as the finger lifts; touch is off for half a second.
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_FALSE(listening());
  EXPECT_EQ(sprite("plate")->localZOrder(), 1);
  EXPECT_EQ(item(1)->localZOrder(), 2);
  frames(11);
  EXPECT_GT(where(1).distance(kHome[1]), 1);
  frames(1);
  EXPECT_POINT_NEAR(where(1), kHome[1]);
  EXPECT_POINT_NEAR(at("plate"), kPlateHome);
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  // The step did not move on: the onion is still on offer, and pours now.
  EXPECT_EQ(item(1)->tag(), -1);
  EXPECT_FLOAT_EQ(item(1)->scaleX(), 1);
  EXPECT_FLOAT_EQ(item(2)->scaleX(), 0);
  pourNow(1);
  EXPECT_EQ(item(1)->tag(), 1);
}

TEST_F(PuriMakingPart4Test, ALiftedFingerStopsThePromptEvenWhenNothingIsHeld) {
  ready();
  const unsigned prompt = SFX;
  ASSERT_TRUE(audio().isPlaying(prompt));
  tap({500, 600});
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_TRUE(listening());
}

// [SECTION] The bowl's square -------------------------------------------------------------------

TEST_F(PuriMakingPart4Test, AnIngredientPoursTheMomentItTouchesTheSquareOverTheBowl) {
  // The mashed potato is 150 x 100 and rides 110 above the finger: its box spans x +-75 and
  // y 60..160 above the finger; the square is x 257..307, y 274..324.
  struct Case {
    Vec2 finger;
    bool pours;
  };
  const Case cases[] = {
      {{181.5f, 189}, false}, {{182.5f, 189}, true},  // its right edge reaches x 257
      {{382.5f, 189}, false}, {{381.5f, 189}, true},  // its left edge reaches x 307
      {{282, 113.5f}, false}, {{282, 114.5f}, true},  // its top reaches y 274
      {{282, 264.5f}, false}, {{282, 263.5f}, true},  // its bottom reaches y 324
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ready();
    touchDown(kHome[0]);
    touchMove(c.finger);
    // Decided during the move, before the finger lifts.
    EXPECT_EQ(item(0)->tag() == 1, c.pours);
    EXPECT_EQ(listening(), !c.pours);
    touchUp(c.finger);
  }
}

// [SECTION] Pouring -----------------------------------------------------------------------------

TEST_F(PuriMakingPart4Test, PlateAndIngredientTipPourAndSettleOnTime) {
  ready();
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    const unsigned prompt = SFX;
    touchDown(kHome[s]);
    newEffects();
    touchMove(kOverBowl);
    // Held over the rim, ready to tip, under the plate's usual depth; the pour sound does not cut
    // the prompt.
    EXPECT_POINT_NEAR(at("plate"), Vec2(348, 470));
    EXPECT_POINT_NEAR(where(s), Vec2(348, 470));
    EXPECT_EQ(sprite("plate")->localZOrder(), 1);
    EXPECT_EQ(item(s)->localZOrder(), 2);
    EXPECT_EQ(item(s)->tag(), 1);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"Flouer.mp3"});
    EXPECT_TRUE(audio().isPlaying(prompt));
    EXPECT_FALSE(listening());
    touchUp(kOverBowl);

    frames(29);
    for (const char* f : kStreams) EXPECT_FALSE(system(f)->isActive()) << f;
    frames(1);
    // 0.5 s: tipped; its bits fall and it empties out.
    EXPECT_FLOAT_EQ(sprite("plate")->rotation(), -45);
    EXPECT_FLOAT_EQ(item(s)->rotation(), -45);
    for (const char* f : kStreams) {
      const bool own = kFalls[s] && std::string(f) == kFalls[s];
      EXPECT_EQ(system(f)->isActive(), own) << f;
    }
    frames(30);
    EXPECT_FLOAT_EQ(item(s)->scaleX(), 0);
    frames(29);
    EXPECT_FALSE(played(newEffects(), "Appreciation"));
    EXPECT_FLOAT_EQ(heap(s)->scaleX(), 0);
    frames(1);
    // 1.5 s: upright; praise (cut at once), sparkles over the bowl, the plate on its way home.
    EXPECT_FLOAT_EQ(item(s)->rotation(), 0);
    EXPECT_FLOAT_EQ(sprite("plate")->rotation(), 0);
    const auto settled = newEffects();
    EXPECT_TRUE(played(settled, "Appreciation"));
    EXPECT_TRUE(played(settled, "Sparkle_"));
    EXPECT_FALSE(audio().isPlaying(lastPlay("Appreciation")));
    for (const char* f : kStreams) EXPECT_FALSE(system(f)->isActive()) << f;
    ASSERT_NE(find("ToolCompleteParticle"), nullptr);
    EXPECT_POINT_NEAR(at("ToolCompleteParticle"), Vec2(262, 251));
    frames(12);
    EXPECT_POINT_NEAR(at("plate"), kPlateHome);
    EXPECT_FLOAT_EQ(heap(s)->scaleX(), kInBowlScale[s]);
    frames(5);
    EXPECT_TRUE(newEffects().empty());
    // 1.8 s: the next item is offered. (The 0.3 s wait is a float timer, a hair over 18
    // frames, so the prompt may come on the frame after.)
    frames(2);
    EXPECT_EQ(newEffects(), std::vector<std::string>{kPrompts[s + 1]});
    EXPECT_FALSE(listening());
    frames(10);
    EXPECT_FALSE(listening());
    frames(1);
    // 2 s after the drop: touch is back.
    EXPECT_TRUE(listening());
    // The used item stays where it poured, emptied to nothing.
    EXPECT_FLOAT_EQ(item(s)->scaleX(), 0);
  }
}

TEST_F(PuriMakingPart4Test, AnItemThatPouredCannotPourAgain) {
  ready();
  pourStep(0);
  // The used potato, brought back to size at home in place of the onion, can be taken again
  // but does not pour a second time.
  item(0)->setPosition(kHome[0]);
  item(0)->setScale(1);
  item(1)->setScale(0);
  touchDown(kHome[0]);
  touchMove(kOverBowl);
  EXPECT_POINT_NEAR(where(0), Vec2(282, 299));
  EXPECT_TRUE(listening());
  EXPECT_FLOAT_EQ(heap(0)->scaleX(), 1.3f);
  touchUp(kOverBowl);
  seconds(2);
  EXPECT_FLOAT_EQ(item(2)->scaleX(), 0);  // nothing moved on
}

// [SECTION] Stirring ----------------------------------------------------------------------------

TEST_F(PuriMakingPart4Test, TheSpoonStirsOnlyWhenItCoversTheMiddleOfTheBowl) {
  // The spoon is 120 x 210 and rides 110 above the finger: its box spans x +-60 and y 5..215
  // about the finger, and must hold the point (263, 258).
  struct Case {
    Vec2 finger;
    bool stirs;
  };
  const Case cases[] = {
      {{202.5f, 148}, false}, {{203.5f, 148}, true},  // its right edge
      {{323.5f, 148}, false}, {{322.5f, 148}, true},  // its left edge
      {{263, 42.5f}, false},  {{263, 43.5f}, true},   // its top
      {{263, 253.5f}, false}, {{263, 252.5f}, true},  // its bottom
      {{282, 289}, false},  // over the pour square, but the point is below the spoon
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ready();
    advanceTo(4);
    touchDown(kHome[4]);
    touchMove(c.finger);
    EXPECT_EQ(item(4)->tag() == 1, c.stirs);
    EXPECT_EQ(listening(), !c.stirs);
    touchUp(c.finger);
  }
}

TEST_F(PuriMakingPart4Test, TheSpoonStirsOnlyWhileTheFillingIsStillUnseen) {
  ready();
  advanceTo(4);
  sprite("filling")->setOpacity(1);
  newEffects();
  touchDown(kHome[4]);
  touchMove(kSpoonOnStirPoint);
  // Taken and carried over the middle of the bowl, but no stirring.
  EXPECT_POINT_NEAR(where(4), Vec2(263, 258));
  EXPECT_EQ(item(4)->tag(), -1);
  EXPECT_TRUE(listening());
  touchUp(kSpoonOnStirPoint);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
}

TEST_F(PuriMakingPart4Test, StirringMixesTheFillingAndEndsTheStep) {
  ready();
  advanceTo(4);
  eng::Sprite* spoon = item(4);
  touchDown(kHome[4]);
  newEffects();
  touchMove(kSpoonOnStirPoint);
  EXPECT_POINT_NEAR(where(4), Vec2(324, 330));
  EXPECT_EQ(spoon->localZOrder(), 2);
  EXPECT_EQ(spoon->tag(), 1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Stir.mp3"});
  const unsigned stirSound = SFX;
  EXPECT_EQ(stirSound, lastPlay("Stir.mp3"));
  EXPECT_FALSE(listening());
  touchUp(kSpoonOnStirPoint);

  // Round the bowl, 0.3 s a leg.
  const Vec2 legs[] = {{254, 330}, {384, 330}, {254, 280}, {384, 280}};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    frames(18);
    EXPECT_POINT_NEAR(where(4), legs[k % 4]);
  }
  // 2.4 s: the heaps and the filling cross over.
  EXPECT_LT(heap(0)->opacity(), 255);
  EXPECT_GT(sprite("filling")->opacity(), 0);
  EXPECT_LT(sprite("filling")->opacity(), 255);
  frames(35);
  EXPECT_FALSE(played(newEffects(), "ViewDone"));
  EXPECT_TRUE(audio().isPlaying(stirSound));
  frames(1);
  // 3 s: mixed; the stars rain down, the stirring sound stops and the spoon is put away.
  EXPECT_EQ(sprite("filling")->opacity(), 255);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(heap(i)->opacity(), 0) << i;
  // (The serving step, asked for now, greets the player as it fades in.)
  EXPECT_EQ(newEffects(),
            (std::vector<std::string>{"ViewDone.mp3", "Fill The Puri Masala into Puri.mp3"}));
  EXPECT_NE(find("PhaseCompleteParticle"), nullptr);
  EXPECT_FALSE(audio().isPlaying(stirSound));
  // The filling's own end (its held spoon sent home, the clip stopped) comes after the serving
  // was built; it does not cut the serving's first prompt, which plays on through the fade.
  const unsigned serving = lastPlay("Fill The Puri Masala into Puri.mp3");
  EXPECT_EQ(SFX, serving);
  EXPECT_TRUE(audio().isPlaying(serving));
  EXPECT_GT(where(4).x, 10000);
  frames(12);
  EXPECT_GT(where(4).x, 10000);
  // The end sends the held spoon home as a lifted finger would, so touch is off for half a
  // second from there, not for the rest of the four.
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  frames(30);
  EXPECT_TRUE(audio().isPlaying(serving));
}

TEST_F(PuriMakingPart4Test, TheBackKeyWaitsWhileTheBowlIsStirred) {
  ready();
  advanceTo(4);
  stirNow();
  frames(60);
  back();
  frames(30);
  EXPECT_EQ(sceneName(), "PuriMakingPart4");
  EXPECT_FALSE(director.inTransition());
}

TEST_F(PuriMakingPart4Test, TheServingFollowsTheStirWhateverTheDish) {
  for (int level : {2, 0, 3}) {
    SCOPED_TRACE(level);
    ready(1024, 768, level);
    advanceTo(4);
    stirNow();
    frames(179);
    EXPECT_EQ(sceneName(), "PuriMakingPart4");
    frames(1);  // 3 s: mixed, the burst, and a 1 s fade to the serving
    EXPECT_NE(find("PhaseCompleteParticle"), nullptr);
    EXPECT_EQ(sceneName(), "PuriMakingPart6");
    EXPECT_TRUE(director.inTransition());
    seconds(1);
    EXPECT_FALSE(director.inTransition());
  }
}

// [SECTION] Portrait ----------------------------------------------------------------------------

TEST_F(PuriMakingPart4Test, InPortraitThePlateItsItemsAndTheBowlLieInsideTheDesignArea) {
  // What the window shows of the layer, squeezed along y.
  const eng::Rect area{0, -128, 768, 1280};
  auto inside = [&](const eng::Rect& r) {
    return r.minX() >= area.minX() && r.maxX() <= area.maxX() && r.minY() >= area.minY() &&
           r.maxY() <= area.maxY();
  };
  ready(768, 1024);
  const eng::Rect plate = sprite("plate")->boundingBox();
  EXPECT_TRUE(inside(plate));
  // On the counter below the bowl, clear of it.
  EXPECT_LT(plate.maxY(), sprite("bowl")->boundingBox().minY());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const float s = item(i)->scaleX();
    item(i)->setScale(1);
    EXPECT_TRUE(inside(item(i)->boundingBox()));
    item(i)->setScale(s);
  }
  EXPECT_TRUE(inside(sprite("bowl")->boundingBox()));
  EXPECT_TRUE(inside({257, 274, 50, 50}));
  // Everything goes home to the portrait places after a pour and after a release.
  pourStep(0);
  EXPECT_POINT_NEAR(at("plate"), kPlateHome + kPortraitShift);
  touchDown(kHome[1] + kPortraitShift);
  touchMove({500, 420});
  touchUp({500, 420});
  frames(12);
  EXPECT_POINT_NEAR(where(1), kHome[1] + kPortraitShift);
  EXPECT_POINT_NEAR(at("plate"), kPlateHome + kPortraitShift);
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(PuriMakingPart4Test, TheBotPoursEverythingAndStirsInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    open(w, h);
    Autoplay bot("pani");
    int frame = 0;
    for (; frame < 60 * 60 && sceneName() == "PuriMakingPart4"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_EQ(sceneName(), "PuriMakingPart6") << "after " << frame << " frames";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(item(i)->tag(), 1) << i;
    EXPECT_EQ(sprite("filling")->opacity(), 255);
    EXPECT_NE(find("PhaseCompleteParticle"), nullptr);
    // Four pours of about 2 s and the 3 s stir after the 2 s start.
    EXPECT_LT(frame, 60 * 20);
  }
}

}  // namespace
}  // namespace game::testing
