// The stove: the props and their flags, the gas knob, picking up by the plate, the drop squares
// for the ingredient and the spoon, the stirring and serving timetable, the one-time chickpea
// prompt, the successor by dish, the camera's picture, and the bot playing it through.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "engine/particle_system.h"
#include "engine/render_queue.h"
#include "engine/texture.h"
#include "steps/BhelV2.h"
#include "support/game_fixture.h"
#include "support/picture_probe.h"

namespace game::testing {
namespace {

const eng::Vec2 kKnob{255, 130};
const eng::Vec2 kRest{692, 239};
// In portrait the plate and the spoon rest on the counter under the stove's right-hand side.
const eng::Vec2 kPortraitRest{560, 20};
const eng::Vec2 kAway{1692, 239};
// Fingers that put the ingredient (ridden 100 above) and the spoon right onto their squares.
const eng::Vec2 kIngredientInPan{272, 332};
const eng::Vec2 kSpoonInPan{274, 436};

class BhelV2Test : public GameTest {
 protected:
  void open(int level = 1, int w = 1024, int h = 768) {
    rest = w > h ? kRest : kPortraitRest;
    openScreen(BhelV2::createScene, w, h, level);
  }
  // Open, past the start delay, with the gas prompt heard.
  void openListening(int level = 1, int w = 1024, int h = 768) {
    open(level, w, h);
    seconds(2);
    newEffects();
  }
  // Knob turned, pan and plate in place.
  void openWithGasOn(int level = 1, int w = 1024, int h = 768) {
    openListening(level, w, h);
    tap(kKnob);
    seconds(1);
    newEffects();
  }
  // The ingredient on offer goes into the pan: down on the plate, one move onto the square.
  void dropIngredient() {
    touchDown(rest);
    touchMove(kIngredientInPan);
    touchUp(kIngredientInPan);
  }
  void dropSpoon() {
    touchDown(rest);
    touchMove(kSpoonInPan);
    touchUp(kSpoonInPan);
  }
  // One ingredient from the plate to the pan, stirred, served and the next one in place.
  void cookOne() {
    dropIngredient();
    seconds(2);
    dropSpoon();
    seconds(8.4);
  }

  eng::Sprite* item(int i) { return sprite("item" + std::to_string(i)); }
  eng::Vec2 rest = kRest;  // where the plate and the spoon rest in the window opened
  bool listening() {
    auto* scene = screenAs<BhelV2>();
    return scene && scene->touchListener() && scene->touchListener()->isEnabled();
  }
  eng::Vec2 at(const char* name) { return layerPosition(find(name)); }
  int countEffect(const std::string& file) {
    const auto all = audio().effectsPlayed();
    return static_cast<int>(std::count(all.begin(), all.end(), file));
  }
  bool logged(const std::string& line) {
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
  }
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(BhelV2Test, PropsStartInTheirPlacesWithTheirFlagsInBothOrientations) {
  const std::vector<PropAt> props = {
      {"stove", "BV2_stove.png", {261, 195}, 1, 1, 255},
      {"gasOn", "BV2_stove.png", {100000, 100000}, 1, 1, 0},
      {"knobOff", "BV2_Switches1.png", {255, 130}, 1, 1, 255},
      {"panBack", "BV3_Pan1.png", {-797, 301}, 1, 1, 255},
      {"water1", "BV2_Water1.png", {-745, 334}, 3, 1, 255},
      {"knobOn", "BV2_Switches2.png", {255, 130}, 1, 1, 0},
      {"panFront", "BV3_Pan2.png", {-742, 287}, 3, 1, 255},
      {"water2", "BV2_Water2.png", {-740, 364}, 3, 1, 255},
  };
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(w > h ? "landscape" : "portrait");
    open(1, w, h);
    expectProps(props);
    // The plate, what lies on it and the spoon wait 1000 right of their rest, which a portrait
    // window has on the counter under the stove.
    const eng::Vec2 away = rest + eng::Vec2{1000, 0};
    expectProps({
        {"plate", "BV1_plate.png", away, 2, 1, 255},
        {"item1", "BV2_PanelItem1.png", away, 2, 0.8f, 255},
        {"item2", "BV2_PanelItem2.png", away, 2, 0, 255},
        {"spoon", "BV2_Spoon.png", away, 2, 1, 255},
    });
    EXPECT_EQ(find("knobOff")->tag(), 1);
    for (const char* untagged : {"knobOn", "item1", "item2", "spoon", "plate"}) {
      EXPECT_EQ(find(untagged)->tag(), -1) << untagged;
    }

    auto* bubbles = dynamic_cast<eng::ParticleSystem*>(find("bubbles"));
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->file(), "FryPanBubble.plist");
    EXPECT_POINT_NEAR(bubbles->position(), eng::Vec2(259, 347));
    EXPECT_EQ(bubbles->localZOrder(), 3);
    EXPECT_FLOAT_EQ(bubbles->scale(), 0.2f);
    EXPECT_FALSE(bubbles->isActive());

