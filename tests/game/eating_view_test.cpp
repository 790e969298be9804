// The eating view: the food of each dish on the thali, nine bites to an empty plate, the star
// burst and the pulsing replay button that serves the same dish again; and the bot that eats.
#include <cmath>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "eating/EatingView.h"
#include "engine/radial_progress.h"
#include "engine/render_queue.h"
#include "engine/texture.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using Effects = std::vector<std::string>;

// Counts the node itself plus its descendants by recursion. The replay test compares the result
// with the number of live nodes, so a node that outlives its scene shows up as a difference
// between the two.
int treeSize(eng::Node* node) {
  int n = 1;
  for (const auto& child : node->children()) n += treeSize(child.get());
  return n;
}

// Indexed directly by the dish number, which runs from 1 to 4; slot 0 is a filler. The test of
// unknown dishes uses numbers such as 5 and -1, which lie outside this array, so it expects a null
// pointer there and does not look the dish up here.
const char* const kFoodOf[] = {"", "Bhel_plate.png", "Eat_PaniPuri.png", "E_Samosa.png",
                               "Eat_SevPuri.png"};
// Matched by exact text against the recorded effects, so the wording has to follow the sound
// file's name, odd grammar included.
const char* const kPrompt = "Tap On the Delicious Food For to eat.mp3";

