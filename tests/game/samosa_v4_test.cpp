// Frying the samosa: the props and their flags in both orientations, the gas knob, picking the
// samosa up by its plate, the drop squares of the samosa and the spoon, the fried picture on
// landing, the spoon stirring from where it was let go, the serving timetable to the frame, the
// hold-offs, the prompts, the meal that follows, and the bot playing it through.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "engine/particle_system.h"
#include "engine/radial_progress.h"
#include "steps/SamosaV4.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using Effects = std::vector<std::string>;

const eng::Vec2 kKnob{255, 130};
const eng::Vec2 kInPan{267, 264};
// Fingers that put the samosa (ridden 100 above) and the spoon right onto their squares.
const eng::Vec2 kSamosaInPan{272, 332};
const eng::Vec2 kSpoonInPan{274, 436};

struct Orientation {
  const char* name;
  int w, h;
  // Where the plate rests, and the spoon: beside the stove, in portrait on the counter under it.
  eng::Vec2 rest;
};
const Orientation kLandscape{"landscape", 1024, 768, {692, 239}};
const Orientation kPortrait{"portrait", 768, 1024, {560, 20}};

class SamosaV4Test : public GameTest {
 protected:
  void open(const Orientation& o = kLandscape, int level = 3) {
    openScreen(SamosaV4::createScene, o.w, o.h, level);
    rest = o.rest;
  }
  // Open, past the start delay, with the gas prompt heard.
  void openListening(const Orientation& o = kLandscape, int level = 3) {
    open(o, level);
    seconds(1);
    newEffects();
  }
  // Knob turned, pan and plate in place.
  void openWithGasOn(const Orientation& o = kLandscape, int level = 3) {
    openListening(o, level);
    tap(kKnob);
    seconds(1);
    newEffects();
  }
  // The samosa goes into the pan: down on the plate, one move onto the square.
  void dropSamosa() {
    touchDown(plateRest());
    touchMove(kSamosaInPan);
    touchUp(kSamosaInPan);
  }
  void dropSpoon(eng::Vec2 finger = kSpoonInPan) {
    touchDown(spoonRest());
    touchMove(finger);
    touchUp(finger);
  }
  // Samosa in, spoon come and listening again.
  void openWithSamosaFrying(const Orientation& o = kLandscape, int level = 3) {
    openWithGasOn(o, level);
    dropSamosa();
    seconds(2);
    newEffects();
  }

  eng::Vec2 plateRest() const { return rest; }
  eng::Vec2 plateAway() const { return rest + eng::Vec2{1000, 0}; }
  eng::Vec2 spoonRest() const { return rest; }
  eng::Vec2 spoonAway() const { return rest + eng::Vec2{1000, 0}; }
  eng::Sprite* samosa() const { return sprite("samosa"); }
  eng::Sprite* scoop() const { return sprite("scoop"); }
  bool listening() {
    auto* scene = screenAs<SamosaV4>();
    return scene && scene->touchListener() && scene->touchListener()->isEnabled();
  }
  eng::Vec2 at(const char* name) { return layerPosition(find(name)); }
  bool logged(const std::string& line) {
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
  }

  eng::Vec2 rest = kLandscape.rest;
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(SamosaV4Test, PropsStartInTheirPlacesWithTheirFlagsInBothOrientations) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(o.name);
    open(o);
    const eng::Vec2 away = o.rest + eng::Vec2{1000, 0};
    expectProps({
        {"stove", "BV2_stove.png", {261, 195}, 1, 1, 255},
        {"gasOn", "BV2_stove.png", {100000, 100000}, 1, 1, 0},
        {"knobOff", "BV2_Switches1.png", {255, 130}, 1, 1, 255},
        {"panBack", "PP3_Pan1.png", {-730, 296}, 1, 1, 255},
        {"oil", "CV3_Oil.png", {-728, 296}, 3, 1, 255},
        {"knobOn", "BV2_Switches2.png", {255, 130}, 1, 1, 0},
        {"panFront", "PP3_Pan2.png", {-730, 296}, 3, 1, 255},
        {"plate", "BV1_plate.png", away, 2, 1, 255},
        {"samosa", "SV4_Samosa1.png", away + eng::Vec2{0, 20}, 2, 1, 255},
        {"spoon", "BV2_Spoon.png", away, 2, 1, 255},
        {"scoop", "SV4_Samosa2.png", {44, 50}, 2, 1, 0},
    });
    EXPECT_EQ(scoop()->parent(), find("spoon"));
    EXPECT_EQ(find("knobOff")->tag(), 1);
    for (const char* untagged : {"knobOn", "samosa", "spoon", "plate"}) {
      EXPECT_EQ(find(untagged)->tag(), -1) << untagged;
    }
    // The pan front is drawn over the oil and whatever fries in it; the bubbles over all.
    std::vector<std::string> depth3;
    for (const auto& child : screen()->children()) {
      if (child->localZOrder() == 3) depth3.push_back(child->name());
    }
    EXPECT_EQ(depth3, (std::vector<std::string>{"oil", "panFront", "bubbles"}));