    eng::Sprite* scoop = sprite("scoop");
    ASSERT_NE(scoop, nullptr);
    EXPECT_EQ(scoop->parent(), find("spoon"));
    EXPECT_EQ(scoop->picture(), "BV2_PanelItem1.png");
    EXPECT_POINT_NEAR(scoop->position(), eng::Vec2(44, 50));
    EXPECT_EQ(scoop->localZOrder(), 2);
    EXPECT_EQ(scoop->opacity(), 0);

    // Nothing of the stove hides the settings row, which the frame placed by orientation.
    EXPECT_POINT_NEAR(at("camera"), w > h ? eng::Vec2(-70, 608) : eng::Vec2(60, 864));
    EXPECT_EQ(find("next")->scale(), 0);
  }
}

TEST_F(BhelV2Test, ThePanFrontIsDrawnOverBothWatersAndTheBubblesOverAll) {
  open();
  std::vector<std::string> depth3;
  for (const auto& child : screen()->children()) {
    if (child->localZOrder() == 3) depth3.push_back(child->name());
  }
  EXPECT_EQ(depth3, (std::vector<std::string>{"water1", "water2", "panFront", "bubbles"}));
}

TEST_F(BhelV2Test, TheFirstIngredientAndItsRestDependOnTheDish) {
  struct Case {
    int level;
    const char* picture;
    eng::Vec2 home;
  };
  for (const Case& c :
       {Case{1, "BV2_PanelItem1.png", {692, 239}}, Case{2, "DabeliV1_Potato.png", {692, 259}},
        Case{3, "BV2_PanelItem1.png", {692, 239}}, Case{4, "BV2_PanelItem1.png", {692, 239}}}) {
    SCOPED_TRACE(c.level);
    openWithGasOn(c.level);
    EXPECT_EQ(item(1)->picture(), c.picture);
    EXPECT_EQ(sprite("scoop")->picture(), c.picture);
    EXPECT_EQ(item(2)->picture(), "BV2_PanelItem2.png");
    EXPECT_POINT_NEAR(at("item1"), c.home);
    EXPECT_POINT_NEAR(at("plate"), kRest);
    // Dragged off and let go, it comes back to the same rest.
    drag(kRest, {500, 600});
    seconds(0.2);
    EXPECT_POINT_NEAR(at("item1"), c.home);
    EXPECT_POINT_NEAR(at("plate"), kRest);
  }
}

// [SECTION] Start and the gas knob --------------------------------------------------------------

TEST_F(BhelV2Test, TheGasPromptAndTouchComeTwoSecondsIn) {
  open();
  frames(119);
  tap(kKnob);  // lost: nobody is listening yet
  EXPECT_EQ(screenAs<BhelV2>()->touchListener(), nullptr);
  EXPECT_TRUE(newEffects().empty());
  frames(1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Switch On The Gas.mp3"});
  EXPECT_TRUE(listening());
  EXPECT_EQ(find("knobOff")->tag(), 1);
  EXPECT_EQ(find("gasOn")->opacity(), 0);
}

TEST_F(BhelV2Test, TheOffKnobPulsesUntilItIsTurned) {
  open();
  frames(12);
  EXPECT_FLOAT_EQ(find("knobOff")->scale(), 1.3f);
  frames(12);
  EXPECT_FLOAT_EQ(find("knobOff")->scale(), 1.0f);
  frames(6);
  EXPECT_NEAR(find("knobOff")->scale(), 1.15f, 1e-4);
}

TEST_F(BhelV2Test, TurningTheKnobLightsTheGasAndBringsInThePanAndThePotato) {
  openListening();
  tap(kKnob);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  EXPECT_EQ(find("knobOff")->tag(), 2);
  EXPECT_EQ(find("knobOff")->scale(), 0);
  EXPECT_EQ(find("knobOff")->numberOfRunningActions(), 0);
  EXPECT_EQ(find("knobOn")->opacity(), 255);
  EXPECT_EQ(find("gasOn")->opacity(), 255);
  EXPECT_FALSE(listening());

  frames(59);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_FALSE(dynamic_cast<eng::ParticleSystem*>(find("bubbles"))->isActive());
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Potato In Bowl.mp3"});
  EXPECT_TRUE(dynamic_cast<eng::ParticleSystem*>(find("bubbles"))->isActive());
  EXPECT_TRUE(listening());
  EXPECT_POINT_NEAR(at("panBack"), eng::Vec2(203, 301));
  EXPECT_POINT_NEAR(at("panFront"), eng::Vec2(258, 287));
  EXPECT_POINT_NEAR(at("water1"), eng::Vec2(255, 334));
  EXPECT_POINT_NEAR(at("water2"), eng::Vec2(260, 364));
  EXPECT_POINT_NEAR(at("plate"), kRest);
  EXPECT_POINT_NEAR(at("item1"), kRest);
  EXPECT_POINT_NEAR(at("item2"), kAway);
  EXPECT_POINT_NEAR(at("spoon"), kAway);
}

TEST_F(BhelV2Test, ASecondTapOnTheKnobDoesNothing) {
  openWithGasOn();
  tap(kKnob);
  seconds(1);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_TRUE(listening());
  EXPECT_EQ(find("knobOff")->scale(), 0);
  EXPECT_EQ(find("knobOn")->scale(), 1);
  EXPECT_EQ(find("knobOn")->opacity(), 255);
  EXPECT_EQ(find("knobOn")->tag(), -1);
  EXPECT_POINT_NEAR(at("panBack"), eng::Vec2(203, 301));
}

TEST_F(BhelV2Test, BeforeTheGasNeitherPlateNorSpoonCanBeReached) {
  openListening();
  // Where they will rest: nothing there yet.
  touchDown(kRest);
  touchMove({500, 300});
  touchUp({500, 300});
  EXPECT_TRUE(newEffects().empty());
  EXPECT_POINT_NEAR(at("plate"), kAway);
  EXPECT_POINT_NEAR(at("spoon"), kAway);
}

// Found by the monkey: the parked spoon, reached by a touch off the screen and dragged onto the
// pan before any ingredient was in it, read the ingredient before the first and ended the game.
TEST_F(BhelV2Test, ThePanStirsNothingBeforeAnIngredientIsInIt) {
  for (bool gas : {false, true}) {
    SCOPED_TRACE(gas ? "gas on" : "gas off");
    if (gas) {
      openWithGasOn();
    } else {
      openListening();
    }
    touchDown(kAway);  // where the spoon waits, off the screen
    touchMove(kSpoonInPan);
    touchUp(kSpoonInPan);
    EXPECT_NE(find("spoon")->tag(), 1) << "no stirring";
    seconds(1);
    // Let go, it rests beside the stove; dragged onto the pan again it still stirs nothing.
    touchDown(at("spoon"));
    touchMove(kSpoonInPan);
    touchUp(kSpoonInPan);
    EXPECT_NE(find("spoon")->tag(), 1);
    seconds(10);
    EXPECT_EQ(sceneName(), "BhelV2");
  }
  // The step still plays through.
  openWithGasOn();
  cookOne();
  EXPECT_EQ(item(1)->opacity(), 255);
}

// [SECTION] The ingredient ----------------------------------------------------------------------

TEST_F(BhelV2Test, ThePlateOrTheIngredientPicksItUpAndBothRideAboveTheFinger) {
  // A corner of the plate outside the ingredient's box, and the ingredient itself.
  for (eng::Vec2 down : {eng::Vec2{575, 185}, eng::Vec2{692, 239}}) {
    SCOPED_TRACE(down.x);
    openWithGasOn();
    ASSERT_FALSE(item(1)->boundingBox().containsPoint({575, 185}));
    touchDown(down);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    touchMove({500, 300});
    EXPECT_POINT_NEAR(at("plate"), eng::Vec2(500, 400));
    EXPECT_POINT_NEAR(at("item1"), eng::Vec2(500, 400));
    EXPECT_EQ(find("plate")->localZOrder(), 10);
    EXPECT_EQ(find("item1")->localZOrder(), 10);
    EXPECT_EQ(find("spoon")->position(), kAway);  // the spoon is not in the hand
    touchUp({500, 300});
  }
}

TEST_F(BhelV2Test, ReleasingTheIngredientAwayFromThePanSendsPlateAndItHomeIn02s) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    openWithGasOn(level);
    const eng::Vec2 home = level == 2 ? eng::Vec2{692, 259} : kRest;
    drag(kRest, {600, 500});
    newEffects();
    frames(11);
    EXPECT_GT(at("plate").y, kRest.y + 1);
    frames(1);
    EXPECT_POINT_NEAR(at("plate"), kRest);
    EXPECT_POINT_NEAR(at("item1"), home);
    EXPECT_EQ(find("plate")->localZOrder(), 2);
    EXPECT_EQ(find("item1")->localZOrder(), 2);
    // Nothing was counted: no pouring, no spoon, and the ingredient is still on offer.
    EXPECT_TRUE(newEffects().empty());
    EXPECT_EQ(find("item1")->tag(), -1);
    seconds(1);
    EXPECT_POINT_NEAR(at("spoon"), kAway);
    EXPECT_TRUE(listening());
    dropIngredient();
    EXPECT_EQ(find("item1")->tag(), 2);
  }
}

