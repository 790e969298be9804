// Bhel mixing: eleven ingredients poured into the red pan one after another from the panel on
// the right, then the spoon stirs them into bhel and the meal is served; and the bot that plays
// it through.
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "engine/particle_system.h"
#include "steps/BhelV3.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;

const char* const kPrompts[] = {
    "Add The Puffed Rice to Pan.mp3",
    "Add The Onion into the bowl.mp3",
    "Add the Chilli Into the bowl.mp3",
    "Potato In Bowl.mp3",
    "Add The Coriander into the bowl.mp3",
    "Add The Tomato into the bowl.mp3",
    "Add The Sev Into The bowl.mp3",
    "place The chickpea into Bowl.mp3",
    "Add The Green Chutney.mp3",
    "Add The Red Chutney.mp3",
    "Add Some Salt.mp3",
    "Stir It properly.mp3",
};
const Vec2 kHome[] = {{727, 288}, {737, 218}, {737, 218}, {737, 218}, {737, 218}, {737, 218},
                      {727, 298}, {727, 298}, {727, 298}, {727, 298}, {727, 288}, {727, 288}};
// The particle system each step starts when it pours.
const char* const kFalls[] = {"Asafetida",        "onion",     "GreenChilli", "potato",
                              "Coriander",        "tomato",    "Asafetida",   "Chana",
                              "CorrienderPowder", "Redchilli", "sugar"};
// The streams the settle stops: every one.
const char* const kStoppedOnSettle[] = {"Asafetida", "onion", "potato",    "CorrienderPowder",
                                        "Redchilli", "Chana", "Coriander", "GreenChilli",
                                        "tomato",    "sugar"};

const Vec2 kPlateHome{738, 211};
const Vec2 kBowlHome{726, 257};

enum class Holder { kBowl, kPlate, kNone };
Holder holderOf(int step) {
  if (step >= 1 && step <= 5) return Holder::kPlate;
  if (step >= 10) return Holder::kNone;
  return Holder::kBowl;
}
// How far above the finger a dragged item rides.
float liftOf(int step) {
  if (holderOf(step) == Holder::kPlate) return 110;
  return step == 6 || step == 7 ? 140 : 130;
}

class BhelV3Test : public GameTest {
 protected:
  // The scene as the stove opens it for bhel puri, before its start delay.
  void open(int w = 1024, int h = 768) { openScreen(BhelV3::createScene, w, h, 1); }
  // Opened and listening.
  void ready(int w = 1024, int h = 768) {
    open(w, h);
    seconds(2);
    newEffects();
  }
  BhelV3* scene() { return screenAs<BhelV3>(); }
  bool listening() { return scene()->touchListener() && scene()->touchListener()->isEnabled(); }
  eng::Sprite* item(int step) { return sprite("item" + std::to_string(step)); }
  eng::Sprite* heap(int step) { return sprite("inPan" + std::to_string(step)); }
  eng::ParticleSystem* system(const std::string& name) {
    return dynamic_cast<eng::ParticleSystem*>(find(name));
  }
  Vec2 at(const std::string& name) { return layerPosition(find(name)); }
  // A finger that holds the item of a step right over the middle of the pan's square.
  static Vec2 overPan(int step) { return {282, 299 - liftOf(step)}; }

