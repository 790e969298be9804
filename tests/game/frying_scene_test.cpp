// What the two frying scenes share, played through each: the gas and the pan, the bottle and its
// square, the oil's timetable, the puris dropped in any order and frying to the frame, the spoon
// that comes only once all are fried and lifts the first puri it meets, the plate filling in its
// own order, the end to the frame, and the portrait window. Each scene's own set-up, prompts and
// successor are in its own file.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "common/StepScene.h"
#include "engine/particle_system.h"
#include "support/frying_fixture.h"

namespace game::testing {
namespace {

// Each test in this class runs once for each scene in the list at the end of the file. What
// differs between the scenes, such as pictures, prompts and frame counts, is read from the case,
// so a new difference belongs there and not in a test.
class FryingSceneTest : public FryingFixture, public ::testing::WithParamInterface<FryingCase> {
 protected:
  FryingSceneTest() : FryingFixture(GetParam()) {}

  // Gives null when the node is missing or is not a particle system.
  eng::ParticleSystem* particles(const char* name) {
    return dynamic_cast<eng::ParticleSystem*>(find(name));
  }
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // name begins with the word. The rest of the name is left open.
  bool isPraise(const std::string& file) { return file.rfind("Appreciation", 0) == 0; }
  // The pictures of the five pan puris now.
  std::vector<std::string> panPictures() {
    std::vector<std::string> all;
    for (int i = 0; i < 5; ++i) all.push_back(panPuri(i)->picture());
    return all;
  }
};

// [SECTION] Start, gas and oil ------------------------------------------------------------------

TEST_P(FryingSceneTest, TheGasPromptAndTouchComeOneSecondInWhileTheKnobPulses) {
  open();
  // The knob swells to 1.3 in 12 frames and shrinks back in another 12. With the 35 that follow,
  // 59 frames have passed when the early tap is made, one short of the second.
  frames(12);
  EXPECT_FLOAT_EQ(find("knobOff")->scale(), 1.3f);
  frames(12);
  EXPECT_FLOAT_EQ(find("knobOff")->scale(), 1.0f);
  frames(35);
  tap(kKnob);  // lost: nobody listens yet
  EXPECT_EQ(screenAs<StepScene>()->touchListener(), nullptr);
  EXPECT_TRUE(newEffects().empty());
  frames(1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Switch On The Gas.mp3"});
  EXPECT_TRUE(listening());
  // The tag tells the knob's state: 1 while it waits to be turned, 2 once the gas is on.
  EXPECT_EQ(find("knobOff")->tag(), 1);
  EXPECT_EQ(find("gasOn")->opacity(), 0);
}

TEST_P(FryingSceneTest, TurningTheKnobBringsThePanInAndOffersTheBottle) {
  openListening(fc.level);
  tap(kKnob);
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "Add Some Oil.mp3"}));
  EXPECT_EQ(find("knobOff")->tag(), 2);
  EXPECT_EQ(find("knobOff")->scale(), 0);
  EXPECT_EQ(find("knobOn")->opacity(), 255);
  EXPECT_EQ(find("gasOn")->opacity(), 255);
  EXPECT_FALSE(listening());
  frames(12);
  EXPECT_FLOAT_EQ(sprite("bottle")->scale(), 1);
  frames(47);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_POINT_NEAR(at("panBack"), eng::Vec2(270, 296));
  EXPECT_POINT_NEAR(at("panFront"), eng::Vec2(270, 296));
  EXPECT_POINT_NEAR(at("oil"), fc.oilAfterGas);
  EXPECT_EQ(sprite("oil")->scale(), 0);
  EXPECT_POINT_NEAR(at("bottle"), bottleHome());
  // Nothing else is on offer yet, and a second turn of the knob does nothing.
  EXPECT_EQ(sprite("plate")->scale(), 0);
  tap(kKnob);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_TRUE(listening());
}