TEST_F(BhelV2Test, TheIngredientDropsTheMomentItsBoxTouchesThePanSquare) {
  // Square (247, 407) .. (297, 457); the ingredient is drawn 100 above the finger.
  struct Approach {
    const char* side;
    eng::Vec2 miss, hit;  // finger points, computed from the ingredient's half size below
  };
  openWithGasOn();
  const eng::Rect box = item(1)->boundingBox();
  const float hw = box.size.width / 2, hh = box.size.height / 2;
  const Approach approaches[] = {
      {"right", {297 + hw + 0.5f, 332}, {297 + hw, 332}},
      {"left", {247 - hw - 0.5f, 332}, {247 - hw, 332}},
      {"above", {272, 457 + hh - 100 + 0.5f}, {272, 457 + hh - 100}},
      {"below", {272, 407 - hh - 100 - 0.5f}, {272, 407 - hh - 100}},
  };
  for (const Approach& a : approaches) {
    SCOPED_TRACE(a.side);
    openWithGasOn();
    touchDown(kRest);
    touchMove(a.miss);
    EXPECT_EQ(item(1)->tag(), -1);
    EXPECT_TRUE(newEffects() == std::vector<std::string>{"TapItem.mp3"});
    touchMove(a.hit);  // finger still down
    EXPECT_EQ(item(1)->tag(), 2);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"Flouer.mp3"});
    touchUp(a.hit);
  }
}