  // Picks up the ingredient on offer and brings it over the pan; the pour starts during the move.
  void pourNow(int step) {
    touchDown(kHome[step]);
    touchMove(overPan(step));
    touchUp(overPan(step));
  }
  // A whole pour, until the next step is on offer and touch is back.
  void pourStep(int step) {
    pourNow(step);
    seconds(2.1);
  }
  void advanceTo(int step) {
    for (int s = 0; s < step; ++s) pourStep(s);
  }
  // The calls of the audio player about one clip id.
  std::vector<eng::AudioCall> callsFor(unsigned id) {
    std::vector<eng::AudioCall> out;
    for (const auto& c : audio().calls)
      if (c.id == id && (c.what == "playEffect" || c.what == "stopEffect")) out.push_back(c);
    return out;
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
  int logCount(const std::string& line) {
    int n = 0;
    for (const auto& l : logLines) n += l == line;
    return n;
  }
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(BhelV3Test, PropsStandWhereTheKitchenPutsThemInBothOrientations) {
  std::vector<PropAt> props = {
      {"pan", "BV3_RedPan1.png", {262, 251}, 1, 1.2f, 255},
      {"bowlBack", "BV3_Bowl1_Part1.png", {726, 257}, 1, 1, 255},
      {"bowlFront", "BV3_Bowl1_Part2.png", {726, 257}, 4, 1, 255},
      {"plate", "BV1_plate.png", {738, 211}, 2, 0, 255},  // step 0 shows the bowl
      {"inPan0", "BV3_BowlRice.png", {262, 264}, 2, 0, 255},
      {"inPan1", "BV1_CuttedFruit1.png", {260, 250}, 2, 0, 255},
      {"inPan2", "BV1_CuttedFruit2.png", {196, 283}, 2, 0, 255},
      {"inPan3", "BV2_PanelItem1.png", {339, 291}, 2, 0, 255},
      {"inPan4", "BV1_CuttedFruit4.png", {264, 291}, 2, 0, 255},
      {"inPan5", "BV1_CuttedFruit5.png", {312, 271}, 2, 0, 255},
      {"inPan6", "BV3_sev.png", {198, 241}, 2, 0, 255},
      {"inPan7", "BV2_PanelItem2.png", {335, 245}, 2, 0, 255},
      {"inPan8", "BV3_Greenchatni.png", {343, 270}, 2, 0, 255},
      {"inPan9", "BV3_redchatni.png", {270, 302}, 2, 0, 255},
      {"inPan10", "BV3_SaltBowl.png", {270, 270}, 2, 0, 255},
      {"bhel", "BV3_PanBhel.png", {263, 258}, 2, 1, 0},
  };
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // In portrait the bowl and the plate rest on the counter under the pan.
    const bool portrait = w < h;
    props[1].position = props[2].position = portrait ? eng::Vec2{384, 57} : eng::Vec2{726, 257};
    props[3].position = portrait ? eng::Vec2{384, 11} : eng::Vec2{738, 211};
    open(w, h);
    EXPECT_EQ(sceneName(), "BhelV3");
    expectProps(props);
    // The settings row is the frame's, next button hidden; the background under everything.
    EXPECT_EQ(sprite("background")->picture(), "Bhel_bg.png");
    EXPECT_FLOAT_EQ(find("next")->scale(), 0);
    EXPECT_EQ(find("next")->localZOrder(), 100);
  }
}

TEST_F(BhelV3Test, InPortraitTheBowlThePlateAndEveryItemLieInsideTheScreen) {
  open(768, 1024);
  // Inside what the window shows of the layer, squeezed along y.
  auto inside = [](const eng::Rect& r) {
    return r.minX() >= 0 && r.maxX() <= 768 && r.minY() >= -128 && r.maxY() <= 1152;
  };
  for (const char* name : {"bowlBack", "bowlFront", "plate"}) {
    eng::Sprite* s = sprite(name);
    s->setScale(1);
    EXPECT_TRUE(inside(s->boundingBox())) << name << " ends at " << s->boundingBox().maxX();
  }
  for (int s = 0; s < 12; ++s) {
    item(s)->setScale(s == 0 ? 0.8f : 1.0f);  // as each is offered
    EXPECT_TRUE(inside(item(s)->boundingBox()))
        << s << " ends at " << item(s)->boundingBox().maxX();
    // Still on its plate or in its bowl: moved with it.
    // The plate and the bowl rest on the counter under the pan.
    const eng::Vec2 moved = layerPosition(item(s)) - kHome[s];
    const eng::Vec2 expected = holderOf(s) == Holder::kPlate  ? eng::Vec2{-354, -200}
                               : holderOf(s) == Holder::kBowl ? eng::Vec2{-342, -200}
                               : s == 11                      ? eng::Vec2{-19, 0}
                                                              : eng::Vec2{0, 0};
    SCOPED_TRACE(s);
    EXPECT_POINT_NEAR(moved, expected);
  }
}

TEST_F(BhelV3Test, PanelItemsWaitStackedAtTheirRestPlacesAndOnlyTheRiceShows) {
  const char* const pictures[] = {
      "BV3_BowlRice.png",     "BV1_CuttedFruit1.png", "BV1_CuttedFruit2.png", "BV2_PanelItem1.png",
      "BV1_CuttedFruit4.png", "BV1_CuttedFruit5.png", "BV3_sev.png",          "BV2_PanelItem2.png",
      "BV3_Greenchatni.png",  "BV3_redchatni.png",    "BV3_Salt.png",         "BV2_Spoon.png"};
  open();
  for (int s = 0; s < 12; ++s) {
    SCOPED_TRACE(s);
    ASSERT_NE(item(s), nullptr);
    EXPECT_EQ(item(s)->picture(), pictures[s]);
    EXPECT_POINT_NEAR(layerPosition(item(s)), kHome[s]);
    EXPECT_EQ(item(s)->localZOrder(), 3);
    EXPECT_FLOAT_EQ(item(s)->scaleX(), s == 0 ? 0.8f : 0.0f);
    EXPECT_EQ(item(s)->tag(), -1);
  }
  // The rice sits in the small bowl, between its back and its front wall.
  EXPECT_LT(sprite("bowlBack")->localZOrder(), item(0)->localZOrder());
  EXPECT_GT(sprite("bowlFront")->localZOrder(), item(0)->localZOrder());
}

TEST_F(BhelV3Test, PourParticlesAreReadyAndIdleOverThePan) {
  struct System {
    const char* name;
    Vec2 at;
    float sx, sy;
  };
  const System systems[] = {
      {"Asafetida", {231, 400}, 1.4f, 0.8f}, {"onion", {251, 400}, 1, 1},
      {"Coriander", {251, 400}, 1, 1},       {"GreenChilli", {251, 400}, 1, 1},
      {"potato", {251, 400}, 1, 1},          {"tomato", {251, 400}, 1, 1},
      {"Chana", {211, 400}, 1, 1},           {"CorrienderPowder", {231, 440}, 1.4f, 0.8f},
      {"Redchilli", {231, 440}, 1.4f, 0.8f}, {"sugar", {341, 420}, 1, 1},
  };
  open();
  frames(30);
  for (const System& s : systems) {
    SCOPED_TRACE(s.name);
    eng::ParticleSystem* p = system(s.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->file(), std::string(s.name) + ".plist");
    EXPECT_POINT_NEAR(at(s.name), s.at);
    EXPECT_EQ(p->localZOrder(), 11);
    EXPECT_FLOAT_EQ(p->scaleX(), s.sx);
    EXPECT_FLOAT_EQ(p->scaleY(), s.sy);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->particleCount(), 0);
  }
  EXPECT_EQ(system("Asafetida")->totalParticles(), 200);
}