TEST_P(FryingSceneTest, TheBottleRidesAboveTheFingerAndFliesHomeWhenLetGoAwayFromThePan) {
  openListening(fc.level);
  lightGas();
  touchDown(bottleHome());
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  touchMove({500, 500});
  EXPECT_POINT_NEAR(at("bottle"), eng::Vec2(500, 600));
  EXPECT_EQ(find("bottle")->localZOrder(), 10);
  touchUp({500, 500});
  EXPECT_FALSE(listening());  // 0.5 s
  frames(11);
  EXPECT_GT(at("bottle").y, bottleHome().y + 1);
  frames(1);
  EXPECT_POINT_NEAR(at("bottle"), bottleHome());
  EXPECT_EQ(find("bottle")->tag(), -1);
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_TRUE(newEffects().empty());
  // Still on offer.
  pourOil();
  EXPECT_EQ(find("bottle")->tag(), 1);
}

TEST_P(FryingSceneTest, TheBottlePoursTheMomentItsBoxTouchesTheOilSquare) {
  // Square (247, 407) .. (297, 457); the bottle is drawn 100 above the finger.
  openListening(fc.level);
  lightGas();
  const eng::Rect box = sprite("bottle")->boundingBox();
  const float hw = box.size.width / 2, hh = box.size.height / 2;
  struct Approach {
    const char* side;
    eng::Vec2 miss, hit;
  };
  const Approach approaches[] = {
      {"right", {297 + hw + 0.5f, 332}, {297 + hw, 332}},
      {"left", {247 - hw - 0.5f, 332}, {247 - hw, 332}},
      {"above", {272, 457 + hh - 100 + 0.5f}, {272, 457 + hh - 100}},
      {"below", {272, 407 - hh - 100 - 0.5f}, {272, 407 - hh - 100}},
  };
  for (const Approach& a : approaches) {
    SCOPED_TRACE(a.side);
    openListening(fc.level);
    lightGas();
    touchDown(bottleHome());
    touchMove(a.miss);
    EXPECT_EQ(find("bottle")->tag(), -1);
    EXPECT_TRUE(listening());
    touchMove(a.hit);
    EXPECT_EQ(find("bottle")->tag(), 1);
    EXPECT_POINT_NEAR(at("bottle"), eng::Vec2(400, 420));
    EXPECT_FALSE(listening());
    touchUp(a.hit);
  }
}

TEST_P(FryingSceneTest, TheOilPoursAndThePlateOfRawPurisComesToTheFrame) {
  openListening(fc.level);
  lightGas();
  pourOil();
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  frames(29);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_FALSE(particles("stream")->isActive());
  frames(1);  // 0.5 s: tipped over, pouring
  EXPECT_FLOAT_EQ(sprite("bottle")->rotation(), -45);
  EXPECT_EQ(newEffects(), std::vector<std::string>{fc.pourSound});
  // The id is kept here because a later sound will take over the global, and the checks below ask
  // about this very sound.
  const uint32_t pouring = SFX;
  // The stream follows the sound by one frame, so it is looked for here and not together with the
  // sound.
  frames(1);
  EXPECT_TRUE(particles("stream")->isActive());
  EXPECT_EQ(sprite("oil")->scale(), 0);
  frames(59);  // 1.5 s: the oil has risen
  EXPECT_FLOAT_EQ(sprite("oil")->scaleX(), fc.oilPoured.x);
  EXPECT_FLOAT_EQ(sprite("oil")->scaleY(), fc.oilPoured.y);
  EXPECT_POINT_NEAR(at("oil"), fc.oilAfterGas);
  // 30 + 1 + 59 + 5 = 95 frames have passed. The oil has stopped rising at 90, yet the stream and
  // its sound go on until frame 96.
  frames(5);
  EXPECT_TRUE(particles("stream")->isActive());
  EXPECT_TRUE(audio().isPlaying(pouring));
  frames(1);  // 1.6 s: upright again, sparkles, the pan bubbles
  EXPECT_FLOAT_EQ(sprite("bottle")->rotation(), 0);
  // Reading the new effects empties the list, so the result is stored before it is checked twice.
  // The size is asserted first because the next line takes element 0.
  const auto done = newEffects();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].rfind("Sparkle_", 0), 0u) << done[0];
  EXPECT_FALSE(audio().isPlaying(pouring));
  EXPECT_FALSE(particles("stream")->isActive());
  EXPECT_TRUE(particles("bubbles")->isActive());
  ASSERT_NE(find("ToolCompleteParticle"), nullptr);
  EXPECT_POINT_NEAR(find("ToolCompleteParticle")->position(), eng::Vec2(270, 296));
  frames(17);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_EQ(sprite("plate")->scale(), 0);
  frames(1);  // 1.9 s: the plate with five raw puris
  EXPECT_EQ(newEffects(), fc.puriPrompts);
  EXPECT_EQ(sprite("plate")->scale(), 1);
  EXPECT_EQ(sprite("bottle")->scale(), 0);
  frames(12);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(platePuri(i)->scale(), fc.offered);
    EXPECT_EQ(platePuri(i)->picture(), fc.raw);
    EXPECT_POINT_NEAR(at("puri" + std::to_string(i)), home(i));
  }
  // 114 frames to the plate, 12 for the puris to grow and these 53 make 179; touch returns on
  // frame 180.
  frames(53);
  EXPECT_FALSE(listening());
  frames(1);  // 3 s
  EXPECT_TRUE(listening());
}

