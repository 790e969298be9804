// The samosa filling: the props and their flags, the panel step by step with its plate and
// bowl, taking an ingredient by its container, the riding heights, the pan's drop square during
// the move, the pour timetable with its hold-offs, releases away from the pan, each ingredient
// pouring once, the spoon's stir point and its stirring from where it was let go, the end with
// the spoon put away, the back key during the stir, the missing next step, the portrait layout,
// and the bot, on its own and from launch through the dough.
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "engine/particle_system.h"
#include "steps/SamosaV2.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;

const char* const kPictures[] = {"BV2_PanelItem1.png",    "Samose_PanelItem1.png",
                                 "BV1_CuttedFruit2.png",  "BV1_CuttedFruit1.png",
                                 "BV1_CuttedFruit4.png",  "Samosa_panelItem2.png",
                                 "Samosa_PanelItem3.png", "CV2_PanRedMasala.png",
                                 "Samosa_PanelItem4.png", "BV2_Spoon.png"};
const char* const kPrompts[] = {"Potato In Bowl.mp3",
                                "Add The Peas.mp3",
                                "Add the Chilli Into the bowl.mp3",
                                "Add The Onion into the bowl.mp3",
                                "Add The Coriander into the bowl.mp3",
                                "Add Some Ginger Paste.mp3",
                                "Add Some Spices Masala.mp3",
                                "Add Red Chilli Powder.mp3",
                                "Add Some Flavoured Masala.mp3",
                                "Stir It properly.mp3"};
const Vec2 kHome[] = {{737, 218}, {737, 218}, {737, 218}, {737, 218}, {737, 218},
                      {724, 298}, {727, 292}, {727, 302}, {727, 298}, {727, 278}};
// In portrait the plate and the bowl, with what lies in them, rest on the counter under the pan;
// the spoon comes in by 19, just enough to show whole.
const Vec2 kOnPlate{-354, -200}, kInBowl{-342, -200};
const Vec2 kPortraitShift[] = {kOnPlate, kOnPlate, kOnPlate, kOnPlate, kOnPlate,
                               kInBowl,  kInBowl,  kInBowl,  kInBowl,  {-19, 0}};
const Vec2 kPlateHome{738, 211};
const Vec2 kBowlHome{726, 257};
const Vec2 kPortraitPlate = kPlateHome + kOnPlate;
const Vec2 kPortraitBowl = kBowlHome + kInBowl;
// The particle system each step starts when it pours.
const char* const kFalls[] = {"potato", "chilli",    "GreenChilli",      "onion",    "Coriander",
                              "Ginger", "Redchilli", "CorrienderPowder", "Redchilli"};
// The streams a settle stops: every one.
const char* const kStoppedOnSettle[] = {"chilli",      "potato",    "CorrienderPowder", "Redchilli",
                                        "GreenChilli", "Coriander", "Ginger",           "onion"};
const char* const kInPan[] = {
    "BV2_PanelItem1.png",    "Samose_PanelItem1.png", "BV1_CuttedFruit2.png",
    "BV1_CuttedFruit1.png",  "BV1_CuttedFruit4.png",  "Samosa_panelItem2.png",
    "Samosa_PanelItem3.png", "CV2_PanRedMasala.png",  "Samosa_PanelItem4.png"};
const Vec2 kInPanAt[] = {{339, 291}, {260, 230}, {196, 283}, {322, 234}, {234, 241},
                         {339, 291}, {198, 281}, {343, 240}, {270, 302}};

enum class Holder { kPlate, kBowl, kNone };
Holder holderOf(int step) {
  if (step <= 4) return Holder::kPlate;
  return step <= 8 ? Holder::kBowl : Holder::kNone;
}
// How far above the finger a held item rides.
float liftOf(int step) {
  const float lifts[] = {110, 110, 110, 110, 110, 150, 135, 145, 145, 0};
  return lifts[step];
}