TEST_F(BhelV3Test, TheFirstPromptPlaysAtOnceAndTouchesWaitTwoSeconds) {
  open();
  EXPECT_EQ(newEffects(), std::vector<std::string>{kPrompts[0]});
  EXPECT_EQ(SFX, lastPlay(kPrompts[0]));

  // A drag during the start delay is lost: nothing picked up, nothing poured.
  frames(60 * 2 - 2);
  pourNow(0);
  frames(1);
  EXPECT_FALSE(listening());
  EXPECT_EQ(item(0)->tag(), -1);
  EXPECT_POINT_NEAR(layerPosition(item(0)), kHome[0]);
  EXPECT_TRUE(newEffects().empty());

  // Registering touch says nothing more; from then on the drag pours.
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_TRUE(newEffects().empty());
  pourNow(0);
  EXPECT_EQ(item(0)->tag(), 1);
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "Flouer.mp3"}));
}

// [SECTION] The panel, step by step -------------------------------------------------------------

TEST_F(BhelV3Test, EachStepShowsItsIngredientInItsContainerAndAsksForIt) {
  ready();
  for (int s = 0; s < 12; ++s) {
    SCOPED_TRACE(s);
    if (s > 0) {
      newEffects();
      pourStep(s - 1);
      EXPECT_TRUE(played(newEffects(), kPrompts[s]));
      EXPECT_EQ(SFX, lastPlay(kPrompts[s]));
      EXPECT_TRUE(audio().isPlaying(SFX));
    }
    for (int i = 0; i < 12; ++i) {
      const float expected = i != s ? 0.0f : s == 0 ? 0.8f : 1.0f;
      EXPECT_FLOAT_EQ(item(i)->scaleX(), expected) << "item " << i;
    }
    const Holder holder = holderOf(s);
    EXPECT_FLOAT_EQ(sprite("plate")->scaleX(), holder == Holder::kPlate ? 1 : 0);
    EXPECT_FLOAT_EQ(sprite("bowlBack")->scaleX(), holder == Holder::kBowl ? 1 : 0);
    EXPECT_FLOAT_EQ(sprite("bowlFront")->scaleX(), holder == Holder::kBowl ? 1 : 0);
    // The clay bowl until the sev; the steel one from then on.
    const bool steel = s >= 6;
    EXPECT_EQ(sprite("bowlBack")->picture(), steel ? "BV3_Bowl2_Part1.png" : "BV3_Bowl1_Part1.png");
    EXPECT_EQ(sprite("bowlFront")->picture(),
              steel ? "BV3_Bowl2_Part2.png" : "BV3_Bowl1_Part2.png");
    // The containers are home and upright again (the salt comes without one, so the unseen
    // bowl stays where the salt's drag left it).
    EXPECT_POINT_NEAR(at("plate"), kPlateHome);
    if (s < 11) {
      EXPECT_POINT_NEAR(at("bowlBack"), kBowlHome);
      EXPECT_POINT_NEAR(at("bowlFront"), kBowlHome);
    }
    EXPECT_FLOAT_EQ(sprite("bowlBack")->rotation(), 0);
    EXPECT_FLOAT_EQ(sprite("plate")->rotation(), 0);
    EXPECT_TRUE(listening());
  }
}