// [SECTION] Puris into the pan ------------------------------------------------------------------

TEST_P(FryingSceneTest, PurisGoIntoThePanInAnyOrderEachToItsOwnPlace) {
  // Forwards, backwards and two mixed orders, to show that a puri's place in the pan depends on
  // which puri it is and not on when it was dropped.
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {3, 4, 0, 2, 1}};
  for (const auto& order : orders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    openWithPuris();
    std::vector<int> in;
    for (int i : order) {
      dropPuri(i);
      EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "flour pour.mp3"}));
      EXPECT_EQ(platePuri(i)->tag(), 1);
      in.push_back(i);
      // Half a second covers the 12 frames of the hop and the 12 in which the pan's own puri
      // grows, so both have finished before the check.
      seconds(0.5);
      EXPECT_POINT_NEAR(at("puri" + std::to_string(i)), kInPan[static_cast<size_t>(i)]);
      EXPECT_EQ(platePuri(i)->opacity(), 0);
      // All five are looked at after each drop, so a drop that brought up the wrong pan puri or an
      // extra one would show at once.
      for (int j = 0; j < 5; ++j) {
        const bool dropped = std::find(in.begin(), in.end(), j) != in.end();
        EXPECT_EQ(panPuri(j)->scale(), dropped ? 1 : 0) << "pan puri " << j;
      }
    }
    EXPECT_TRUE(listening());
  }
}

TEST_P(FryingSceneTest, APuriLetGoAwayFromThePanFliesBackToItsPlace) {
  openWithPuris();
  const eng::Vec2 from = pointOn(3);
  touchDown(from);
  touchMove({500, 500});
  EXPECT_POINT_NEAR(at("puri3"), eng::Vec2(500, 600));
  touchUp({500, 500});
  frames(11);
  EXPECT_GT(at("puri3").y, home(3).y + 1);
  frames(1);
  EXPECT_POINT_NEAR(at("puri3"), home(3));
  EXPECT_EQ(platePuri(3)->tag(), -1);
  EXPECT_TRUE(listening());
  // Caught again on its way home, it stays under the finger.
  touchDown(pointOn(3));
  touchMove({500, 500});
  touchUp({500, 500});
  // The flight takes 12 frames, so the puri is caught a quarter of the way through it. It is
  // touched at its current position, not at its home.
  frames(3);
  touchDown(at("puri3"));
  touchMove({450, 500});
  // Longer than the rest of the flight. If that flight were still running it would pull the puri
  // away from the finger within these frames.
  frames(20);
  EXPECT_POINT_NEAR(at("puri3"), eng::Vec2(450, 600));
  touchUp({450, 500});
  frames(12);
  EXPECT_POINT_NEAR(at("puri3"), home(3));
  dropPuri(3);
  EXPECT_EQ(platePuri(3)->tag(), 1);
}