    auto* bubbles = dynamic_cast<eng::ParticleSystem*>(find("bubbles"));
    ASSERT_NE(bubbles, nullptr);
    EXPECT_EQ(bubbles->file(), "FryPanBubble.plist");
    EXPECT_POINT_NEAR(bubbles->position(), eng::Vec2(258, 289));
    EXPECT_FLOAT_EQ(bubbles->scale(), 0.2f);
    EXPECT_FALSE(bubbles->isActive());
    EXPECT_EQ(find("next")->scale(), 0);
    EXPECT_EQ(find("water1"), nullptr);
  }
}

TEST_F(SamosaV4Test, TheOffKnobPulsesUntilItIsTurned) {
  open();
  frames(12);
  EXPECT_FLOAT_EQ(find("knobOff")->scale(), 1.3f);
  frames(12);
  EXPECT_FLOAT_EQ(find("knobOff")->scale(), 1.0f);
  frames(6);
  EXPECT_NEAR(find("knobOff")->scale(), 1.15f, 1e-4);
}

TEST_F(SamosaV4Test, TheVoicePromptsByIndexAndNothingOutsideTheTable) {
  open();
  struct Case {
    int index;
    Effects heard;
  };
  for (const Case& c : {Case{0, {"Switch On The Gas.mp3"}}, Case{1, {"Fry The Samosa.mp3"}},
                        Case{2, {"Stir It properly.mp3"}}, Case{3, {"chickpea into Bowl.mp3"}},
                        Case{-1, {}}, Case{4, {}}}) {
    SCOPED_TRACE(c.index);
    screenAs<SamosaV4>()->SoundPlay(c.index);
    EXPECT_EQ(newEffects(), c.heard);
  }
}

TEST_F(SamosaV4Test, TheCameraGivesOnlyItsShutterFeedback) {
  openWithGasOn();
  tap(at("camera"));
  EXPECT_EQ(newEffects(), Effects{"camera.mp3"});
  seconds(0.2);
  EXPECT_FLOAT_EQ(find("camera")->scale(), 0.9f);
  EXPECT_EQ(count("saveToGallary(saveImage.png)"), 0);
}

// [SECTION] Start and the gas knob --------------------------------------------------------------

TEST_F(SamosaV4Test, TheGasPromptAndTouchComeOneSecondIn) {
  open();
  frames(59);
  tap(kKnob);  // lost: nobody is listening yet
  EXPECT_EQ(screenAs<SamosaV4>()->touchListener(), nullptr);
  EXPECT_TRUE(newEffects().empty());
  frames(1);
  EXPECT_EQ(newEffects(), Effects{"Switch On The Gas.mp3"});
  EXPECT_TRUE(listening());
  EXPECT_EQ(find("knobOff")->tag(), 1);
  EXPECT_EQ(find("gasOn")->opacity(), 0);
}