class SamosaV2Test : public GameTest {
 protected:
  void open(int w = 1024, int h = 768, int level = 3) {
    openScreen(SamosaV2::createScene, w, h, level);
    filling = screen();
  }
  void ready(int w = 1024, int h = 768, int level = 3) {
    open(w, h, level);
    seconds(2);
    newEffects();
  }
  // The filling scene this test opened, kept while the shaping fades in after it, so that its
  // end can be watched.
  eng::RefPtr<eng::Node> filling;
  SamosaV2* scene() { return dynamic_cast<SamosaV2*>(filling.get()); }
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
  eng::Sprite* item(int step) { return sprite("item" + std::to_string(step)); }
  eng::Sprite* heap(int step) { return sprite("inPan" + std::to_string(step)); }
  eng::ParticleSystem* system(const std::string& name) {
    return dynamic_cast<eng::ParticleSystem*>(find(name));
  }
  Vec2 at(const std::string& name) { return layerPosition(find(name)); }
  Vec2 where(int step) { return layerPosition(item(step)); }
  // A finger that holds the item of a step right over the middle of the pan's square.
  static Vec2 overPan(int step) { return {282, 299 - liftOf(step)}; }

  void pourNow(int step) {
    touchDown(kHome[step]);
    touchMove(overPan(step));
    touchUp(overPan(step));
  }
  void pourStep(int step) {
    pourNow(step);
    seconds(2.1);
  }
  void advanceTo(int step) {
    for (int s = 0; s < step; ++s) pourStep(s);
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

TEST_F(SamosaV2Test, PropsStandWhereTheKitchenPutsThemInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    open(w, h);
    const bool landscape = w > h;
    std::vector<PropAt> props = {
        {"pan", "BV3_RedPan1.png", {292, 251}, 1, 1.2f, 255},
        {"bowlBack", "BV3_Bowl2_Part1.png", landscape ? kBowlHome : kPortraitBowl, 1, 0, 255},
        {"bowlFront", "BV3_Bowl2_Part2.png", landscape ? kBowlHome : kPortraitBowl, 3, 0, 255},
        {"plate", "BV1_plate.png", landscape ? kPlateHome : kPortraitPlate, 1, 1, 255},
        {"filling", "Samosa_MixtureUse.png", {293, 258}, 2, 1, 0},
    };
    for (int s = 0; s < 9; ++s)
      props.push_back({"inPan" + std::to_string(s), kInPan[s], kInPanAt[s], 2, 0, 255});
    expectProps(props);
    for (int s = 0; s < 10; ++s) {
      SCOPED_TRACE(s);
      ASSERT_NE(item(s), nullptr);
      EXPECT_EQ(item(s)->picture(), kPictures[s]);
      EXPECT_POINT_NEAR(where(s), kHome[s] + (landscape ? Vec2(0, 0) : kPortraitShift[s]));
      // Created at 3, put between the bowl's walls by the first showing of the panel.
      EXPECT_EQ(item(s)->localZOrder(), 2);
      EXPECT_FLOAT_EQ(item(s)->scaleX(), s == 0 ? 1 : 0);
      EXPECT_EQ(item(s)->tag(), -1);
    }
    // The filling is drawn over every heap.
    const auto& kids = screen()->children();
    int fillingAt = -1, lastHeapAt = -1;
    for (size_t k = 0; k < kids.size(); ++k) {
      if (kids[k]->name() == "filling") fillingAt = static_cast<int>(k);
      if (kids[k]->name().rfind("inPan", 0) == 0) lastHeapAt = static_cast<int>(k);
    }
    EXPECT_GT(fillingAt, lastHeapAt);
    EXPECT_FLOAT_EQ(find("next")->scale(), 0);
  }
}

TEST_F(SamosaV2Test, PourParticlesAreReadyAndIdleOverThePan) {
  struct System {
    const char* name;
    Vec2 at;
    float sx, sy;
  };
  const System systems[] = {
      {"onion", {251, 400}, 1, 1},
      {"GreenChilli", {251, 400}, 1, 1},
      {"Coriander", {251, 400}, 1, 1},
      {"chilli", {251, 400}, 1, 1},
      {"potato", {251, 400}, 1, 1},
      {"Ginger", {241, 440}, 1, 1},
      {"CorrienderPowder", {241, 440}, 1.4f, 0.8f},
      {"Redchilli", {241, 440}, 1.4f, 0.8f},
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
}

TEST_F(SamosaV2Test, TheFirstPromptPlaysAtOnceAndTouchesWaitTwoSeconds) {
  open();
  EXPECT_EQ(newEffects(), std::vector<std::string>{kPrompts[0]});
  EXPECT_EQ(SFX, lastPlay(kPrompts[0]));
  frames(118);
  pourNow(0);
  frames(1);
  EXPECT_FALSE(listening());
  EXPECT_EQ(item(0)->tag(), -1);
  EXPECT_TRUE(newEffects().empty());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_TRUE(newEffects().empty());
  pourNow(0);
  EXPECT_EQ(item(0)->tag(), 1);
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "Flouer.mp3"}));
}