TEST_F(BhelV3Test, EveryIngredientPoursItsOwnBitsAndLeavesItsHeapInThePan) {
  ready();
  for (int s = 0; s < 11; ++s) {
    SCOPED_TRACE(s);
    pourNow(s);
    EXPECT_EQ(logCount("Tooldne" + std::to_string(s + 1)), 1);
    frames(29);
    EXPECT_FALSE(system(kFalls[s])->isActive());
    frames(1);
    // The tip is over: its own bits fall, and no other stream has been started by it.
    EXPECT_TRUE(system(kFalls[s])->isActive());
    if (s == 6) EXPECT_POINT_NEAR(at("Asafetida"), Vec2(211, 440));
    frames(90 - 30 + 12);
    EXPECT_FLOAT_EQ(heap(s)->scaleX(), 1);
    for (int later = s + 1; later < 11; ++later)
      EXPECT_FLOAT_EQ(heap(later)->scaleX(), 0) << "heap " << later;
    seconds(2.1 - 102.0 / 60);
  }
  // The puffed rice keeps pouring from where the sev moved it.
  EXPECT_POINT_NEAR(at("Asafetida"), Vec2(211, 440));
  for (int s = 0; s < 11; ++s) EXPECT_EQ(item(s)->tag(), 1) << s;
}

// [SECTION] Picking up and dragging -------------------------------------------------------------

TEST_F(BhelV3Test, OnlyTheIngredientOnOfferCanBeTakenAndItsContainerCountsAsIt) {
  ready();
  pourStep(0);
  newEffects();
  // Step 1 offers the onion on the plate. The bowl's place above it (now hidden) takes nothing.
  touchDown({727, 320});
  touchMove(overPan(1));
  EXPECT_TRUE(newEffects().empty());
  EXPECT_EQ(item(1)->tag(), -1);
  EXPECT_POINT_NEAR(layerPosition(item(1)), kHome[1]);
  touchUp(overPan(1));
  frames(31);

  // The plate's rim, away from the onion itself, takes the onion.
  ASSERT_FALSE(item(1)->boundingBox().containsPoint({630, 160}));
  touchDown({630, 160});
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  touchMove(overPan(1));
  EXPECT_EQ(item(1)->tag(), 1);
}

TEST_F(BhelV3Test, AnItemNeedsMoreThanHalfSizeToBeTaken) {
  struct Case {
    float scale;
    bool taken;
  };
  for (const Case c : {Case{0.5f, false}, Case{0.51f, true}}) {
    SCOPED_TRACE(c.scale);
    ready();
    item(0)->setScale(c.scale);
    touchDown(kHome[0]);
    touchMove({500, 300});
    EXPECT_EQ(layerPosition(item(0)).x == 500, c.taken);
    touchUp({500, 300});
  }
}