TEST_P(FryingSceneTest, APuriDropsTheMomentItsBoxTouchesThePuriSquare) {
  // Square (266, 306) .. (316, 356); the puri rides 100 above the finger.
  struct Approach {
    const char* side;
    float dx, dy;  // direction from the square's middle
  };
  for (const Approach& a : {Approach{"right", 1, 0}, Approach{"left", -1, 0},
                            Approach{"above", 0, 1}, Approach{"below", 0, -1}}) {
    SCOPED_TRACE(a.side);
    openWithPuris();
    touchDown(pointOn(0));
    const eng::Rect box = platePuri(0)->boundingBox();
    // The distance between the two middles at which the boxes just touch: half the square, 25,
    // plus half the puri along the direction of approach. A puri 80 wide would touch at 25 + 40 =
    // 65.
    const float reach = a.dx != 0 ? 25 + box.size.width / 2 : 25 + box.size.height / 2;
    // The finger's position that puts the puri on the middle of the square: (291, 331) less the
    // 100 it rides above the finger.
    const eng::Vec2 mid{291, 231};
    touchMove({mid.x + a.dx * (reach + 0.5f), mid.y + a.dy * (reach + 0.5f)});
    EXPECT_EQ(platePuri(0)->tag(), -1);
    touchMove({mid.x + a.dx * reach, mid.y + a.dy * reach});
    EXPECT_EQ(platePuri(0)->tag(), 1);
    touchUp(mid);
  }
}

TEST_P(FryingSceneTest, EachPuriFriesThroughItsStagesToTheFrame) {
  openWithPuris();
  dropPuri(2);
  EXPECT_EQ(panPuri(2)->picture(), fc.raw);
  EXPECT_EQ(panPuri(2)->scale(), 0);
  // A puri in the pan is a sprite of its own. For the first 12 frames the plate's puri hops
  // across; then it turns invisible and the pan's puri grows from nothing over the next 12.
  frames(12);
  EXPECT_EQ(panPuri(2)->scale(), 0);
  EXPECT_EQ(platePuri(2)->opacity(), 0);  // the hop is over: the pan's own puri takes over
  frames(12);
  EXPECT_FLOAT_EQ(panPuri(2)->scale(), 1);
  int frame = 24;
  const char* before = fc.raw;
  // The table counts its frames from the drop, and 24 have already gone. Each round steps to the
  // frame before the change, sees the old picture, then steps once more and sees the new one.
  for (const auto& [when, picture] : fc.browning) {
    SCOPED_TRACE(picture);
    frames(when - 1 - frame);
    EXPECT_EQ(panPuri(2)->picture(), before);
    frames(1);
    EXPECT_EQ(panPuri(2)->picture(), picture);
    frame = when;
    before = picture;
  }
  // The last picture in the table has to be the fried one that the later steps look for. Wrapping
  // one side in a string makes this a comparison of text, not of addresses.
  EXPECT_EQ(std::string(before), fc.fried);
  seconds(1);
  EXPECT_EQ(panPuri(2)->picture(), fc.fried);
  EXPECT_EQ(panPuri(2)->numberOfRunningActions(), 0);
  // The others are still raw and not yet in the pan.
  EXPECT_EQ(panPuri(0)->picture(), fc.raw);
  EXPECT_EQ(panPuri(0)->scale(), 0);
}

// [SECTION] The spoon ---------------------------------------------------------------------------