// [SECTION] The panel, step by step -------------------------------------------------------------

TEST_F(SamosaV2Test, EachStepShowsItsIngredientInItsContainerAndAsksForIt) {
  ready();
  for (int s = 0; s < 10; ++s) {
    SCOPED_TRACE(s);
    if (s > 0) {
      newEffects();
      pourStep(s - 1);
      EXPECT_TRUE(played(newEffects(), kPrompts[s]));
      EXPECT_EQ(SFX, lastPlay(kPrompts[s]));
      EXPECT_TRUE(audio().isPlaying(SFX));
    }
    for (int i = 0; i < 10; ++i) {
      EXPECT_FLOAT_EQ(item(i)->scaleX(), i == s ? 1 : 0) << "item " << i;
      EXPECT_EQ(item(i)->localZOrder(), 2) << "item " << i;
    }
    const Holder holder = holderOf(s);
    const float bowlScale = holder != Holder::kBowl ? 0 : s <= 6 ? 0.8f : 1.0f;
    EXPECT_FLOAT_EQ(sprite("plate")->scaleX(), holder == Holder::kPlate ? 1 : 0);
    EXPECT_FLOAT_EQ(sprite("bowlBack")->scaleX(), bowlScale);
    EXPECT_FLOAT_EQ(sprite("bowlFront")->scaleX(), bowlScale);
    EXPECT_EQ(sprite("bowlBack")->localZOrder(), 1);
    EXPECT_EQ(sprite("bowlFront")->localZOrder(), 3);
    EXPECT_EQ(sprite("plate")->localZOrder(), 1);
    EXPECT_POINT_NEAR(at("plate"), kPlateHome);
    EXPECT_POINT_NEAR(at("bowlBack"), kBowlHome);
    EXPECT_FLOAT_EQ(sprite("plate")->rotation(), 0);
    EXPECT_FLOAT_EQ(sprite("bowlBack")->rotation(), 0);
    EXPECT_TRUE(listening());
  }
}

// [SECTION] Taking and carrying -----------------------------------------------------------------

TEST_F(SamosaV2Test, TheIngredientOnOfferIsTakenByItselfOrByItsContainer) {
  struct Case {
    int step;
    Vec2 touch;
    bool taken;
  };
  const Case cases[] = {
      {0, {737, 218}, true},   // the potato
      {0, {630, 160}, true},   // the plate's rim
      {0, {727, 310}, false},  // where the bowl stands, unseen now
      {5, {724, 298}, true},   // the ginger paste
      {5, {660, 240}, true},   // the bowl's side, off the paste
      {5, {630, 160}, false},  // the plate's place, unseen now
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.step << " at " << c.touch.x << "," << c.touch.y);
    ready();
    advanceTo(c.step);
    ASSERT_FALSE(item(c.step)->boundingBox().containsPoint({630, 160}));
    ASSERT_FALSE(item(c.step)->boundingBox().containsPoint({660, 240}));
    newEffects();
    touchDown(c.touch);
    EXPECT_EQ(newEffects().size(), c.taken ? 1u : 0u);
    touchMove(overPan(c.step));
    EXPECT_EQ(item(c.step)->tag() == 1, c.taken);
    touchUp(overPan(c.step));
  }
}