TEST_F(SamosaV4Test, TurningTheKnobBringsInTheOilPanAndTheSamosaInOneSecond) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(o.name);
    openListening(o);
    tap(kKnob);
    EXPECT_EQ(newEffects(), Effects{"TapItem.mp3"});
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
    EXPECT_EQ(newEffects(), Effects{"Fry The Samosa.mp3"});
    EXPECT_TRUE(dynamic_cast<eng::ParticleSystem*>(find("bubbles"))->isActive());
    EXPECT_TRUE(listening());
    EXPECT_POINT_NEAR(at("panBack"), eng::Vec2(270, 296));
    EXPECT_POINT_NEAR(at("panFront"), eng::Vec2(270, 296));
    EXPECT_POINT_NEAR(at("oil"), eng::Vec2(272, 296));
    EXPECT_POINT_NEAR(at("plate"), plateRest());
    EXPECT_POINT_NEAR(at("samosa"), o.rest + eng::Vec2(0, 20));
    EXPECT_POINT_NEAR(at("spoon"), spoonAway());
  }
}

TEST_F(SamosaV4Test, ASecondTapOnTheKnobDoesNothing) {
  openWithGasOn();
  tap(kKnob);
  seconds(1);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_TRUE(listening());
  EXPECT_EQ(find("knobOff")->scale(), 0);
  EXPECT_EQ(find("knobOn")->scale(), 1);
  EXPECT_EQ(find("knobOn")->tag(), -1);
  EXPECT_POINT_NEAR(at("panBack"), eng::Vec2(270, 296));
}

TEST_F(SamosaV4Test, BeforeTheGasNeitherPlateNorSpoonCanBeReached) {
  openListening();
  touchDown(plateRest());
  touchMove({500, 300});
  touchUp({500, 300});
  EXPECT_TRUE(newEffects().empty());
  EXPECT_POINT_NEAR(at("plate"), plateAway());
  EXPECT_POINT_NEAR(at("spoon"), spoonAway());
}

// [SECTION] The samosa --------------------------------------------------------------------------

TEST_F(SamosaV4Test, ThePlateOrTheSamosaPicksItUpAndBothRideAboveTheFinger) {
  // A corner of the plate outside the samosa's box, and the samosa itself.
  for (eng::Vec2 down : {eng::Vec2{575, 185}, eng::Vec2{692, 259}}) {
    SCOPED_TRACE(down.x);
    openWithGasOn();
    ASSERT_FALSE(samosa()->boundingBox().containsPoint({575, 185}));
    touchDown(down);
    EXPECT_EQ(newEffects(), Effects{"TapItem.mp3"});
    touchMove({500, 300});
    EXPECT_POINT_NEAR(at("plate"), eng::Vec2(500, 400));
    EXPECT_POINT_NEAR(at("samosa"), eng::Vec2(500, 400));
    EXPECT_EQ(find("plate")->localZOrder(), 10);
    EXPECT_EQ(find("samosa")->localZOrder(), 10);
    EXPECT_POINT_NEAR(at("spoon"), spoonAway());
    touchUp({500, 300});
  }
}

TEST_F(SamosaV4Test, ReleasingTheSamosaAwayFromThePanSendsBothToThePlatesCentreIn02s) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(o.name);
    openWithGasOn(o);
    drag(plateRest(), {600, 500});
    newEffects();
    frames(11);
    EXPECT_GT(at("plate").y, plateRest().y + 1);
    frames(1);
    // The samosa came in 20 high on its plate; it flies back to the plate's own centre.
    EXPECT_POINT_NEAR(at("plate"), plateRest());
    EXPECT_POINT_NEAR(at("samosa"), plateRest());
    EXPECT_EQ(find("plate")->localZOrder(), 2);
    EXPECT_EQ(find("samosa")->localZOrder(), 2);
    // Nothing was counted: no pouring, no spoon, and the samosa is still on offer.
    EXPECT_TRUE(newEffects().empty());
    EXPECT_EQ(samosa()->tag(), -1);
    EXPECT_EQ(samosa()->picture(), "SV4_Samosa1.png");
    seconds(1);
    EXPECT_POINT_NEAR(at("spoon"), spoonAway());
    EXPECT_TRUE(listening());
    dropSamosa();
    EXPECT_EQ(samosa()->tag(), 2);
  }
}