TEST_P(FryingSceneTest, TheSpoonComesOnlyOnceEveryPuriIsFried) {
  openWithPuris();
  dropAll({0, 1, 2, 3});
  seconds(2);
  // Four in the pan: the spoon waits off-screen and its place beside the plate is empty.
  EXPECT_POINT_NEAR(at("spoon"), spoonRest() + eng::Vec2(1000, 0));
  newEffects();
  // A drag from the spoon's resting place must take nothing, because the spoon is still 1000 to
  // the right of it.
  touchDown(spoonRest());
  touchMove({300, 300});
  touchUp({300, 300});
  EXPECT_TRUE(newEffects().empty());
  EXPECT_POINT_NEAR(at("spoon"), spoonRest() + eng::Vec2(1000, 0));

  dropPuri(4);
  newEffects();
  // Until the spoon is at hand, whenever any of it is inside the window every puri in the pan
  // is fried already: nothing can be lifted half done.
  const float windowRight = landscape() ? 512 + 512 / 0.8f : 768;
  // The window's right edge is 512 + 512 / 0.8 = 1152 in landscape and 768 in portrait. While the
  // spoon's left edge lies beyond it nothing is checked; from the frame it shows, the five pan
  // puris have to be fried.
  for (int frame = 1; frame <= 120; ++frame) {
    frames(1);
    if (frame == 60) {
      EXPECT_EQ(newEffects(), fc.spoonPrompts);
      // The puris of the plate are still invisible here. They take the fried picture now, so that
      // they look right when they are shown again one by one.
      for (int i = 0; i < 5; ++i) EXPECT_EQ(platePuri(i)->picture(), fc.fried) << i;
    }
    if (sprite("spoon")->boundingBox().origin.x < windowRight) {
      EXPECT_EQ(panPictures(), std::vector<std::string>(5, fc.fried)) << "frame " << frame;
    }
  }
  EXPECT_POINT_NEAR(at("spoon"), spoonRest());
  EXPECT_EQ(sprite("scoop")->picture(), fc.fried);
}

TEST_P(FryingSceneTest, TheSpoonSitsOnTheFingerAndGoesBackWhenItMeetsNoPuri) {
  openWithSpoon();
  touchDown(spoonRest());
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  touchMove({600, 600});
  // Unlike the bottle and the puris, which ride 100 above the finger, the spoon is centred on it.
  EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(600, 600));
  EXPECT_EQ(find("spoon")->localZOrder(), 10);
  touchUp({600, 600});
  // The order falls back as soon as the finger lifts, before the spoon has flown home.
  EXPECT_EQ(find("spoon")->localZOrder(), 2);
  frames(12);
  EXPECT_POINT_NEAR(at("spoon"), spoonRest());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(panPuri(i)->opacity(), 255) << i;
  EXPECT_TRUE(newEffects().empty());
  EXPECT_TRUE(listening());
}

TEST_P(FryingSceneTest, TheFirstDragOfTheSpoonAfterTheFifthPuriMovesTheSpoon) {
  // The fifth drop's finger lifts while touch is off; that must not leave the puri in hand.
  openWithSpoon();
  touchDown(spoonRest());
  touchMove({600, 600});
  EXPECT_POINT_NEAR(at("spoon"), eng::Vec2(600, 600));
  for (int i = 0; i < 5; ++i) EXPECT_POINT_NEAR(at("puri" + std::to_string(i)), kInPan[i]);
  touchUp({600, 600});
}

TEST_P(FryingSceneTest, TheSpoonLiftsTheFirstPuriInThePanThatItsBoxMeets) {
  openWithSpoon();
  // Over puris 2 and 3 and clear of the others: 2 comes first.
  const eng::Vec2 both{350, 290};
  touchDown(spoonRest());
  touchMove(both);
  const eng::Rect spoon = sprite("spoon")->boundingBox();
  // Checks the test's own geometry first: if the spoon did not cover exactly puris 2 and 3, the
  // lift below would prove nothing about which comes first.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(spoon.intersectsRect(panPuri(i)->boundingBox()), i == 2 || i == 3) << i;
  }
  touchUp(both);
  EXPECT_EQ(panPuri(2)->opacity(), 0);
  EXPECT_EQ(panPuri(3)->opacity(), 255);
  EXPECT_EQ(sprite("scoop")->opacity(), 255);
  // The log counts the lifts from 0, so the first one reports 0 and the next reports 1.
  EXPECT_TRUE(std::find(logLines.begin(), logLines.end(), "Puri Count 0") != logLines.end());
  // A lifted puri is not lifted again: the same place now takes puri 3.
  frames(fc.liftHoldFrames);
  touchDown(spoonRest());
  touchMove(both);
  touchUp(both);
  EXPECT_EQ(panPuri(3)->opacity(), 0);
  EXPECT_TRUE(std::find(logLines.begin(), logLines.end(), "Puri Count 1") != logLines.end());
}