TEST_F(BhelV3Test, TheHeldIngredientAndItsContainerRideAboveTheFinger) {
  ready();
  const Vec2 finger{560, 380};
  for (int s = 0; s < 12; ++s) {
    SCOPED_TRACE(s);
    touchDown(kHome[s]);
    touchMove(finger);
    EXPECT_POINT_NEAR(layerPosition(item(s)), Vec2(finger.x, finger.y + liftOf(s)));
    EXPECT_EQ(item(s)->localZOrder(), 10);
    if (holderOf(s) == Holder::kPlate) {
      EXPECT_POINT_NEAR(at("plate"), Vec2(finger.x, finger.y + 100));
      EXPECT_EQ(sprite("plate")->localZOrder(), 10);
      EXPECT_POINT_NEAR(at("bowlBack"), kBowlHome);
    } else {
      // The bowl goes along (unseen for the salt and the spoon), its walls either side.
      EXPECT_POINT_NEAR(at("bowlBack"), Vec2(finger.x, finger.y + 100));
      EXPECT_POINT_NEAR(at("bowlFront"), Vec2(finger.x, finger.y + 100));
      EXPECT_EQ(sprite("bowlBack")->localZOrder(), 9);
      EXPECT_EQ(sprite("bowlFront")->localZOrder(), 11);
      EXPECT_POINT_NEAR(at("plate"), kPlateHome);
    }
    touchUp(finger);
    frames(31);
    if (s < 11) pourStep(s);
  }
}

TEST_F(BhelV3Test, AReleaseAwayFromThePanSendsItHomeAndHoldsTouchHalfASecond) {
  ready();
  pourStep(0);
  const unsigned prompt = SFX;
  ASSERT_TRUE(audio().isPlaying(prompt));
  touchDown(kHome[1]);
  touchMove({500, 420});
  touchUp({500, 420});
  // The prompt is cut when the finger lifts.
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_FALSE(listening());
  EXPECT_EQ(sprite("plate")->localZOrder(), 2);
  EXPECT_EQ(item(1)->localZOrder(), 3);
  EXPECT_EQ(sprite("bowlBack")->localZOrder(), 1);
  EXPECT_EQ(sprite("bowlFront")->localZOrder(), 4);
  frames(11);
  EXPECT_GT(layerPosition(item(1)).distance(kHome[1]), 1);
  frames(1);
  EXPECT_POINT_NEAR(layerPosition(item(1)), kHome[1]);
  EXPECT_POINT_NEAR(at("plate"), kPlateHome);
  EXPECT_POINT_NEAR(at("bowlBack"), kBowlHome);
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  // The step did not move on: the onion is still on offer and can pour now.
  EXPECT_EQ(item(1)->tag(), -1);
  EXPECT_FLOAT_EQ(item(1)->scaleX(), 1);
  EXPECT_EQ(logCount("Tooldne2"), 0);
  pourNow(1);
  EXPECT_EQ(logCount("Tooldne2"), 1);
}

TEST_F(BhelV3Test, AnIngredientPoursTheMomentItTouchesTheSquareOverThePan) {
  // The rice at 0.8 is 176 wide: its right edge reaches the square's left side (x 257) when the
  // finger is at x 169.
  struct Case {
    Vec2 finger;
    bool pours;
  };
  const Case cases[] = {
      {{169.5f, 169}, true}, {{168.5f, 169}, false},  // left side
      {{394.5f, 169}, true}, {{395.5f, 169}, false},  // right side, x 307
      {{282, 100.5f}, true}, {{282, 99.5f}, false},   // the rice's top (y + 44) reaches 274
      {{282, 237.5f}, true}, {{282, 238.5f}, false},  // its bottom (y + 86) reaches 324
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ready();
    const int before = logCount("Tooldne1");
    touchDown(kHome[0]);
    touchMove(c.finger);
    // Decided during the move, before the finger lifts.
    EXPECT_EQ(item(0)->tag() == 1, c.pours);
    EXPECT_EQ(logCount("Tooldne1") - before, c.pours ? 1 : 0);
    touchUp(c.finger);
  }
}

// [SECTION] Pouring -----------------------------------------------------------------------------