TEST_F(SamosaV4Test, TheSamosaDropsTheMomentItsBoxTouchesThePanSquare) {
  // Square (247, 407) .. (297, 457); the samosa is drawn 100 above the finger.
  struct Approach {
    const char* side;
    eng::Vec2 miss, hit;
  };
  openWithGasOn();
  const eng::Rect box = samosa()->boundingBox();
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
    touchDown(plateRest());
    touchMove(a.miss);
    EXPECT_EQ(samosa()->tag(), -1);
    EXPECT_EQ(newEffects(), Effects{"TapItem.mp3"});
    touchMove(a.hit);  // finger still down
    EXPECT_EQ(samosa()->tag(), 2);
    EXPECT_EQ(newEffects(), Effects{"Flouer.mp3"});
    touchUp(a.hit);
  }
}

TEST_F(SamosaV4Test, ADropTipsTheSamosaInAndTheSpoonComesForTheStirring) {
  openWithGasOn();
  const uint32_t fryPrompt = SFX;
  frames(1);  // a prompt is never cut in the frame it starts
  logLines.clear();
  dropSamosa();
  EXPECT_EQ(newEffects(), (Effects{"TapItem.mp3", "Flouer.mp3"}));
  EXPECT_FALSE(audio().isPlaying(fryPrompt));  // the pouring goes through the voice clip
  EXPECT_TRUE(logged("tooldone1"));
  EXPECT_EQ(samosa()->tag(), 2);
  EXPECT_POINT_NEAR(at("plate"), eng::Vec2(300, 507));
  EXPECT_POINT_NEAR(at("samosa"), eng::Vec2(300, 507));
  EXPECT_EQ(find("plate")->localZOrder(), 2);
  EXPECT_EQ(find("samosa")->localZOrder(), 2);
  EXPECT_POINT_NEAR(scoop()->position(), eng::Vec2(44, 50));
  EXPECT_FALSE(listening());

  // Held up over the pan, the plate tips towards it as the samosa goes in.
  frames(30);
  EXPECT_FLOAT_EQ(find("plate")->rotation(), -30);
  EXPECT_POINT_NEAR(at("plate"), eng::Vec2(300, 507));
  frames(11);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_GT(at("spoon").x, spoonRest().x);
  frames(1);  // 0.7 s
  EXPECT_EQ(newEffects(), Effects{"Stir It properly.mp3"});
  EXPECT_POINT_NEAR(at("spoon"), spoonRest());
  EXPECT_POINT_NEAR(at("plate"), plateAway());
  EXPECT_FLOAT_EQ(find("plate")->rotation(), 0);  // level again, out of sight
  frames(77);
  EXPECT_FALSE(listening());
  frames(1);  // 2 s
  EXPECT_TRUE(listening());
}

TEST_F(SamosaV4Test, TheSamosaTurnsFriedTheMomentItLandsInTheOil) {
  openWithGasOn();
  dropSamosa();
  frames(47);
  EXPECT_EQ(samosa()->picture(), "SV4_Samosa1.png");
  EXPECT_GT(samosa()->scale(), 0.8f);
  frames(1);  // 0.8 s: landed
  EXPECT_POINT_NEAR(at("samosa"), kInPan);
  EXPECT_FLOAT_EQ(samosa()->scale(), 0.8f);
  EXPECT_EQ(samosa()->picture(), "SV4_Samosa2.png");
  EXPECT_EQ(samosa()->numberOfRunningActions(), 0);
  // Fried before any stirring: the spoon is still waiting beside the stove.
  EXPECT_EQ(find("spoon")->tag(), -1);
  EXPECT_EQ(scoop()->opacity(), 0);
  EXPECT_EQ(scoop()->picture(), "SV4_Samosa2.png");
}

// [SECTION] The spoon ---------------------------------------------------------------------------