// Opens the eating scene for a given dish and gives the tests their handles on the food, the
// replay button, the sounds and the drawn triangles. The handles look their node up by name on
// each call, so after a replay they reach the new meal and not the old one.
class EatingViewTest : public GameTest {
 protected:
  // The scene as the last step of a dish opens it, before its start delay.
  void open(int level, int w = 1024, int h = 768) {
    openScreen(EatingView::createScene, w, h, level);
  }
  // Opened and listening, its prompt heard.
  void ready(int level, int w = 1024, int h = 768) {
    open(level, w, h);
    // Two seconds is the scene's start delay. Reading the new effects afterwards drops the prompt
    // from the list, so a test's next check holds just the sounds it caused itself.
    seconds(2);
    newEffects();
  }
  // Gives null when there is no food, as for an unknown dish, or when the node is not a radial
  // progress. Tests that could meet this assert on it before they use it.
  eng::RadialProgress* food() const { return dynamic_cast<eng::RadialProgress*>(find("food")); }
  eng::Node* replay() const { return find("replay"); }
  eng::Vec2 at(const char* name) const { return layerPosition(find(name)); }
  void bite() { tap(at("food")); }
  // Nine taps with no frame between them: eight bites take 10 percent each, and the ninth clears
  // the 20 that remain. No time has to pass for a bite to count.
  void eatAll() {
    for (int i = 0; i < 9; ++i) bite();
  }
  // The id of the last play of a file.
  unsigned lastPlay(const std::string& file) {
    // Walks the whole log and lets later plays overwrite earlier ones, so the last one wins. The
    // result stays 0 if the file was not played.
    unsigned id = 0;
    for (const auto& c : audio().calls)
      if (c.what == "playEffect" && c.file == file) id = c.id;
    return id;
  }
  // The food's drawn triangles, in the food's own space: their total area and extent in x.
  struct Drawn {
    // The x extent starts inside out, so the first corner replaces both limits. When nothing is
    // drawn the limits keep their huge start values and mean nothing; the command count tells that
    // case apart.
    double area = 0;
    float minX = 1e9f, maxX = -1e9f;
    int commands = 0;
  };
  // Builds the render queue from the current state without advancing time, then measures what the
  // food contributes to it.
  Drawn drawnFood() {
    eng::RenderQueue queue;
    director.buildQueue(queue);
    Drawn d;
    for (const auto& c : queue.commands) {
      // The food's commands are recognised by the name of their texture, so another node showing
      // the same picture would be counted as well.
      if (!c.texture || c.texture->name() != food()->picture()) continue;
      ++d.commands;
      // Steps through the indices three at a time; the bound leaves out an incomplete triangle at
      // the end of a command.
      for (uint32_t i = c.firstIndex; i + 3 <= c.firstIndex + c.indexCount; i += 3) {
        eng::Vec2 v[3];
        for (uint32_t k = 0; k < 3; ++k) {
          // Taking the corners back into the food's own space undoes its position and scale, so
          // the area can be compared directly with its content size.
          v[k] = food()->convertToNodeSpace(
              queue.vertices[static_cast<size_t>(queue.indices[i + k])].pos);
          d.minX = std::min(d.minX, v[k].x), d.maxX = std::max(d.maxX, v[k].x);
        }
        // Half the absolute cross product of two edges gives a triangle's area: corners (0,0),
        // (4,0) and (0,3) give |4 * 3 - 0 * 0| / 2 = 6. The absolute value makes the winding order
        // irrelevant.
        d.area += std::abs((v[1].x - v[0].x) * (v[2].y - v[0].y) -
                           (v[2].x - v[0].x) * (v[1].y - v[0].y)) /
                  2;
      }
    }
    return d;
  }
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(EatingViewTest, EveryDishIsServedOnTheThaliBetweenTheBowlsInBothOrientations) {
  struct Case {
    int w, h, level;
    eng::Vec2 food;
    float foodScale;
    eng::Vec2 leftBowl, rightBowl, plate, replay;
  };
  const Case cases[] = {
      {1024, 768, 1, {512, 208}, 1.0f, {-10, 179}, {1034, 179}, {512, 195}, {1094, 708}},
      {1024, 768, 2, {512, 208}, 1.0f, {-10, 179}, {1034, 179}, {512, 195}, {1094, 708}},
      {1024, 768, 3, {492, 208}, 1.6f, {-10, 179}, {1034, 179}, {512, 195}, {1094, 708}},
      {1024, 768, 4, {512, 208}, 1.0f, {-10, 179}, {1034, 179}, {512, 195}, {1094, 708}},
      {768, 1024, 1, {384, 173}, 1.0f, {230, 440}, {538, 440}, {384, 160}, {708, 964}},
      {768, 1024, 2, {384, 173}, 1.0f, {230, 440}, {538, 440}, {384, 160}, {708, 964}},
      {768, 1024, 3, {364, 173}, 1.6f, {230, 440}, {538, 440}, {384, 160}, {708, 964}},
      {768, 1024, 4, {384, 173}, 1.0f, {230, 440}, {538, 440}, {384, 160}, {708, 964}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("window " + std::to_string(c.w) + "x" + std::to_string(c.h) + ", dish " +
                 std::to_string(c.level));
    open(c.level, c.w, c.h);
    ASSERT_NE(food(), nullptr);
    EXPECT_EQ(food()->picture(), kFoodOf[c.level]);
    EXPECT_EQ(food()->percentage(), 100);
    EXPECT_POINT_NEAR(at("food"), c.food);
    EXPECT_FLOAT_EQ(food()->scaleX(), c.foodScale);
    EXPECT_FLOAT_EQ(food()->scaleY(), c.foodScale);
    EXPECT_EQ(food()->localZOrder(), 4);

    EXPECT_EQ(sprite("leftBowl")->picture(), "Eat_Bowl1.png");
    EXPECT_POINT_NEAR(at("leftBowl"), c.leftBowl);
    EXPECT_EQ(sprite("rightBowl")->picture(), "Eat_Bowl2.png");
    EXPECT_POINT_NEAR(at("rightBowl"), c.rightBowl);
    EXPECT_EQ(sprite("plate")->picture(), "Eat_plate.png");
    EXPECT_POINT_NEAR(at("plate"), c.plate);
    EXPECT_FLOAT_EQ(find("plate")->scaleX(), 1.3f);
    EXPECT_FLOAT_EQ(find("plate")->scaleY(), 1.3f);
    for (const char* name : {"leftBowl", "rightBowl", "plate"})
      EXPECT_EQ(find(name)->localZOrder(), 0) << name;

    // The food sits wholly on the plate.
    const eng::Rect plate = find("plate")->boundingBox(), dish = food()->boundingBox();
    EXPECT_TRUE(plate.containsPoint({dish.minX(), dish.minY()}) &&
                plate.containsPoint({dish.maxX(), dish.maxY()}));

    EXPECT_EQ(sprite("replay")->picture(), "setting_Replay.png");
    EXPECT_POINT_NEAR(at("replay"), c.replay);
    EXPECT_EQ(replay()->scale(), 0);
    EXPECT_EQ(find("next"), nullptr);
  }
}

TEST_F(EatingViewTest, ThePromptPlaysWhenTouchIsRegisteredAfterTwoSeconds) {
  open(1);
  // At 60 frames a second the delay is 120 frames. This stops one short of it, so the tap below
  // falls in the last frame without a listener, and one more frame brings the prompt.
  frames(119);
  EXPECT_TRUE(newEffects().empty());
  bite();  // lost: nobody listens yet
  EXPECT_EQ(food()->percentage(), 100);
  frames(1);
  EXPECT_EQ(newEffects(), Effects{kPrompt});
  bite();
  EXPECT_EQ(food()->percentage(), 90);
}

// [SECTION] Bites -------------------------------------------------------------------------------

TEST_F(EatingViewTest, NineBitesEmptyThePlateOfEveryDishAndTheEighthLeavesTwentyPercent) {
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE("dish " + std::to_string(level));
    ready(level);
    for (int i = 1; i <= 8; ++i) {
      bite();
      EXPECT_EQ(newEffects(), Effects{"eating.mp3"}) << "bite " << i;
      // Ten percent goes with each of the first eight bites: bite 3 leaves 70, bite 8 leaves 20.
      // The ninth then goes from 20 straight to 0, which is why nine taps are enough and not ten.
      EXPECT_FLOAT_EQ(food()->percentage(), 100 - 10.0f * i) << "bite " << i;
      frames(6);
    }
    EXPECT_FLOAT_EQ(food()->percentage(), 20);
    EXPECT_EQ(replay()->scale(), 0);
    EXPECT_EQ(replay()->numberOfRunningActions(), 0);
    EXPECT_EQ(find("PhaseCompleteParticle"), nullptr);

    bite();
    // Order matters here: the last bite still makes its own sound, and the closing sound follows
    // it within the same touch.
    EXPECT_EQ(newEffects(), (Effects{"eating.mp3", "ViewDone.mp3"}));
    EXPECT_EQ(food()->percentage(), 0);
    ASSERT_NE(find("PhaseCompleteParticle"), nullptr);
    EXPECT_FLOAT_EQ(find("PhaseCompleteParticle")->scaleY(), -1);  // raining down from the top
    EXPECT_EQ(replay()->numberOfRunningActions(), 1);
  }
}

TEST_F(EatingViewTest, EachBiteCutsOffThePromptOrThePreviousBite) {
  ready(2);
  const unsigned prompt = lastPlay(kPrompt);
  frames(1);
  ASSERT_TRUE(audio().isPlaying(prompt));
  bite();
  const unsigned first = lastPlay("eating.mp3");
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_TRUE(audio().isPlaying(first));
  EXPECT_EQ(SFX, first);
  frames(1);
  bite();
  EXPECT_FALSE(audio().isPlaying(first));
  EXPECT_TRUE(audio().isPlaying(SFX));
}

TEST_F(EatingViewTest, ABiteInTheFrameThePromptStartsLeavesThePromptPlaying) {
  // The touch is heard from the frame the prompt starts: a child already tapping bites at once,
  // and still hears what to do (the crunch plays beside it).
  open(1);
  seconds(2);
  const unsigned prompt = lastPlay(kPrompt);
  ASSERT_NE(prompt, 0u);
  bite();
  EXPECT_EQ(food()->percentage(), 90);
  EXPECT_TRUE(audio().isPlaying(prompt));
  EXPECT_TRUE(audio().isPlaying(lastPlay("eating.mp3")));
  seconds(0.5);
  bite();  // the next bite cuts the first bite's crunch, not the prompt
  EXPECT_TRUE(audio().isPlaying(prompt));
}

TEST_F(EatingViewTest, OnlyTouchesThatBeginOnTheFoodBite) {
  // Dish 3 is the one drawn at 1.6, so a hit area that ignored the scale would fail at the corner
  // tested below.
  ready(3);
  const eng::Rect box = food()->boundingBox();
  // Just outside each edge of the enlarged samosa, still on the plate or the table.
  const eng::Vec2 outside[] = {{box.origin.x - 2, box.origin.y + box.size.height / 2},
                               {box.origin.x + box.size.width + 2, box.origin.y + 10},
                               {box.origin.x + 10, box.origin.y - 2},
                               {box.origin.x + 10, box.origin.y + box.size.height + 2}};
  for (const eng::Vec2& p : outside) tap(p);
  tap(at("leftBowl"));
  EXPECT_EQ(food()->percentage(), 100);
  EXPECT_TRUE(newEffects().empty());

  tap({box.origin.x + 2, box.origin.y + 2});  // the corner still counts
  EXPECT_EQ(food()->percentage(), 90);

  // A drag that starts on the food takes one bite; moving and lifting do nothing more.
  drag(at("food"), {at("food").x + 40, at("food").y - 30});
  // From 90 to 80: the bite is taken when the finger comes down, so a whole drag costs the same as
  // a tap.
  EXPECT_EQ(food()->percentage(), 80);
  // A drag that ends on the food takes none.
  drag({100, 600}, at("food"));
  EXPECT_EQ(food()->percentage(), 80);
}

TEST_F(EatingViewTest, TheFoodIsDrawnAsAClockwiseSweepFromTwelveOClock) {
  ready(1);
  const eng::Size size = food()->contentSize();
  const double whole = static_cast<double>(size.width) * size.height;
  Drawn full = drawnFood();
  // The tolerance is one part in ten thousand of the picture's area, room for rounding as the
  // corners go to the screen and back.
  EXPECT_NEAR(full.area, whole, whole * 1e-4);
  for (int i = 0; i < 5; ++i) bite();
  ASSERT_EQ(food()->percentage(), 50);
  // Half a turn clockwise from twelve o'clock is the right half of the picture.
  Drawn half = drawnFood();
  EXPECT_NEAR(half.area, whole / 2, whole * 1e-4);
  // The area alone would also fit the left half or the lower half. The x range from the middle to
  // the right edge settles which half is left, and with it the start and direction of the sweep.
  EXPECT_NEAR(half.minX, size.width / 2, 0.01);
  EXPECT_NEAR(half.maxX, size.width, 0.01);
  for (int i = 0; i < 4; ++i) bite();
  EXPECT_EQ(drawnFood().commands, 0);  // nothing left on the plate
}

// [SECTION] The empty plate and the replay button -----------------------------------------------

TEST_F(EatingViewTest, ATapOnTheEmptyPlateDoesNothingAndPlaysNothing) {
  ready(4);
  eatAll();
  newEffects();
  const eng::Node* burst = find("PhaseCompleteParticle");
  for (int i = 0; i < 3; ++i) {
    bite();
    tap(at("plate"));
    frames(10);
  }
  EXPECT_TRUE(newEffects().empty());
  EXPECT_EQ(food()->percentage(), 0);
  EXPECT_EQ(find("PhaseCompleteParticle"), burst);  // no second burst
  // Another start of the pulse would show as a second running action on the button.
  EXPECT_EQ(replay()->numberOfRunningActions(), 1);
}

TEST_F(EatingViewTest, TheReplayButtonCannotBeHitBeforeTheMealIsOver) {
  ready(1);
  // Covers the untouched plate and the state after each of the first eight bites, the last being
  // the one with 20 percent left.
  for (int bites = 0; bites <= 8; ++bites) {
    if (bites > 0) bite();
    newEffects();
    tap(at("replay"));
    // Longer than the 0.4 s an accepted press takes to change the scene, so a press that got
    // through would be seen in the checks.
    seconds(0.5);
    EXPECT_TRUE(newEffects().empty()) << "after " << bites << " bites";
    EXPECT_EQ(count("ShowFullScreenAd"), 0) << "after " << bites << " bites";
    EXPECT_EQ(replay()->scale(), 0);
  }
  EXPECT_FALSE(director.inTransition());
}

TEST_F(EatingViewTest, TheReplayButtonGrowsThenPulsesForever) {
  ready(1);
  eatAll();
  // Growing takes 12 frames, so after 6 the scale is half way at 0.5. From then on one beat is 12
  // frames down to 0.9 and 12 back up to 1.
  frames(6);
  EXPECT_NEAR(replay()->scale(), 0.5f, 1e-4);  // from 0 it first grows to full size
  frames(6);
  EXPECT_NEAR(replay()->scale(), 1.0f, 1e-4);
  frames(12);
  EXPECT_NEAR(replay()->scale(), 0.9f, 1e-4);
  frames(12);
  EXPECT_NEAR(replay()->scale(), 1.0f, 1e-4);
  // One beat is 24 frames or 0.4 s, so 20 s are 50 whole beats and the scale is back at 1. The
  // checks from here on use a wider tolerance because rounding adds up over 1200 frames.
  seconds(20);  // 50 more beats
  EXPECT_NEAR(replay()->scale(), 1.0f, 1e-3);
  frames(12);
  EXPECT_NEAR(replay()->scale(), 0.9f, 1e-3);
  EXPECT_EQ(replay()->numberOfRunningActions(), 1);
  // The meal never moves on by itself.
  EXPECT_EQ(sceneName(), "EatingView");
  EXPECT_FALSE(director.inTransition());
}

TEST_F(EatingViewTest, ReplayServesTheSameDishAgainAfterItsPulse) {
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE("dish " + std::to_string(level));
    ready(level);
    eatAll();
    frames(12);  // full size
    newEffects();
    // The counter runs on across the four dishes, so the test compares it with its value before
    // the press.
    const int adsBefore = count("ShowFullScreenAd");
    eng::Node* meal = screen();

    tap(at("replay"));
    EXPECT_EQ(newEffects(), Effects{"TapButton.mp3"});
    EXPECT_EQ(count("ShowFullScreenAd"), adsBefore + 1);
    frames(12);
    EXPECT_NEAR(replay()->scale(), 0.9f, 1e-4);
    // 12 + 11 = 23 frames after the press the old meal is still on screen; the 24th ends the pulse
    // and changes the scene.
    frames(11);
    EXPECT_EQ(screen(), meal);
    EXPECT_FALSE(director.inTransition());
    frames(1);  // 0.4 s: the fresh meal fades in
    ASSERT_NE(screen(), meal);
    EXPECT_TRUE(director.inTransition());
    EXPECT_EQ(sceneName(), "EatingView");
    EXPECT_EQ(whichLevel, level);
    ASSERT_NE(food(), nullptr);
    EXPECT_EQ(food()->picture(), kFoodOf[level]);
    EXPECT_EQ(food()->percentage(), 100);
    EXPECT_EQ(replay()->scale(), 0);
    seconds(1);
    EXPECT_FALSE(director.inTransition());
    // The eaten meal is gone with all its props, its burst and its button.
    EXPECT_EQ(eng::Node::liveCount(), treeSize(director.runningScene()));
    seconds(1);  // the new meal listens 2 s after it came in
    EXPECT_EQ(newEffects(), Effects{kPrompt});
    bite();
    EXPECT_EQ(food()->percentage(), 90);
  }
}