TEST_F(BhelV2Test, ADropTipsTheIngredientInAndTheSpoonComesForTheStirring) {
  openWithGasOn();
  const uint32_t potatoPrompt = SFX;
  frames(1);  // a prompt is never cut in the frame it starts
  logLines.clear();
  dropIngredient();
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "Flouer.mp3"}));
  EXPECT_FALSE(audio().isPlaying(potatoPrompt));  // the pouring goes through the voice clip
  EXPECT_TRUE(logged("tooldone1"));
  EXPECT_EQ(item(1)->tag(), 2);
  EXPECT_POINT_NEAR(at("plate"), eng::Vec2(300, 507));
  EXPECT_POINT_NEAR(at("item1"), eng::Vec2(300, 507));
  EXPECT_EQ(find("plate")->localZOrder(), 2);
  EXPECT_EQ(find("item1")->localZOrder(), 2);
  EXPECT_FALSE(listening());

  frames(41);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_GT(at("spoon").x, kRest.x);
  frames(1);  // 0.7 s
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Stir It properly.mp3"});
  EXPECT_POINT_NEAR(at("spoon"), kRest);
  EXPECT_POINT_NEAR(at("plate"), kAway);
  frames(6);  // 0.8 s
  EXPECT_POINT_NEAR(at("item1"), eng::Vec2(267, 330));
  EXPECT_FLOAT_EQ(item(1)->scale(), 0.8f);
  EXPECT_EQ(sprite("scoop")->picture(), "BV2_PanelItem1.png");  // the chickpeas come later
  frames(71);
  EXPECT_FALSE(listening());
  frames(1);  // 2 s
  EXPECT_TRUE(listening());
}

// [SECTION] The spoon ---------------------------------------------------------------------------

TEST_F(BhelV2Test, TheSpoonDropsTheMomentItsBoxTouchesTheStirSquare) {
  // Square (249, 411) .. (299, 461); the spoon sits on the finger.
  struct Approach {
    const char* side;
    eng::Vec2 miss, hit;
  };
  openWithGasOn();
  const eng::Rect box = sprite("spoon")->boundingBox();
  const float hw = box.size.width / 2, hh = box.size.height / 2;
  const Approach approaches[] = {
      {"right", {299 + hw + 0.5f, 436}, {299 + hw, 436}},
      {"below", {274, 411 - hh - 0.5f}, {274, 411 - hh}},
  };
  for (const Approach& a : approaches) {
    SCOPED_TRACE(a.side);
    openWithGasOn();
    dropIngredient();
    seconds(2);
    newEffects();
    touchDown(kRest);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    touchMove(a.miss);
    EXPECT_EQ(find("spoon")->tag(), -1);
    EXPECT_EQ(find("spoon")->localZOrder(), 10);
    EXPECT_POINT_NEAR(at("spoon"), a.miss);
    touchMove(a.hit);
    EXPECT_EQ(find("spoon")->tag(), 1);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"Stir.mp3"});
    EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(271, 457));
    EXPECT_EQ(find("spoon")->localZOrder(), 2);
    touchUp(a.hit);
  }
}