TEST_F(SamosaV2Test, AnItemNeedsMoreThanHalfSizeToBeTaken) {
  struct Case {
    float scale;
    bool taken;
  };
  for (const Case c : {Case{0.5f, false}, Case{0.51f, true}}) {
    SCOPED_TRACE(c.scale);
    ready();
    item(0)->setScale(c.scale);
    sprite("plate")->setScale(0);
    touchDown(kHome[0]);
    touchMove({500, 420});
    EXPECT_EQ(where(0).x == 500, c.taken);
    touchUp({500, 420});
  }
}

TEST_F(SamosaV2Test, TheHeldIngredientAndItsContainerRideAboveTheFinger) {
  ready();
  const Vec2 finger{560, 380};
  for (int s = 0; s < 10; ++s) {
    SCOPED_TRACE(s);
    touchDown(kHome[s]);
    touchMove(finger);
    EXPECT_POINT_NEAR(where(s), Vec2(finger.x, finger.y + liftOf(s)));
    if (holderOf(s) == Holder::kPlate) {
      EXPECT_POINT_NEAR(at("plate"), Vec2(finger.x, finger.y + 100));
      EXPECT_EQ(sprite("plate")->localZOrder(), 10);
      EXPECT_EQ(item(s)->localZOrder(), 10);
      EXPECT_POINT_NEAR(at("bowlBack"), kBowlHome);
    } else {
      // The bowl goes along (unseen for the spoon), its walls either side of the item.
      EXPECT_POINT_NEAR(at("bowlBack"), Vec2(finger.x, finger.y + 100));
      EXPECT_POINT_NEAR(at("bowlFront"), Vec2(finger.x, finger.y + 100));
      EXPECT_EQ(sprite("bowlBack")->localZOrder(), 10);
      EXPECT_EQ(item(s)->localZOrder(), 11);
      EXPECT_EQ(sprite("bowlFront")->localZOrder(), 12);
      EXPECT_POINT_NEAR(at("plate"), kPlateHome);
    }
    touchUp(finger);
    frames(31);
    if (s < 9) pourStep(s);
  }
}

TEST_F(SamosaV2Test, AReleaseAwayFromThePanSendsItHomeWithItsContainerAndHoldsTouch) {
  ready();
  advanceTo(5);
  const unsigned prompt = SFX;
  ASSERT_TRUE(audio().isPlaying(prompt));
  touchDown(kHome[5]);
  touchMove({500, 420});
  touchUp({500, 420});
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_FALSE(listening());
  EXPECT_EQ(sprite("bowlBack")->localZOrder(), 1);
  EXPECT_EQ(sprite("bowlFront")->localZOrder(), 3);
  EXPECT_EQ(sprite("plate")->localZOrder(), 1);
  EXPECT_EQ(item(5)->localZOrder(), 2);
  frames(11);
  EXPECT_GT(where(5).distance(kHome[5]), 1);
  frames(1);
  EXPECT_POINT_NEAR(where(5), kHome[5]);
  EXPECT_POINT_NEAR(at("bowlBack"), kBowlHome);
  EXPECT_POINT_NEAR(at("bowlFront"), kBowlHome);
  EXPECT_POINT_NEAR(at("plate"), kPlateHome);
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_EQ(item(5)->tag(), -1);
  EXPECT_FLOAT_EQ(item(6)->scaleX(), 0);
  EXPECT_EQ(logCount("Tooldne6"), 0);
  pourNow(5);
  EXPECT_EQ(logCount("Tooldne6"), 1);
}