TEST_F(BhelV3Test, ABowlTipsPoursAndSettlesOnTime) {
  ready();
  const unsigned prompt = SFX;
  touchDown(kHome[0]);
  newEffects();
  touchMove(overPan(0));
  // Held over the rim, ready to tip; the pour sound does not cut the prompt.
  EXPECT_POINT_NEAR(at("bowlBack"), Vec2(348, 470));
  EXPECT_POINT_NEAR(at("bowlFront"), Vec2(348, 470));
  EXPECT_POINT_NEAR(layerPosition(item(0)), Vec2(338, 490));
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Flouer.mp3"});
  EXPECT_TRUE(audio().isPlaying(prompt));
  EXPECT_FALSE(listening());
  touchUp(overPan(0));

  frames(29);
  EXPECT_FALSE(system("Asafetida")->isActive());
  frames(1);
  for (const char* part : {"bowlBack", "bowlFront"}) EXPECT_FLOAT_EQ(sprite(part)->rotation(), -45);
  EXPECT_FLOAT_EQ(item(0)->rotation(), -45);
  EXPECT_TRUE(system("Asafetida")->isActive());
  frames(30);
  EXPECT_FLOAT_EQ(item(0)->scaleX(), 0);
  EXPECT_FLOAT_EQ(heap(0)->scaleX(), 1);
  frames(29);
  EXPECT_FALSE(played(newEffects(), "Appreciation"));
  EXPECT_GT(item(0)->rotation(), -45);
  frames(1);
  // 1.5 s: upright again; praise, sparkles over the pan, the bowl on its way home.
  EXPECT_FLOAT_EQ(item(0)->rotation(), 0);
  const auto settled = newEffects();
  EXPECT_TRUE(played(settled, "Appreciation"));
  EXPECT_TRUE(played(settled, "Sparkle_"));
  EXPECT_FALSE(system("Asafetida")->isActive());
  eng::Node* sparkles = find("ToolCompleteParticle");
  ASSERT_NE(sparkles, nullptr);
  EXPECT_POINT_NEAR(layerPosition(sparkles), Vec2(262, 251));
  EXPECT_FLOAT_EQ(sprite("bowlBack")->rotation(), 0);
  EXPECT_EQ(sprite("bowlBack")->localZOrder(), 1);
  EXPECT_EQ(sprite("bowlFront")->localZOrder(), 4);
  frames(12);
  EXPECT_POINT_NEAR(at("bowlBack"), kBowlHome);
  EXPECT_POINT_NEAR(at("bowlFront"), kBowlHome);
  frames(5);
  EXPECT_TRUE(newEffects().empty());
  // 1.8 s: the onion is offered. (The 0.3 s wait is a float timer, a hair over 18 frames, so
  // the prompt may come on the frame after.)
  frames(2);
  EXPECT_EQ(newEffects(), std::vector<std::string>{kPrompts[1]});
  EXPECT_FALSE(listening());
  frames(10);
  EXPECT_FALSE(listening());
  frames(1);
  // 2 s after the drop: touch is back.
  EXPECT_TRUE(listening());
}

TEST_F(BhelV3Test, ThePlateTipsWithItsIngredientAndComesBack) {
  ready();
  pourStep(0);
  touchDown(kHome[1]);
  touchMove(overPan(1));
  EXPECT_POINT_NEAR(at("plate"), Vec2(348, 470));
  EXPECT_POINT_NEAR(layerPosition(item(1)), Vec2(348, 470));
  // The bowl stays home, untouched.
  EXPECT_POINT_NEAR(at("bowlBack"), kBowlHome);
  frames(30);
  EXPECT_FLOAT_EQ(sprite("plate")->rotation(), -45);
  EXPECT_FLOAT_EQ(item(1)->rotation(), -45);
  EXPECT_FLOAT_EQ(sprite("bowlBack")->rotation(), 0);
  EXPECT_TRUE(system("onion")->isActive());
  frames(60);
  EXPECT_FLOAT_EQ(sprite("plate")->rotation(), 0);
  EXPECT_EQ(sprite("plate")->localZOrder(), 2);
  EXPECT_FLOAT_EQ(heap(1)->scaleX(), 0);
  frames(12);
  EXPECT_POINT_NEAR(at("plate"), kPlateHome);
  EXPECT_FLOAT_EQ(heap(1)->scaleX(), 1);
}

TEST_F(BhelV3Test, ThePraiseIsCutInTheSameCallbackThatStartsIt) {
  ready();
  pourNow(0);
  frames(90);
  const unsigned praise = lastPlay("Appreciation");
  ASSERT_NE(praise, 0u);
  EXPECT_EQ(SFX, praise);
  const auto calls = callsFor(praise);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].what, "playEffect");
  EXPECT_EQ(calls[1].what, "stopEffect");
  EXPECT_DOUBLE_EQ(calls[0].time, calls[1].time);
  EXPECT_FALSE(audio().isPlaying(praise));
  for (const char* s : kStoppedOnSettle) EXPECT_FALSE(system(s)->isActive()) << s;
}