TEST_F(BhelV2Test, ReleasingTheSpoonAwayFromThePanSendsItBackBesideTheStove) {
  openWithGasOn();
  dropIngredient();
  seconds(2);
  newEffects();
  drag(kRest, {500, 250});
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  EXPECT_EQ(find("spoon")->localZOrder(), 2);
  frames(12);
  EXPECT_POINT_NEAR(at("spoon"), kRest);
  EXPECT_EQ(find("spoon")->tag(), -1);
  // Touching the spoon again moves only the spoon: the plate is gone and the potato is in.
  touchDown(kRest);
  touchMove({600, 250});
  EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(600, 250));
  EXPECT_POINT_NEAR(at("plate"), kAway);
  EXPECT_POINT_NEAR(at("item1"), eng::Vec2(267, 330));
  touchUp({600, 250});
}

TEST_F(BhelV2Test, StirringAndServingKeepTheirTimetable) {
  openWithGasOn();
  dropIngredient();
  seconds(2);
  newEffects();
  dropSpoon();
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "Stir.mp3"}));
  EXPECT_FALSE(listening());

  frames(24);  // 0.4 s: the first stroke of the stir
  EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(343, 407));
  frames(72);  // 1.6 s: one round of four strokes
  EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(271, 387));
  frames(191);
  EXPECT_EQ(sprite("scoop")->opacity(), 0);
  frames(1);  // 4.8 s: three rounds; the spoon lifts the potato and the plate comes back
  EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(271, 387));
  EXPECT_EQ(sprite("scoop")->opacity(), 255);
  EXPECT_EQ(item(1)->opacity(), 0);
  EXPECT_POINT_NEAR(at("item1"), kRest);
  EXPECT_EQ(find("spoon")->localZOrder(), 3);
  EXPECT_EQ(find("plate")->localZOrder(), 2);
  frames(12);  // 5.0 s
  EXPECT_POINT_NEAR(at("plate"), kRest);
  EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(750, 379));
  frames(42);  // 5.7 s, then the scoop tips 100 down in 0.5 s
  frames(30);
  EXPECT_POINT_NEAR(sprite("scoop")->position(), eng::Vec2(44, -50));
  frames(6);  // 6.3 s
  EXPECT_POINT_NEAR(at("spoon"), kAway);
  EXPECT_TRUE(newEffects().empty());
  frames(5);
  EXPECT_EQ(find("plate")->tag(), -1);
  frames(1);  // 6.4 s: back on the plate
  EXPECT_EQ(find("plate")->tag(), 0);
  EXPECT_EQ(item(1)->opacity(), 255);
  EXPECT_EQ(sprite("scoop")->opacity(), 0);
  const auto served = newEffects();
  ASSERT_EQ(served.size(), 2u);
  EXPECT_EQ(served[0], "chickpea into Bowl.mp3");
  EXPECT_EQ(served[1].rfind("Sparkle_", 0), 0u) << served[1];
  eng::Node* sparkles = find("ToolCompleteParticle");
  ASSERT_NE(sparkles, nullptr);
  EXPECT_POINT_NEAR(sparkles->position(), kRest);
  frames(60);  // 7.4 s
  EXPECT_POINT_NEAR(at("plate"), kAway);
  EXPECT_POINT_NEAR(at("item1"), kAway);
  EXPECT_EQ(item(2)->scale(), 1);
  EXPECT_EQ(item(2)->localZOrder(), 2);
  EXPECT_EQ(find("plate")->localZOrder(), 1);
  frames(35);
  EXPECT_FALSE(listening());
  frames(1);  // 8 s
  EXPECT_TRUE(listening());
  frames(24);  // 8.4 s: the chickpeas are on offer
  EXPECT_POINT_NEAR(at("plate"), kRest);
  EXPECT_POINT_NEAR(at("item2"), kRest);
}

TEST_F(BhelV2Test, TheNextIngredientCallbackComes74sAfterTheSpoonDrop) {
  openWithGasOn();
  dropIngredient();
  seconds(2);
  dropSpoon();
  frames(443);
  EXPECT_EQ(find("spoon")->tag(), 1);
  EXPECT_EQ(item(2)->scale(), 0);
  frames(1);  // frame 444 = 7.4 s
  EXPECT_EQ(find("spoon")->tag(), -1);
  EXPECT_EQ(item(2)->scale(), 1);
  EXPECT_EQ(item(2)->numberOfRunningActions(), 1);
  // Same timing for the second ingredient, which ends the step.
  seconds(1);
  logLines.clear();
  dropIngredient();
  seconds(2);
  dropSpoon();
  frames(443);
  EXPECT_EQ(find("spoon")->tag(), 1);
  EXPECT_FALSE(logged("view done"));
  frames(1);
  EXPECT_TRUE(logged("view done"));
  EXPECT_EQ(sceneName(), "BhelV3");
}