TEST_P(FryingSceneTest, ALiftCarriesThePuriBackAndTipsItOntoThePlateToTheFrame) {
  openWithSpoon();
  lift(3);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  EXPECT_EQ(panPuri(3)->opacity(), 0);
  EXPECT_EQ(sprite("scoop")->opacity(), 255);
  EXPECT_FALSE(listening());
  frames(fc.spoonBackFrames - 1);
  EXPECT_TRUE(newEffects().empty());
  frames(1);
  EXPECT_POINT_NEAR(at("spoon"), spoonRest());
  const auto arrived = newEffects();
  ASSERT_EQ(arrived.size(), 1u);
  // The scenes differ in what is heard when the spoon is back: one gives a word of praise, the
  // other the sound of the puri being tipped out.
  if (fc.praiseOnArrival) {
    EXPECT_TRUE(isPraise(arrived[0])) << arrived[0];
  } else {
    EXPECT_EQ(arrived[0], "flour pour.mp3");
  }
  // The scoop is moved to tip the puri out and must return to this spot within the spoon, because
  // the next lift uses the same sprite again.
  const eng::Vec2 scoopHome = sprite("scoop")->position();
  frames(29);
  EXPECT_EQ(platePuri(0)->opacity(), 0);
  frames(1);  // 0.5 s down: the scoop empties onto the plate
  EXPECT_EQ(sprite("scoop")->opacity(), 0);
  EXPECT_POINT_NEAR(sprite("scoop")->position(), scoopHome);
  // Puri 3 was lifted, yet the plate shows its puri 0: the first lift fills the first place,
  // whichever puri it took.
  EXPECT_POINT_NEAR(at("puri0"), home(0));
  EXPECT_EQ(platePuri(0)->scale(), 1);
  EXPECT_EQ(platePuri(0)->localZOrder(), 1);
  EXPECT_EQ(find("plate")->localZOrder(), 1);
  EXPECT_EQ(platePuri(0)->picture(), fc.fried);
  frames(6);
  EXPECT_EQ(platePuri(0)->opacity(), 255);
  // Frames since the spoon was let go: its way back, 30 for tipping the puri out and 6 for the
  // plate's puri to fade in. The wait below uses up what is left of the hold but one frame.
  const int sinceLift = fc.spoonBackFrames + 36;
  frames(fc.liftHoldFrames - 1 - sinceLift);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
}

TEST_P(FryingSceneTest, ThePlateFillsInItsOwnOrderWhicheverPuriIsLifted) {
  for (int w : {1024, 768}) {
    SCOPED_TRACE(w);
    openWithSpoon(fc.level, w, w == 1024 ? 768 : 1024);
    const int order[] = {3, 2, 4, 1, 0};
    for (int n = 0; n < 5; ++n) {
      SCOPED_TRACE(n);
      lift(order[n]);
      EXPECT_EQ(panPuri(order[n])->opacity(), 0);
      // Touch is off until the hold is over, so without this wait the next lift would not be
      // heard.
      frames(fc.liftHoldFrames);
      for (int i = 0; i < 5; ++i) {
        // After lift n the places 0 to n are filled and the others are still empty: after the
        // third lift, with n = 2, places 0, 1 and 2 show a puri.
        EXPECT_EQ(platePuri(i)->opacity(), i <= n ? 255 : 0) << "plate puri " << i;
      }
      EXPECT_POINT_NEAR(at("puri" + std::to_string(n)), home(n));
    }
  }
}

// [SECTION] The end -----------------------------------------------------------------------------