TEST_F(SamosaV2Test, ALiftedFingerStopsThePromptEvenWhenNothingIsHeld) {
  ready();
  const unsigned prompt = SFX;
  ASSERT_TRUE(audio().isPlaying(prompt));
  tap({500, 600});
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_TRUE(listening());
}

// [SECTION] The pan's square --------------------------------------------------------------------

TEST_F(SamosaV2Test, AnIngredientPoursTheMomentItTouchesTheSquareOverThePan) {
  // The potato is 130 x 90 and rides 110 above the finger: x +-65, y 65..155 above the finger.
  // The ginger paste is 130 x 60 and rides 150 above: y 120..180. The square is x 257..307,
  // y 274..324.
  struct Case {
    int step;
    Vec2 finger;
    bool pours;
  };
  const Case cases[] = {
      {0, {191.5f, 189}, false}, {0, {192.5f, 189}, true},  {0, {372.5f, 189}, false},
      {0, {371.5f, 189}, true},  {0, {282, 118.5f}, false}, {0, {282, 119.5f}, true},
      {0, {282, 259.5f}, false}, {0, {282, 258.5f}, true},  {5, {282, 93.5f}, false},
      {5, {282, 94.5f}, true},   {5, {282, 204.5f}, false}, {5, {282, 203.5f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.step << " at " << c.finger.x << "," << c.finger.y);
    ready();
    advanceTo(c.step);
    touchDown(kHome[c.step]);
    touchMove(c.finger);
    EXPECT_EQ(item(c.step)->tag() == 1, c.pours);
    EXPECT_EQ(listening(), !c.pours);
    touchUp(c.finger);
  }
}

// [SECTION] Pouring -----------------------------------------------------------------------------

TEST_F(SamosaV2Test, EveryIngredientTipsPoursAndSettlesOnTime) {
  ready();
  for (int s = 0; s < 9; ++s) {
    SCOPED_TRACE(s);
    const unsigned prompt = SFX;
    touchDown(kHome[s]);
    newEffects();
    touchMove(overPan(s));
    EXPECT_EQ(logCount("Tooldne" + std::to_string(s + 1)), 1);
    // Held over the rim with its container; the pour sound does not cut the prompt.
    const bool plate = holderOf(s) == Holder::kPlate;
    EXPECT_POINT_NEAR(at(plate ? "plate" : "bowlBack"), Vec2(348, 470));
    if (!plate) EXPECT_POINT_NEAR(at("bowlFront"), Vec2(348, 470));
    EXPECT_POINT_NEAR(where(s), plate ? Vec2(348, 470) : s == 5 ? Vec2(328, 480) : Vec2(325, 490));
    EXPECT_EQ(newEffects(), std::vector<std::string>{"Flouer.mp3"});
    EXPECT_TRUE(audio().isPlaying(prompt));
    EXPECT_FALSE(listening());
    touchUp(overPan(s));

    frames(29);
    EXPECT_FALSE(system(kFalls[s])->isActive());
    frames(1);
    // 0.5 s: tipped over; its own bits fall and it empties out.
    EXPECT_FLOAT_EQ(item(s)->rotation(), -45);
    EXPECT_FLOAT_EQ(sprite(plate ? "plate" : "bowlBack")->rotation(), -45);
    if (!plate) {
      EXPECT_FLOAT_EQ(sprite("bowlFront")->rotation(), -45);
    }
    EXPECT_FLOAT_EQ(sprite(plate ? "bowlBack" : "plate")->rotation(), 0);
    EXPECT_TRUE(system(kFalls[s])->isActive());
    frames(30);
    EXPECT_FLOAT_EQ(item(s)->scaleX(), 0);
    // The onion and the ginger paste show in the pan as they fall; the rest when they settle.
    EXPECT_FLOAT_EQ(heap(s)->scaleX(), s == 3 || s == 5 ? 1 : 0);
    frames(29);
    EXPECT_FALSE(played(newEffects(), "Sparkle_"));
    frames(1);
    // 1.5 s: upright, no praise here; sparkles over the pan, the container on its way home.
    EXPECT_FLOAT_EQ(item(s)->rotation(), 0);
    EXPECT_FLOAT_EQ(sprite(plate ? "plate" : "bowlBack")->rotation(), 0);
    const auto settled = newEffects();
    EXPECT_FALSE(played(settled, "Appreciation"));
    EXPECT_TRUE(played(settled, "Sparkle_"));
    for (const char* f : kStoppedOnSettle) EXPECT_FALSE(system(f)->isActive()) << f;
    ASSERT_NE(find("ToolCompleteParticle"), nullptr);
    EXPECT_POINT_NEAR(at("ToolCompleteParticle"), Vec2(292, 251));
    frames(12);
    EXPECT_POINT_NEAR(at("plate"), kPlateHome);
    EXPECT_POINT_NEAR(at("bowlBack"), kBowlHome);
    EXPECT_POINT_NEAR(at("bowlFront"), kBowlHome);
    EXPECT_FLOAT_EQ(heap(s)->scaleX(), 1);
    for (int later = s + 1; later < 9; ++later)
      EXPECT_FLOAT_EQ(heap(later)->scaleX(), 0) << "heap " << later;
    frames(5);
    EXPECT_TRUE(newEffects().empty());
    // 1.8 s: the next one is offered (the 0.3 s float timer may take one frame more).
    frames(2);
    EXPECT_EQ(newEffects(), std::vector<std::string>{kPrompts[s + 1]});
    frames(10);
    EXPECT_FALSE(listening());
    frames(1);
    EXPECT_TRUE(listening());
  }
  // The onion stream too has stopped with its settle.
  EXPECT_FALSE(system("onion")->isActive());
}

TEST_F(SamosaV2Test, EveryStreamStopsWithItsPourAndWhatIsInTheAirFallsOut) {
  // From the settle on (1.5 s after the drop) no stream emits a particle: the live ones only
  // ever get fewer, and are gone before the stirring. The onion once rained on the filling until
  // the scene ended.
  ready();
  for (int s = 0; s < 9; ++s) {
    SCOPED_TRACE(s);
    pourNow(s);
    frames(90);  // the settle
    eng::ParticleSystem* stream = system(kFalls[s]);
    ASSERT_FALSE(stream->isActive());
    int alive = stream->particleCount();
    for (int f = 0; f < 36; ++f) {
      frames(1);
      EXPECT_LE(stream->particleCount(), alive)
          << "a particle came out after the pour, frame " << f;
      alive = stream->particleCount();
    }
    seconds(3);
    EXPECT_EQ(stream->particleCount(), 0);
  }
}

TEST_F(SamosaV2Test, AnItemThatPouredCannotPourAgain) {
  ready();
  pourStep(0);
  // The used potato, brought back to size at home in place of the peas, can be taken again but
  // does not pour a second time.
  item(0)->setPosition(kHome[0]);
  item(0)->setScale(1);
  item(1)->setScale(0);
  touchDown(kHome[0]);
  touchMove(overPan(0));
  EXPECT_POINT_NEAR(where(0), Vec2(282, 299));
  EXPECT_EQ(logCount("Tooldne2"), 0);
  EXPECT_TRUE(listening());
  touchUp(overPan(0));
}

// [SECTION] Stirring ----------------------------------------------------------------------------

TEST_F(SamosaV2Test, TheSpoonStirsOnlyWhenItCoversTheMiddleOfThePan) {
  // The spoon is 120 x 210 and sits right under the finger; it must cover (293, 258).
  struct Case {
    Vec2 finger;
    bool stirs;
  };
  const Case cases[] = {
      {{232.5f, 258}, false}, {{233.5f, 258}, true}, {{353.5f, 258}, false}, {{352.5f, 258}, true},
      {{293, 152.5f}, false}, {{293, 153.5f}, true}, {{293, 363.5f}, false}, {{293, 362.5f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ready();
    advanceTo(9);
    touchDown(kHome[9]);
    touchMove(c.finger);
    EXPECT_EQ(item(9)->tag() == 1, c.stirs);
    EXPECT_EQ(listening(), !c.stirs);
    touchUp(c.finger);
  }
}

TEST_F(SamosaV2Test, TheSpoonStirsOnlyUntilTheFillingIsWhole) {
  struct Case {
    int opacity;
    bool stirs;
  };
  for (const Case c : {Case{255, false}, Case{254, true}}) {
    SCOPED_TRACE(c.opacity);
    ready();
    advanceTo(9);
    sprite("filling")->setOpacity(static_cast<uint8_t>(c.opacity));
    touchDown(kHome[9]);
    touchMove({293, 258});
    EXPECT_EQ(item(9)->tag() == 1, c.stirs);
    touchUp({293, 258});
  }
}

TEST_F(SamosaV2Test, StirringStartsWhereTheSpoonWasLetGoAndEndsWithTheSpoonPutAway) {
  ready();
  advanceTo(9);
  eng::Sprite* spoon = item(9);
  touchDown(kHome[9]);
  newEffects();
  const Vec2 finger{300, 300};
  touchMove(finger);
  // Not moved to a start point: it stirs from under the finger.
  EXPECT_POINT_NEAR(where(9), finger);
  EXPECT_EQ(spoon->localZOrder(), 2);
  EXPECT_EQ(spoon->tag(), 1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Stir.mp3"});
  const unsigned stirSound = SFX;
  EXPECT_EQ(stirSound, lastPlay("Stir.mp3"));
  EXPECT_FALSE(listening());
  touchUp(finger);

  // Round the pan, 0.2 s a leg, three times.
  const Vec2 legs[] = {{254, 330}, {364, 330}, {254, 280}, {364, 280}};
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    frames(12);
    EXPECT_POINT_NEAR(where(9), legs[k % 4]);
  }
  // 2.4 s: the heaps are fading under the filling, except the onion and the coriander.
  EXPECT_GT(sprite("filling")->opacity(), 0);
  EXPECT_LT(sprite("filling")->opacity(), 255);
  EXPECT_LT(heap(0)->opacity(), 255);
  frames(35);
  EXPECT_FALSE(played(newEffects(), "ViewDone"));
  EXPECT_TRUE(audio().isPlaying(stirSound));
  frames(1);
  // 3 s: the filling is whole; stars, the stirring sound stops, the spoon is put away.
  EXPECT_EQ(sprite("filling")->opacity(), 255);
  for (int s = 0; s < 9; ++s) {
    const bool stays = s == 3 || s == 4;
    EXPECT_EQ(heap(s)->opacity(), stays ? 255 : 0) << "heap " << s;
  }
  EXPECT_EQ(newEffects().front(), "ViewDone.mp3");
  EXPECT_NE(find("PhaseCompleteParticle"), nullptr);
  EXPECT_FALSE(audio().isPlaying(stirSound));
  EXPECT_EQ(spoon->position(), Vec2(100000, 100000));
  EXPECT_EQ(spoon->numberOfRunningActions(), 0);
  frames(12);
  EXPECT_EQ(spoon->position(), Vec2(100000, 100000));
  // The end lets go of the spoon as a lifted finger would: touch is off half a second more.
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
}

TEST_F(SamosaV2Test, TheBackKeyWaitsWhileThePanIsStirred) {
  ready();
  advanceTo(9);
  touchDown(kHome[9]);
  touchMove({293, 258});
  touchUp({293, 258});
  frames(60);
  back();
  frames(30);
  EXPECT_EQ(sceneName(), "SamosaV2");
  EXPECT_FALSE(director.inTransition());
}

TEST_F(SamosaV2Test, TheShapingFollowsTheStirWhateverTheDish) {
  for (int level : {3, 0, 1}) {
    SCOPED_TRACE(level);
    ready(1024, 768, level);
    advanceTo(9);
    touchDown(kHome[9]);
    touchMove({293, 258});
    touchUp({293, 258});
    frames(179);
    EXPECT_EQ(sceneName(), "SamosaV2");
    frames(1);  // 3 s: the filling is whole, the burst, and a 1 s fade to the shaping
    EXPECT_NE(find("PhaseCompleteParticle"), nullptr);
    EXPECT_EQ(sceneName(), "SamosaV3");
    EXPECT_TRUE(director.inTransition());
    seconds(1);
    EXPECT_FALSE(director.inTransition());
  }
}

// [SECTION] Portrait ----------------------------------------------------------------------------

TEST_F(SamosaV2Test, InPortraitThePlateTheBowlAndEveryItemLieInsideTheDesignArea) {
  // What the window shows of the layer, squeezed along y.
  const eng::Rect area{0, -128, 768, 1280};
  auto inside = [&](const eng::Rect& r) {
    return r.minX() >= area.minX() && r.maxX() <= area.maxX() && r.minY() >= area.minY() &&
           r.maxY() <= area.maxY();
  };
  ready(768, 1024);
  // Each container at its largest lies on the counter below the pan, clear of it; the spoon
  // comes in no further than it must.
  for (const char* name : {"plate", "bowlBack", "bowlFront"}) {
    SCOPED_TRACE(name);
    eng::Sprite* c = sprite(name);
    const float s = c->scaleX();
    c->setScale(1);
    EXPECT_TRUE(inside(c->boundingBox()));
    EXPECT_LT(c->boundingBox().maxY(), sprite("pan")->boundingBox().minY());
    c->setScale(s);
  }
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const float s = item(i)->scaleX();
    item(i)->setScale(1);
    EXPECT_TRUE(inside(item(i)->boundingBox()));
    if (i == 9) {
      EXPECT_FLOAT_EQ(item(i)->boundingBox().maxX(), 768);
    }
    item(i)->setScale(s);
  }
  EXPECT_TRUE(inside(sprite("pan")->boundingBox()));
  EXPECT_TRUE(inside({257, 274, 50, 50}));
  // Containers go home to their portrait places.
  pourStep(0);
  EXPECT_POINT_NEAR(at("plate"), kPortraitPlate);
  for (int s = 1; s < 5; ++s) {
    touchDown(kHome[s] + kPortraitShift[s]);
    touchMove(overPan(s));
    touchUp(overPan(s));
    seconds(2.1);
  }
  touchDown(kHome[5] + kPortraitShift[5]);
  touchMove({500, 420});
  touchUp({500, 420});
  frames(12);
  EXPECT_POINT_NEAR(where(5), kHome[5] + kPortraitShift[5]);
  EXPECT_POINT_NEAR(at("bowlBack"), kPortraitBowl);
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(SamosaV2Test, TheBotPoursEverythingAndStirsInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    open(w, h);
    Autoplay bot("samosa");
    int frame = 0;
    for (; frame < 60 * 60 && sceneName() == "SamosaV2"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_EQ(sceneName(), "SamosaV3") << "after " << frame << " frames";
    for (int s = 0; s < 10; ++s) EXPECT_EQ(item(s)->tag(), 1) << s;
    EXPECT_EQ(sprite("filling")->opacity(), 255);
    // Nine pours of about 2 s and the 3 s stir after the 2 s start.
    EXPECT_LT(frame, 60 * 35);
  }
}

}  // namespace
}  // namespace game::testing