TEST_F(BhelV2Test, ChickpeasCaughtWhileTheySlideInStayUnderTheFinger) {
  // Touch comes back at 8 s, 0.4 s before the chickpeas have slid all the way in.
  openWithGasOn();
  dropIngredient();
  seconds(2);
  dropSpoon();
  seconds(8);
  const eng::Vec2 sliding = at("plate");
  ASSERT_GT(sliding.x, kRest.x + 100);
  ASSERT_LT(sliding.x, 1100);
  touchDown(sliding);
  touchMove({600, 300});
  frames(30);  // past the end of the slide
  EXPECT_POINT_NEAR(at("plate"), eng::Vec2(600, 400));
  EXPECT_POINT_NEAR(at("item2"), eng::Vec2(600, 400));
  touchUp({600, 300});
  frames(12);
  EXPECT_POINT_NEAR(at("plate"), kRest);
  EXPECT_POINT_NEAR(at("item2"), kRest);
}

// [SECTION] The second ingredient and the end ---------------------------------------------------

TEST_F(BhelV2Test, TheSecondRoundBoilsTheChickpeasAndTheSpoonLiftsThem) {
  openWithGasOn(2);
  cookOne();
  logLines.clear();
  newEffects();
  touchDown({575, 185});  // the plate's corner picks the chickpeas now
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  touchMove(kIngredientInPan);
  touchUp(kIngredientInPan);
  EXPECT_EQ(item(2)->tag(), 2);
  EXPECT_TRUE(logged("tooldone2"));
  EXPECT_POINT_NEAR(sprite("scoop")->position(), eng::Vec2(44, 50));
  frames(6);  // the one-frame animation's 0.1 s
  EXPECT_EQ(sprite("scoop")->picture(), "BV2_PanelItem2.png");
  EXPECT_EQ(sprite("scoop")->opacity(), 0);
  seconds(2);
  dropSpoon();
  seconds(4.8);
  EXPECT_EQ(sprite("scoop")->opacity(), 255);
  EXPECT_EQ(item(2)->opacity(), 0);
  EXPECT_EQ(item(1)->opacity(), 255);  // the potato stays served, off to the right
  EXPECT_POINT_NEAR(at("item1"), kAway);
}

TEST_F(BhelV2Test, TheChickpeaPromptPlaysOnlyOnceAfterTheFirstIngredient) {
  openWithGasOn(3);  // samosa never comes here and stays on the stove, so all can be counted
  dropIngredient();
  seconds(2);
  dropSpoon();
  seconds(6.4);
  EXPECT_EQ(countEffect("chickpea into Bowl.mp3"), 1);
  seconds(2);
  cookOne();
  seconds(3);
  EXPECT_EQ(countEffect("chickpea into Bowl.mp3"), 1);
  EXPECT_EQ(countEffect("Flouer.mp3"), 2);
  EXPECT_EQ(countEffect("Stir.mp3"), 2);
  EXPECT_EQ(countEffect("Stir It properly.mp3"), 2);
  EXPECT_EQ(countEffect("ViewDone.mp3"), 1);
  EXPECT_EQ(find("plate")->tag(), 0);
}

TEST_F(BhelV2Test, WhenBothAreServedTheStepEndsAndTheDishPicksTheNextScene) {
  struct Case {
    int level;
    const char* next;  // the dishes that never come here stay on the stove
  };
  for (const Case& c :
       {Case{1, "BhelV3"}, Case{2, "DabeliV3"}, Case{3, "BhelV2"}, Case{0, "BhelV2"}}) {
    SCOPED_TRACE(c.level);
    openWithGasOn(c.level);
    cookOne();
    dropIngredient();
    seconds(2);
    dropSpoon();
    logLines.clear();
    frames(443);
    newEffects();
    frames(1);
    EXPECT_TRUE(logged("view done"));
    // The burst's sound first (a next scene may start its own prompt on the same frame).
    const auto done = newEffects();
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.front(), "ViewDone.mp3");
    EXPECT_EQ(std::count(done.begin(), done.end(), "ViewDone.mp3"), 1);
    EXPECT_EQ(sceneName(), c.next);
    if (std::string(c.next) != "BhelV2") {
      EXPECT_TRUE(director.inTransition());
      frames(59);
      EXPECT_TRUE(director.inTransition());
      frames(1);  // a 1 s fade
      EXPECT_FALSE(director.inTransition());
      EXPECT_EQ(sceneName(), c.next);
      continue;
    }
    eng::Node* burst = find("PhaseCompleteParticle");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->scaleY(), -1);
    EXPECT_EQ(find("spoon")->tag(), -1);
    seconds(3);
    EXPECT_EQ(sceneName(), "BhelV2");
    EXPECT_FALSE(director.inTransition());
  }
}

// [SECTION] Pani puri ---------------------------------------------------------------------------