TEST_F(BhelV3Test, APromptStillPlayingWhenTheFingerLiftsIsStopped) {
  ready();
  const unsigned prompt = SFX;
  ASSERT_TRUE(audio().isPlaying(prompt));
  // A tap on an empty part of the counter picks up nothing but still ends a touch.
  tap({500, 600});
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_TRUE(listening());  // nothing was held, so no hold-off
  EXPECT_EQ(logLines.back(), "pos[0]=Vec2(500.00,600.00);");
}

TEST_F(BhelV3Test, TheSaltIsShakenUpsideDownWithoutAContainerAndFliesOff) {
  ready();
  advanceTo(10);
  EXPECT_FLOAT_EQ(sprite("plate")->scaleX(), 0);
  EXPECT_FLOAT_EQ(sprite("bowlBack")->scaleX(), 0);
  touchDown(kHome[10]);
  newEffects();
  touchMove(overPan(10));
  EXPECT_POINT_NEAR(layerPosition(item(10)), Vec2(348, 500));
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Flouer.mp3"});
  frames(30);
  EXPECT_FLOAT_EQ(item(10)->rotation(), -180);
  EXPECT_FLOAT_EQ(sprite("bowlBack")->rotation(), 0);
  EXPECT_TRUE(system("sugar")->isActive());
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Salt.mp3"});
  frames(30);
  // Still in the hand while it shakes.
  EXPECT_FLOAT_EQ(item(10)->scaleX(), 1);
  frames(30);
  EXPECT_FLOAT_EQ(item(10)->rotation(), 0);
  frames(12);
  EXPECT_POINT_NEAR(layerPosition(item(10)), Vec2(1348, 500));
  EXPECT_FLOAT_EQ(heap(10)->scaleX(), 1);
  for (const char* s : kStoppedOnSettle) EXPECT_FALSE(system(s)->isActive()) << s;
}

TEST_F(BhelV3Test, EveryStreamStopsWithItsPourAndWhatIsInTheAirFallsOut) {
  // From the settle on (1.5 s after the drop) no stream of the step emits a particle: the live
  // ones only ever get fewer, and are gone before the next one is poured. The tomato and the salt
  // once rained on the finished bhel until the scene ended.
  ready();
  for (int s = 0; s < 11; ++s) {
    SCOPED_TRACE(s);
    pourNow(s);
    frames(90);  // the settle
    eng::ParticleSystem* stream = system(kFalls[s]);
    ASSERT_FALSE(stream->isActive());
    int alive = stream->particleCount();
    for (int f = 0; f < 36; ++f) {  // until the next step is on offer
      frames(1);
      EXPECT_LE(stream->particleCount(), alive)
          << "a particle came out after the pour, frame " << f;
      alive = stream->particleCount();
    }
    // Ends before the next pour of any stream and the stirring (its longest fall is 3 s).
    seconds(3);
    EXPECT_EQ(stream->particleCount(), 0);
  }
}

TEST_F(BhelV3Test, AnItemThatPouredCannotPourAgain) {
  ready();
  pourStep(0);
  // The used rice bowl stayed over the pan, emptied. Brought back to size in place of the
  // onion, it can be picked up again but does not pour a second time.
  EXPECT_EQ(item(0)->tag(), 1);
  item(0)->setScale(0.8f);
  item(1)->setScale(0);
  sprite("plate")->setScale(0);
  touchDown(layerPosition(item(0)));
  touchMove(overPan(0));
  EXPECT_POINT_NEAR(layerPosition(item(0)), Vec2(282, 299));
  EXPECT_EQ(logCount("Tooldne2"), 0);
  EXPECT_TRUE(listening());
  touchUp(overPan(0));
}

// [SECTION] Stirring ----------------------------------------------------------------------------