TEST_F(EatingViewTest, ASecondTapOnReplayServesNoSecondMeal) {
  ready(1);
  eatAll();
  frames(12);
  int entered = 0;
  // Set once the first meal is already open, so it counts just the scenes that come in afterwards.
  director.onSceneEntered = [&](eng::Scene*) { ++entered; };
  tap(at("replay"));
  // The three taps fall 0, 6 and 18 frames after the first, all within the 24 frames before the
  // scene changes, when the button is still there to be hit.
  frames(6);
  tap(at("replay"));
  frames(12);
  tap(at("replay"));
  seconds(2);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(count("ShowFullScreenAd"), 1);
  EXPECT_EQ(sceneName(), "EatingView");
  EXPECT_EQ(food()->percentage(), 100);
}

// [SECTION] A dish that is not on the menu ------------------------------------------------------

TEST_F(EatingViewTest, AnUnknownDishGetsAnEmptyPlateAndTheSceneKeepsRunning) {
  // The numbers on either side of the menu, 0 and 5, then a negative one and one far beyond it.
  for (int level : {0, 5, -1, 100}) {
    SCOPED_TRACE("whichLevel " + std::to_string(level));
    EXPECT_EQ(EatingView::foodPicture(level), nullptr);
    ready(level);
    EXPECT_EQ(find("food"), nullptr);
    ASSERT_NE(find("plate"), nullptr);
    EXPECT_NE(find("leftBowl"), nullptr);
    EXPECT_NE(find("rightBowl"), nullptr);
    // More taps than the nine that finish a meal, so a bite counter running without food would
    // give itself away by a sound or by the button.
    for (int i = 0; i < 12; ++i) tap(at("plate"));
    tap(at("replay"));
    seconds(3);
    EXPECT_TRUE(newEffects().empty());
    EXPECT_EQ(replay()->scale(), 0);
    EXPECT_EQ(sceneName(), "EatingView");
    // The frame still answers: the menu leads back to the dishes.
    tap(at("menu"));
    seconds(0.5);
    EXPECT_EQ(sceneName(), "LevelScreen");
  }
  for (int level = 1; level <= 4; ++level)
    EXPECT_EQ(EatingView::foodPicture(level), std::string(kFoodOf[level]));
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(EatingViewTest, TheBotEatsEveryDishAndPressesReplay) {
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE("dish " + std::to_string(level));
    open(level);
    newEffects();
    const int adsBefore = count("ShowFullScreenAd");
    Autoplay bot("bhel");
    int frame = 0;
    // Stops after 3600 frames, a minute of play, so a bot that gets stuck fails the test and does
    // not hang it.
    for (; frame < 60 * 60 && !bot.finished(); ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_TRUE(bot.finished()) << "still " << sceneName() << " after " << frame << " frames";
    // The scene is seen twice because the replay opens it again; the bot is finished once the
    // second meal is there.
    EXPECT_EQ(bot.scenesSeen(), (std::vector<std::string>{"EatingView", "EatingView"}));
    int bites = 0;
    for (const std::string& e : newEffects()) bites += e == "eating.mp3";
    EXPECT_EQ(bites, 9);
    EXPECT_EQ(count("ShowFullScreenAd"), adsBefore + 1);
    EXPECT_EQ(food()->percentage(), 100);  // the fresh meal
    EXPECT_EQ(food()->picture(), kFoodOf[level]);
  }
}

TEST_F(EatingViewTest, TheBotWaitsAtAnEmptyPlateWithoutTapping) {
  open(0);
  Autoplay bot("bhel");
  for (int frame = 0; frame < 600; ++frame) {
    bot.tick(director, nullptr);
    director.step(kFrame);
  }
  EXPECT_FALSE(bot.finished());
  // In ten seconds the prompt is the one sound heard, and the scene is still the same at the end.
  EXPECT_EQ(newEffects(), Effects{kPrompt});
  EXPECT_EQ(sceneName(), "EatingView");
}

}  // namespace
}  // namespace game::testing