TEST_F(BhelV2Test, PaniPuriSetsOutThePeeledPotatoAndRestsIt20HigherInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(w > h ? "landscape" : "portrait");
    open(2, w, h);
    const float x = rest.x, y = rest.y;  // the plate's rest in this window
    expectProps({
        {"item1", "DabeliV1_Potato.png", {x + 1000, y + 20}, 2, 0.8f, 255},
        {"item2", "BV2_PanelItem2.png", {x + 1000, y}, 2, 0, 255},
    });
    EXPECT_EQ(sprite("scoop")->picture(), "DabeliV1_Potato.png");
    EXPECT_POINT_NEAR(sprite("scoop")->position(), eng::Vec2(44, 50));
    EXPECT_EQ(sprite("scoop")->opacity(), 0);
    seconds(2);
    tap(kKnob);
    frames(30);  // the potato and the plate slide in together, by 1000 in 1 s
    EXPECT_POINT_NEAR(at("item1"), eng::Vec2(x + 500, y + 20));
    EXPECT_POINT_NEAR(at("plate"), eng::Vec2(x + 500, y));
    frames(30);
    EXPECT_POINT_NEAR(at("item1"), eng::Vec2(x, y + 20));
    EXPECT_POINT_NEAR(at("plate"), eng::Vec2(x, y));
    EXPECT_EQ(item(1)->numberOfRunningActions(), 0);
    // The potato lies on the plate, and touching either takes it.
    EXPECT_TRUE(sprite("plate")->boundingBox().containsPoint(at("item1")));
  }
}

TEST_F(BhelV2Test, PaniPurisPotatoIsBoiledStirredAndLiftedOutWithTheSpoon) {
  openWithGasOn(2);
  // Taken by the potato itself (20 above the plate's middle) and dropped into the pan.
  touchDown({692, 259});
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  touchMove(kIngredientInPan);
  EXPECT_EQ(item(1)->tag(), 2);
  touchUp(kIngredientInPan);
  frames(48);  // 0.8 s: it sinks into the water at 0.8 of its size
  EXPECT_POINT_NEAR(at("item1"), eng::Vec2(267, 330));
  EXPECT_FLOAT_EQ(item(1)->scale(), 0.8f);
  seconds(1.2);
  dropSpoon();
  seconds(4.8);  // stirred: the spoon holds the potato, the one in the pan is gone
  EXPECT_EQ(sprite("scoop")->picture(), "DabeliV1_Potato.png");
  EXPECT_EQ(sprite("scoop")->opacity(), 255);
  EXPECT_EQ(item(1)->opacity(), 0);
  EXPECT_POINT_NEAR(at("item1"), kRest);  // served at the plate's middle
  seconds(1.6);                           // 6.4 s: back on the plate, with the chickpeas asked for
  EXPECT_EQ(item(1)->opacity(), 255);
  EXPECT_EQ(sprite("scoop")->opacity(), 0);
  EXPECT_EQ(countEffect("chickpea into Bowl.mp3"), 1);
  seconds(2);  // the chickpeas are on offer, and the spoon lifts them next
  EXPECT_POINT_NEAR(at("item2"), kRest);
  EXPECT_FLOAT_EQ(item(2)->scale(), 1);
  EXPECT_POINT_NEAR(at("item1"), kAway);
}

TEST_F(BhelV2Test, PaniPuriGoesOnToThePotatoMashing) {
  openWithGasOn(2);
  cookOne();
  dropIngredient();
  seconds(2);
  dropSpoon();
  seconds(7.4);
  EXPECT_EQ(sceneName(), "DabeliV3");
  EXPECT_TRUE(director.inTransition());
  EXPECT_EQ(newEffects().back(), "ViewDone.mp3");
  // The mashing asks for the masher after its own start delay of 1 s, as the fade ends.
  frames(59);
  EXPECT_TRUE(newEffects().empty());
  frames(1);
  EXPECT_FALSE(director.inTransition());
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Mash The Potato.mp3"});
}

TEST_F(BhelV2Test, TheBotPlaysPaniPurisStoveThroughToTheMashingInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(w > h ? "landscape" : "portrait");
    open(2, w, h);
    Autoplay bot("pani");
    int frame = 0;
    for (; frame < 60 * 60 && sceneName() != "DabeliV3"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_EQ(sceneName(), "DabeliV3") << "after " << frame << " frames";
    EXPECT_LT(frame, 60 * 30);
  }
}

// [SECTION] Portrait ----------------------------------------------------------------------------