TEST_F(SamosaV4Test, TheSpoonDropsTheMomentItsBoxTouchesTheStirSquareAndStaysThere) {
  // Square (249, 411) .. (299, 461); the spoon sits on the finger.
  struct Approach {
    const char* side;
    eng::Vec2 miss, hit;
  };
  openWithSamosaFrying();
  const eng::Rect box = sprite("spoon")->boundingBox();
  const float hw = box.size.width / 2, hh = box.size.height / 2;
  const Approach approaches[] = {
      {"right", {299 + hw + 0.5f, 436}, {299 + hw, 436}},
      {"below", {274, 411 - hh - 0.5f}, {274, 411 - hh}},
      {"left", {249 - hw - 0.5f, 436}, {249 - hw, 436}},
  };
  for (const Approach& a : approaches) {
    SCOPED_TRACE(a.side);
    openWithSamosaFrying();
    touchDown(spoonRest());
    EXPECT_EQ(newEffects(), Effects{"TapItem.mp3"});
    touchMove(a.miss);
    EXPECT_EQ(find("spoon")->tag(), -1);
    EXPECT_EQ(find("spoon")->localZOrder(), 10);
    EXPECT_POINT_NEAR(at("spoon"), a.miss);
    touchMove(a.hit);
    EXPECT_EQ(find("spoon")->tag(), 1);
    EXPECT_EQ(newEffects(), Effects{"Stir.mp3"});
    // Not moved to a start point: the stirring sets off from the finger.
    EXPECT_POINT_NEAR(at("spoon"), a.hit);
    EXPECT_EQ(find("spoon")->localZOrder(), 2);
    EXPECT_FALSE(listening());
    touchUp(a.hit);
  }
}

TEST_F(SamosaV4Test, TheStirringSpoonStaysInsideThePan) {
  // Through every frame of the three rounds, wherever it was let go, the spoon's box ends above
  // the bottom of the kadhai's front wall (which is drawn over it): its bowl is in the oil, never
  // poking out under the pan.
  for (eng::Vec2 release : {kSpoonInPan, eng::Vec2{230, 320}, eng::Vec2{330, 310}}) {
    SCOPED_TRACE(release.x);
    openWithSamosaFrying();
    const eng::Rect pan = sprite("panFront")->boundingBox();
    dropSpoon(release);
    ASSERT_EQ(find("spoon")->tag(), 1);
    EXPECT_GT(sprite("panFront")->localZOrder(), sprite("spoon")->localZOrder());
    frames(24);                       // the first stroke brings it from the finger into the pan
    for (int f = 24; f < 288; ++f) {  // 4.8 s: three rounds of four strokes
      frames(1);
      const eng::Rect spoon = sprite("spoon")->boundingBox();
      ASSERT_GE(spoon.minY(), pan.minY()) << "frame " << f;
      ASSERT_GE(spoon.minX(), pan.minX()) << "frame " << f;
    }
  }
}

TEST_F(SamosaV4Test, TheSpoonStirsFromWhereverItWasLetGo) {
  const eng::Vec2 firstStroke{301, 340};
  for (eng::Vec2 release : {kSpoonInPan, eng::Vec2{230, 320}, eng::Vec2{330, 310}}) {
    SCOPED_TRACE(release.x);
    openWithSamosaFrying();
    dropSpoon(release);
    ASSERT_EQ(find("spoon")->tag(), 1);
    frames(12);  // half of the first 0.4 s stroke
    EXPECT_POINT_NEAR(at("spoon"), (release + firstStroke) * 0.5f);
    frames(12);
    EXPECT_POINT_NEAR(at("spoon"), firstStroke);
  }
}

TEST_F(SamosaV4Test, ReleasingTheSpoonAwayFromThePanSendsItBackBesideTheStove) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(o.name);
    openWithSamosaFrying(o);
    drag(spoonRest(), {500, 250});
    EXPECT_EQ(newEffects(), Effects{"TapItem.mp3"});
    EXPECT_EQ(find("spoon")->localZOrder(), 2);
    frames(11);
    EXPECT_LT(at("spoon").x, spoonRest().x);
    frames(1);
    EXPECT_POINT_NEAR(at("spoon"), spoonRest());
    EXPECT_EQ(find("spoon")->tag(), -1);
    EXPECT_TRUE(newEffects().empty());
    // Touching the spoon again moves only the spoon: the plate is gone, the samosa is frying.
    touchDown(spoonRest());
    touchMove({600, 250});
    EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(600, 250));
    EXPECT_POINT_NEAR(at("plate"), plateAway());
    EXPECT_POINT_NEAR(at("samosa"), kInPan);
    touchUp({600, 250});
  }
}

// [SECTION] Stirring, serving and the meal ------------------------------------------------------