TEST_F(BhelV3Test, TheSpoonStirsOnlyWhenItCoversTheMiddleOfThePan) {
  // The spoon is 120 by 210 and rides 130 above the finger: its left edge passes x 263 when
  // the finger is at x 323, its bottom passes y 258 when the finger is at y 233.
  struct Case {
    Vec2 finger;
    bool stirs;
  };
  const Case cases[] = {
      {{322.5f, 200}, true},
      {{323.5f, 200}, false},
      {{203.5f, 200}, true},
      {{202.5f, 200}, false},
      {{263, 232.5f}, true},
      // Over the pour square but above the point: no stirring.
      {{282, 233.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ready();
    advanceTo(11);
    touchDown(kHome[11]);
    touchMove(c.finger);
    EXPECT_EQ(item(11)->tag() == 1, c.stirs);
    EXPECT_EQ(listening(), !c.stirs);
    touchUp(c.finger);
  }
}

TEST_F(BhelV3Test, StirringMixesTheBhelAndServesTheMeal) {
  ready();
  advanceTo(11);
  touchDown(kHome[11]);
  newEffects();
  touchMove({263, 128});
  // The scene stays alive through the fade; its props are read before the fade ends.
  eng::Sprite* spoon = item(11);
  eng::Sprite* bhel = sprite("bhel");
  eng::Sprite* rice = heap(0);
  std::vector<eng::Sprite*> heaps;
  for (int s = 0; s < 11; ++s) heaps.push_back(heap(s));
  EXPECT_POINT_NEAR(layerPosition(spoon), Vec2(324, 330));
  EXPECT_EQ(spoon->localZOrder(), 2);
  EXPECT_EQ(spoon->tag(), 1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Stir.mp3"});
  const unsigned stirSound = SFX;
  EXPECT_FALSE(listening());
  touchUp({263, 128});

  // Round and round the pan, 0.3 s a leg.
  const Vec2 legs[] = {{254, 330}, {394, 330}, {254, 280}, {394, 280}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    frames(18);
    EXPECT_POINT_NEAR(layerPosition(spoon), legs[i % 4]);
  }
  // 2.4 s: half way through the fade the heaps and the bhel cross over.
  EXPECT_LT(rice->opacity(), 255);
  EXPECT_GT(bhel->opacity(), 0);
  EXPECT_LT(bhel->opacity(), 255);
  frames(35);
  EXPECT_FALSE(played(newEffects(), "ViewDone"));
  EXPECT_TRUE(audio().isPlaying(stirSound));
  EXPECT_EQ(sceneName(), "BhelV3");
  frames(1);
  // 3 s: mixed; the stars rain down, the stirring sound stops and the meal fades in.
  EXPECT_EQ(bhel->opacity(), 255);
  for (eng::Sprite* h : heaps) EXPECT_EQ(h->opacity(), 0) << h->name();
  EXPECT_TRUE(played(newEffects(), "ViewDone.mp3"));
  EXPECT_NE(spoon->parent()->childByName("PhaseCompleteParticle"), nullptr);
  EXPECT_FALSE(audio().isPlaying(stirSound));
  // The stirring is cut short and the spoon heads home as the touch ends there.
  EXPECT_EQ(spoon->numberOfRunningActions(), 1);
  EXPECT_TRUE(director.inTransition());
  frames(59);
  EXPECT_TRUE(director.inTransition());
  frames(1);
  EXPECT_FALSE(director.inTransition());
  EXPECT_EQ(sceneName(), "EatingView");
}

TEST_F(BhelV3Test, TheBackKeyWaitsWhileThePanIsStirred) {
  ready();
  advanceTo(11);
  touchDown(kHome[11]);
  touchMove({263, 128});
  touchUp({263, 128});
  frames(60);
  back();
  frames(30);
  EXPECT_EQ(sceneName(), "BhelV3");
  EXPECT_FALSE(director.inTransition());
  seconds(2.5);
  EXPECT_EQ(sceneName(), "EatingView");
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(BhelV3Test, TheBotPoursEverythingStirsAndReachesTheMealInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    open(w, h);
    Autoplay bot("bhel");
    int poured = 0, stirred = 0, frame = 0;
    for (; frame < 60 * 60 && sceneName() != "EatingView"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
      if (sceneName() != "BhelV3") continue;
      poured = 0;
      for (int s = 0; s < 11; ++s) poured += item(s)->tag() == 1;
      stirred = item(11)->tag() == 1;
    }
    EXPECT_EQ(sceneName(), "EatingView");
    EXPECT_EQ(poured, 11);
    EXPECT_EQ(stirred, 1);
    // Eleven pours of about two seconds, then three of stirring and the fade.
    EXPECT_LT(frame, 60 * 40);
  }
}

}  // namespace
}  // namespace game::testing