TEST_F(BhelV2Test, InPortraitThePlateTheSpoonAndWhatTheyCarryRestWholeUnderTheStove) {
  // What the window shows of the layer, squeezed along y.
  const eng::Rect area{0, -128, 768, 1280};
  auto inside = [&](const eng::Rect& r) {
    return r.minX() >= area.minX() && r.maxX() <= area.maxX() && r.minY() >= area.minY() &&
           r.maxY() <= area.maxY();
  };
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    openWithGasOn(level, 768, 1024);
    EXPECT_POINT_NEAR(at("plate"), rest);
    EXPECT_POINT_NEAR(at("item1"), rest + eng::Vec2(0, level == 2 ? 20 : 0));
    for (const char* prop : {"knobOn", "plate", "item1"}) {
      const eng::Rect box = sprite(prop)->boundingBox();
      EXPECT_TRUE(inside(box)) << prop << " spans x " << box.minX() << ".." << box.maxX();
    }
    // Below the stove, clear of it and of its knob.
    EXPECT_LT(sprite("plate")->boundingBox().maxY(), sprite("stove")->boundingBox().minY());
    // Cooked and served, it comes back to the same rest; the spoon rests there too.
    dropIngredient();
    seconds(2);
    EXPECT_POINT_NEAR(at("spoon"), rest);
    EXPECT_TRUE(inside(sprite("spoon")->boundingBox()));
    dropSpoon();
    seconds(5.0);  // stirred three rounds and lifted out over the plate: whole, held there
    EXPECT_TRUE(inside(sprite("spoon")->boundingBox()));
    EXPECT_POINT_NEAR(at("plate"), rest);
    EXPECT_POINT_NEAR(at("item1"), rest);
    seconds(3.4);  // the chickpeas are on offer on the plate
    EXPECT_POINT_NEAR(at("plate"), rest);
    EXPECT_POINT_NEAR(at("item2"), rest);
    EXPECT_TRUE(inside(sprite("item2")->boundingBox()));
  }
}

// [SECTION] The camera --------------------------------------------------------------------------

TEST_F(BhelV2Test, TheCameraSavesAnUnsqueezedPictureWithoutButtonsToTheGallery) {
  struct Case {
    int w, h;
  };
  for (const Case& c : {Case{1024, 768}, Case{768, 1024}}) {
    SCOPED_TRACE(c.w);
    openWithGasOn(1, c.w, c.h);
    PictureProbe probe;
    director.setRenderer(&probe);
    tap(at("camera"));
    director.setRenderer(nullptr);

    EXPECT_EQ(newEffects(), std::vector<std::string>{"camera.mp3"});
    EXPECT_EQ(probe.size, (c.w > c.h ? eng::Size{1024, 768} : eng::Size{768, 1024}));
    for (const char* button :
         {"setting_Menu.png", "video ads.png", "Setting_Camera.png", "setting_next.png"}) {
      EXPECT_FALSE(probe.has(button)) << button;
    }
    for (const char* prop :
         {"Bhel_bg.png", "BV2_stove.png", "BV3_Pan1.png", "BV1_plate.png", "BV2_PanelItem1.png"}) {
      EXPECT_TRUE(probe.has(prop)) << prop;
    }
    // Unsqueezed: the background keeps its own square shape.
    const auto bg = director.textures().get("Bhel_bg.png");
    EXPECT_NEAR(probe.background.width, static_cast<float>(bg->width()), 0.01f);
    EXPECT_NEAR(probe.background.height, static_cast<float>(bg->height()), 0.01f);
    EXPECT_EQ(probe.saved, std::vector<std::string>{home + "saveImage.png"});
    EXPECT_EQ(count("saveToGallary(saveImage.png)"), 1);
    activityCalls.clear();

    // The screen is as it was, squeezed and with its buttons, and the scene plays on.
    EXPECT_FLOAT_EQ(c.w > c.h ? screen()->scaleX() : screen()->scaleY(), 0.8f);
    for (const char* button : {"menu", "video", "camera", "next"}) {
      EXPECT_TRUE(find(button)->visible()) << button;
    }
    seconds(0.2);
    EXPECT_FLOAT_EQ(find("camera")->scale(), 0.9f);
    dropIngredient();
    EXPECT_EQ(item(1)->tag(), 2);
  }
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(BhelV2Test, TheBotPlaysTheStoveThroughToBhelMixingInBothOrientations) {
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{768, 1024}}) {
    SCOPED_TRACE(w > h ? "landscape" : "portrait");
    open(1, w, h);
    newEffects();
    Autoplay bot("bhel");
    int frame = 0;
    for (; frame < 60 * 60 && sceneName() != "BhelV3"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_EQ(sceneName(), "BhelV3") << "after " << frame << " frames";
    const auto heard = newEffects();
    auto times = [&](const char* file) { return std::count(heard.begin(), heard.end(), file); };
    EXPECT_EQ(times("Flouer.mp3"), 2);
    EXPECT_EQ(times("Stir.mp3"), 2);
    EXPECT_EQ(times("chickpea into Bowl.mp3"), 1);
    EXPECT_EQ(times("ViewDone.mp3"), 1);
    // Two rounds of 7.4 s stirring and serving, the gas, the slides: well under half a minute.
    EXPECT_LT(frame, 60 * 30);
  }
}

}  // namespace
}  // namespace game::testing