TEST_F(SamosaV4Test, StirringAndServingKeepTheirTimetableToTheFrame) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(o.name);
    openWithSamosaFrying(o);
    dropSpoon();
    EXPECT_EQ(newEffects(), (Effects{"TapItem.mp3", "Stir.mp3"}));
    EXPECT_FALSE(listening());

    frames(24);  // 0.4 s: the first stroke
    EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(301, 340));
    frames(72);  // 1.6 s: one round of four strokes
    EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(373, 320));
    frames(191);
    EXPECT_EQ(scoop()->opacity(), 0);
    EXPECT_EQ(samosa()->opacity(), 255);
    frames(1);  // 4.8 s: three rounds; the spoon lifts the samosa and the plate comes back
    EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(373, 320));
    EXPECT_EQ(scoop()->opacity(), 255);
    EXPECT_EQ(samosa()->opacity(), 0);
    EXPECT_POINT_NEAR(at("samosa"), plateRest());
    EXPECT_EQ(samosa()->picture(), "SV4_Samosa2.png");
    EXPECT_EQ(find("spoon")->localZOrder(), 3);
    EXPECT_EQ(find("plate")->localZOrder(), 2);
    frames(12);  // 5.0 s
    EXPECT_POINT_NEAR(at("plate"), plateRest());
    // Lifted out to stand over the plate.
    EXPECT_POINT_NEAR(at("spoon"), spoonRest() + eng::Vec2(58, 140));
    frames(42);  // 5.7 s, then the scoop tips 100 down in 0.5 s
    frames(30);
    EXPECT_POINT_NEAR(scoop()->position(), eng::Vec2(44, -50));
    frames(6);  // 6.3 s
    EXPECT_POINT_NEAR(at("spoon"), spoonAway());
    EXPECT_TRUE(newEffects().empty());
    frames(5);
    EXPECT_LT(samosa()->opacity(), 255);
    EXPECT_EQ(find("ToolCompleteParticle"), nullptr);
    frames(1);  // 6.4 s: back on the plate, with sparkles and no prompt
    EXPECT_EQ(samosa()->opacity(), 255);
    EXPECT_EQ(scoop()->opacity(), 0);
    const Effects served = newEffects();
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].rfind("Sparkle_", 0), 0u) << served[0];
    eng::Node* sparkles = find("ToolCompleteParticle");
    ASSERT_NE(sparkles, nullptr);
    EXPECT_POINT_NEAR(sparkles->position(), plateRest());
    EXPECT_EQ(find("plate")->tag(), -1);
    frames(59);
    EXPECT_EQ(sceneName(), "SamosaV4");
    EXPECT_EQ(find("spoon")->tag(), 1);
    EXPECT_FALSE(listening());  // touch stays off through the whole serving
    EXPECT_TRUE(newEffects().empty());
    frames(1);  // 7.4 s: plate and samosa are off to the right, and the meal fades in
    EXPECT_EQ(sceneName(), "EatingView");
    EXPECT_TRUE(director.inTransition());
  }
}

TEST_F(SamosaV4Test, TheLastCallbackBurstsOnTheFadingSceneAndOpensTheMeal) {
  openWithSamosaFrying();
  dropSpoon();
  frames(443);
  const eng::RefPtr<eng::Scene> frying(director.runningScene());
  eng::Node* spoon = find("spoon");
  eng::Node* plate = find("plate");
  logLines.clear();
  newEffects();
  frames(1);
  EXPECT_TRUE(logged("view done"));
  EXPECT_EQ(newEffects(), Effects{"ViewDone.mp3"});
  EXPECT_EQ(spoon->tag(), -1);
  EXPECT_POINT_NEAR(plate->position(), plateAway());
  eng::Node* burst = frying->findByName("PhaseCompleteParticle");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->scaleY(), -1);
  EXPECT_POINT_NEAR(burst->position(), eng::Vec2(512, 888));
  EXPECT_EQ(sceneName(), "EatingView");
  EXPECT_EQ(find("PhaseCompleteParticle"), nullptr);  // not on the meal
  seconds(1);
  EXPECT_FALSE(director.inTransition());
  EXPECT_EQ(sceneName(), "EatingView");
}