TEST_P(FryingSceneTest, TheStepEndsWhenTheFifthPuriLandsOnThePlate) {
  openWithSpoon(fc.level);
  for (int k : {3, 2, 4, 1}) {
    lift(k);
    frames(fc.liftHoldFrames);
  }
  newEffects();
  lift(0);
  // The same moment as in the test of a single lift: the spoon's way back plus 30 frames for the
  // puri to reach the plate.
  const int landing = fc.spoonBackFrames + 30;
  frames(landing - 1);
  // Takes out the sounds of the lift and of the spoon's arrival, so that the first sound in the
  // next list belongs to the landing itself.
  newEffects();
  EXPECT_EQ(find("PhaseCompleteParticle"), nullptr);
  frames(1);
  const auto done = newEffects();
  ASSERT_FALSE(done.empty());
  EXPECT_EQ(done.front(), "ViewDone.mp3");
  eng::Node* burst = find("PhaseCompleteParticle");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->scaleY(), -1);
  EXPECT_EQ(platePuri(4)->localZOrder(), 1);
  frames(60);
  EXPECT_POINT_NEAR(at("spoon"), spoonRest() + eng::Vec2(1000, 0));
}

TEST_P(FryingSceneTest, AnyTouchThatEndsSilencesThePrompt) {
  openListening(fc.level);
  lightGas();
  // The prompt's id has to be read before the tap, while the global still refers to it.
  const uint32_t prompt = SFX;
  ASSERT_TRUE(audio().isPlaying(prompt));  // "Add Some Oil.mp3"
  tap({500, 600});
  EXPECT_FALSE(audio().isPlaying(prompt));
}

// [SECTION] Portrait ----------------------------------------------------------------------------

TEST_P(FryingSceneTest, InPortraitEverythingTheChildTouchesLiesInsideTheWindow) {
  // What the window shows of the layer, squeezed along y.
  const eng::Rect window{0, -128, 768, 1280};
  auto inside = [&](const char* name) {
    const eng::Rect b = sprite(name)->boundingBox();
    EXPECT_GE(b.origin.x, window.origin.x - 1e-3f) << name;
    EXPECT_GE(b.origin.y, window.origin.y - 1e-3f) << name;
    EXPECT_LE(b.origin.x + b.size.width, window.maxX() + 1e-3f) << name;
    EXPECT_LE(b.origin.y + b.size.height, window.maxY() + 1e-3f) << name;
  };
  openListening(fc.level, 768, 1024);
  inside("knobOff");
  lightGas();
  inside("bottle");
  pourOil();
  seconds(3);
  for (int i = 0; i < 5; ++i) {
    inside(("puri" + std::to_string(i)).c_str());
    EXPECT_FLOAT_EQ(platePuri(i)->scale(), fc.offered);
  }
  dropAll();
  seconds(1.5);
  inside("spoon");
  for (int i = 0; i < 5; ++i) inside(("panPuri" + std::to_string(i)).c_str());
  // The plate and its puris stand under the stove (landscape keeps the places it always had:
  // each scene's own test checks them).
  EXPECT_POINT_NEAR(at("plate"), eng::Vec2(742, 253) + panelShift());
}

TEST_P(FryingSceneTest, InPortraitThePlateItsPurisAndTheBottleWaitUnderTheStoveClearOfIt) {
  openWithPuris(fc.level, 768, 1024);
  const eng::Rect stove = sprite("stove")->boundingBox();
  for (int i = 0; i < 5; ++i) {
    const eng::Rect b = platePuri(i)->boundingBox();
    EXPECT_LT(b.maxY(), stove.minY()) << i;
    EXPECT_GE(b.minY(), -128) << i;
  }
  EXPECT_LT(sprite("plate")->boundingBox().maxY(), stove.minY());
  // The spoon waits right of the pan, clear of the stove.
  EXPECT_GT(spoonRest().x - sprite("spoon")->contentSize().width / 2, stove.maxX());
}

// Adding a frying scene means adding its case to this list; the tests above then run for it too.
INSTANTIATE_TEST_SUITE_P(Frying, FryingSceneTest,
                         ::testing::Values(paniPuriFrying(), sevPuriFrying()),
                         [](const ::testing::TestParamInfo<FryingCase>& info) {
                           // The scene's name becomes part of the test's name, so it has to be
                           // unique in the list and made of letters, digits and underscores.
                           return info.param.scene;
                         });

}  // namespace
}  // namespace game::testing