TEST_F(SamosaV4Test, TheMealFollowsWhateverTheDishAndServesTheSamosaOnItsPlace) {
  // The frying always leads to the meal; the meal shows the food of the dish chosen (none for a
  // value that names no dish, and the scene still runs).
  struct Case {
    Orientation o;
    int level;
    const char* food;  // null: no food
    eng::Vec2 at;
    float scale;
  };
  const Case cases[] = {
      {kLandscape, 3, "E_Samosa.png", {492, 208}, 1.6f},
      {kPortrait, 3, "E_Samosa.png", {364, 173}, 1.6f},
      {kLandscape, 1, "Bhel_plate.png", {512, 208}, 1.0f},
      {kLandscape, 0, nullptr, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o.name) + " dish " + std::to_string(c.level));
    openWithSamosaFrying(c.o, c.level);
    dropSpoon();
    seconds(7.4);
    ASSERT_EQ(sceneName(), "EatingView");
    EXPECT_EQ(whichLevel, c.level);
    auto* food = dynamic_cast<eng::RadialProgress*>(find("food"));
    if (!c.food) {
      EXPECT_EQ(food, nullptr);
    } else {
      ASSERT_NE(food, nullptr);
      EXPECT_EQ(food->picture(), c.food);
      EXPECT_POINT_NEAR(at("food"), c.at);
      EXPECT_FLOAT_EQ(food->scaleX(), c.scale);
      EXPECT_FLOAT_EQ(food->scaleY(), c.scale);
      EXPECT_EQ(food->percentage(), 100);
    }
    // The meal's own start: its prompt 2 s after it came in.
    newEffects();
    seconds(2);
    EXPECT_EQ(newEffects(), Effects{"Tap On the Delicious Food For to eat.mp3"});
    EXPECT_EQ(sceneName(), "EatingView");
  }
}

// [SECTION] Portrait ----------------------------------------------------------------------------

TEST_F(SamosaV4Test, EveryPropTheChildTouchesLiesInsideTheDesignAreaWhenOnOffer) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(o.name);
    // What the window shows of the layer, squeezed along its longer axis.
    const float more = 128;
    const eng::Rect area = o.w > o.h ? eng::Rect{-more, 0, 1024 + 2 * more, 768}
                                     : eng::Rect{0, -more, 768, 1024 + 2 * more};
    auto inside = [&](const char* name) {
      SCOPED_TRACE(name);
      const eng::Rect box = find(name)->boundingBox();
      EXPECT_GE(box.minX(), area.minX());
      EXPECT_LE(box.maxX(), area.maxX());
      EXPECT_GE(box.minY(), area.minY());
      EXPECT_LE(box.maxY(), area.maxY());
    };
    openListening(o);
    inside("knobOff");
    tap(kKnob);
    seconds(1);
    for (const char* name : {"plate", "samosa", "panBack", "panFront"}) inside(name);
    dropSamosa();
    seconds(2);
    inside("spoon");
    // The samosa and the spoon come back from a miss to places inside as well.
    drag(spoonRest(), {400, 700});
    seconds(0.2);
    inside("spoon");
  }
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(SamosaV4Test, TheBotFriesTheSamosaAndEatsItInBothOrientations) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(o.name);
    open(o);
    newEffects();
    Autoplay bot("samosa");
    int frame = 0;
    for (; frame < 60 * 60 && sceneName() != "EatingView"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_EQ(sceneName(), "EatingView") << "after " << frame << " frames";
    const Effects heard = newEffects();
    auto times = [&](const char* file) { return std::count(heard.begin(), heard.end(), file); };
    EXPECT_EQ(times("Fry The Samosa.mp3"), 1);
    EXPECT_EQ(times("Flouer.mp3"), 1);
    EXPECT_EQ(times("Stir.mp3"), 1);
    EXPECT_EQ(times("ViewDone.mp3"), 1);
    // The gas, the drop and 7.4 s of stirring and serving: well under twenty seconds.
    EXPECT_LT(frame, 60 * 20);
    EXPECT_TRUE(bot.endedAt().empty()) << bot.endedAt();

    // Then it eats the samosa and presses replay.
    for (int more = 0; more < 60 * 60 && !bot.finished(); ++more) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    EXPECT_TRUE(bot.finished());
    EXPECT_EQ(bot.scenesSeen(), (std::vector<std::string>{"SamosaV4", "EatingView", "EatingView"}));
  }
}

}  // namespace
}  // namespace game::testing
