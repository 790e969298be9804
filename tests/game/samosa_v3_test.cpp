// Shaping the samosa: the props and the tools offered one at a time, the rolling pin's strokes,
// the knife's cut, the oil rubbed on stroke by stroke with its sound at most once per interval,
// the masala bowl's drop test and pour, the four folding taps, the let-go tool going home, the
// missing next step, portrait, and the bot shaping the samosa.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "steps/SamosaV3.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;

const Vec2 kDough{490, 264};
const Vec2 kRollingPlace{512, 284};
const Vec2 kHalfSettled{538, 265};
const char* const kTools[] = {"pin", "knife", "oil", "shaker"};
const char* const kPrompts[] = {"Make A Chapati.mp3", "Cut It.mp3", "Apply Some Oil.mp3",
                                "Add Some Samosa Masala.mp3"};

struct Orientation {
  int w, h;
  Vec2 home[4];  // the tools' rest places
  Vec2 plateHome;
  Vec2 board;  // how far the board and all done on it stand from landscape's places
};
const Orientation kLandscape{
    1024, 768, {{934, 260}, {849, 250}, {849, 250}, {859, 230}}, {849, 230}, {0, 0}};
// In portrait the board stands centred and higher, the tools on the counter below it, each
// where it lies on the plate in landscape; the bowl keeps its place on the plate.
const Orientation kPortrait{
    768, 1024, {{384, 100}, {384, 120}, {384, 100}, {394, 100}}, {384, 100}, {-102, 100}};
const Orientation kOrientations[] = {kLandscape, kPortrait};
const char* nameOf(const Orientation& o) { return o.w > o.h ? "landscape" : "portrait"; }

class SamosaV3Test : public GameTest {
 protected:
  void open(const Orientation& o = kLandscape) {
    o_ = o;
    openScreen(SamosaV3::createScene, o.w, o.h, 3);
  }
  // Opened and listening, with the first prompt heard.
  void ready(const Orientation& o = kLandscape) {
    open(o);
    seconds(2);
    newEffects();
  }
  SamosaV3* scene() { return screenAs<SamosaV3>(); }
  bool listening() { return scene()->touchListener() && scene()->touchListener()->isEnabled(); }
  eng::Sprite* tool(int i) { return sprite(kTools[i]); }
  eng::Sprite* half() { return sprite("workingHalf"); }
  Vec2 at(const std::string& name) { return layerPosition(find(name)); }
  Vec2 home(int i) const { return o_.home[i]; }

  // Rolls the sheet out: the pin onto the ball (a hair right of its centre, so the pin lies
  // level), then 71 strokes 50 either side of the dough. Waits out the hold-off.
  void rollOut() {
    touchDown(home(0));
    touchMove(kDough + Vec2{1, 0});
    for (int i = 0; i < 71; ++i) touchMove({kDough.x + (i % 2 ? 50.0f : -50.0f), kDough.y});
    touchUp(kDough);
    seconds(1);
  }
  // The knife onto the cutting point; its stroke, the halves and the 3 s hold-off.
  void cutSheet() {
    touchDown(home(1));
    touchMove({492, 314});
    touchUp({492, 314});
    seconds(3);
  }
  // The brush over the settled right half, `n` strokes.
  void rub(int n) {
    for (int i = 0; i < n; ++i) touchMove({kHalfSettled.x + (i % 2 ? 20.0f : -20.0f), 265});
  }
  void oilHalf() {
    touchDown(home(2));
    rub(231);
    touchUp(kHalfSettled);
    seconds(0.5);
  }
  // The bowl over the square: it tips, pours and stands; the half then takes taps.
  void pourMasala() {
    touchDown(home(3));
    touchMove({547, 191});
    touchUp({547, 191});
    seconds(1.5);
  }
  void advanceTo(int step) {
    if (step > 0) rollOut();
    if (step > 1) cutSheet();
    if (step > 2) oilHalf();
    if (step > 3) pourMasala();
    newEffects();
  }
  // The newest particle system of that name (each tool's sparkles are a system of their own).
  Vec2 newest(const std::string& name) {
    eng::Node* found = nullptr;
    for (const auto& child : screen()->children())
      if (child->name() == name) found = child.get();
    return found ? layerPosition(found) : Vec2{-1, -1};
  }
  bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
  }
  unsigned lastPlay(const std::string& file) {
    unsigned id = 0;
    for (const auto& c : audio().calls)
      if (c.what == "playEffect" && c.file == file) id = c.id;
    return id;
  }
  // Inside what the window shows of the layer (squeezed along y in portrait, so 128 more of it
  // shows below and above).
  static bool inside(const eng::Rect& box, float w, float h) {
    const float more = w < h ? 128 : 0;
    return box.minX() >= 0 && box.minY() >= -more && box.maxX() <= w && box.maxY() <= h + more;
  }

  Orientation o_ = kLandscape;
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(SamosaV3Test, PropsStartInTheirPlacesWithTheirFlagsInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(nameOf(o));
    open(o);
    EXPECT_EQ(sceneName(), "SamosaV3");
    const Vec2 b = o.board;
    const std::vector<PropAt> props = {
        {"board", "PP2_board.png", Vec2{486, 244} + b, 1, 1, 255},
        {"ball", "SV3_Lot1.png", Vec2{490, 264} + b, 1, 1, 255},
        {"sheet", "SV3_LotSpreaded.png", Vec2{490, 264} + b, 1, 0, 255},
        {"arrow", "next.png", Vec2{576, 168} + b, 4, 1, 0},
        {"leftHalf", "SV3_LotPart1.png", Vec2{417, 265} + b, 1, 1, 0},
        {"rightHalf", "SV3_LotPart2.png", Vec2{568, 265} + b, 1, 1, 0},
        {"workingHalf", "SV3_Part2Yellow.png", Vec2{538, 265} + b, 1, 1, 0},
        {"masala", "SV3_Part3_Part2.png", Vec2{529, 253} + b, 3, 0.9f, 0},
        {"plate", "BV1_plate.png", o.plateHome, 1, 0, 255},
        // Only the pin is offered; it pops up from 0.
        {"pin", "PP2_belan.png", o.home[0], 2, 0, 255},
        {"knife", "BV1_knife.png", o.home[1], 2, 0, 255},
        {"oil", "SV3_OilApplier.png", o.home[2], 2, 0, 255},
        {"shaker", "SV3_PanelMasala.png", o.home[3], 2, 0, 255},
    };
    expectProps(props);
    for (const PropAt& p : props) EXPECT_EQ(find(p.name)->tag(), -1) << p.name;
    EXPECT_FLOAT_EQ(sprite("arrow")->rotation(), -90);
    EXPECT_FLOAT_EQ(find("next")->scale(), 0);
    EXPECT_EQ(sprite("background")->picture(), "Bhel_bg.png");
  }
}

TEST_F(SamosaV3Test, TheArrowPulsesForEverUnseen) {
  open();
  frames(12);
  EXPECT_FLOAT_EQ(sprite("arrow")->scaleX(), 1.1f);
  frames(12);
  EXPECT_FLOAT_EQ(sprite("arrow")->scaleX(), 1.0f);
  seconds(10);
  EXPECT_EQ(sprite("arrow")->numberOfRunningActions(), 1);
  EXPECT_EQ(sprite("arrow")->opacity(), 0);
}

TEST_F(SamosaV3Test, ThePinPopsUpAsksAtOnceAndTouchesWaitTwoSeconds) {
  open();
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Make A Chapati.mp3"});
  frames(11);
  EXPECT_LT(tool(0)->scaleX(), 1);
  frames(1);
  EXPECT_FLOAT_EQ(tool(0)->scaleX(), 1);
  // A drag during the start delay is lost.
  frames(60 * 2 - 13);
  touchDown(home(0));
  touchMove(kDough + Vec2{1, 0});
  touchUp(kDough);
  EXPECT_EQ(sprite("ball")->opacity(), 255);
  EXPECT_POINT_NEAR(at("pin"), home(0));
  EXPECT_TRUE(newEffects().empty());
  frames(1);
  // Registering touch says nothing more.
  EXPECT_TRUE(listening());
  EXPECT_TRUE(newEffects().empty());
}

TEST_F(SamosaV3Test, EachStepOffersOnlyItsToolWithItsPrompt) {
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    ready();
    const auto before = audio().effectsPlayed().size();
    advanceTo(step);
    if (step > 0) {
      // The step before ended by asking for this tool.
      const auto all = audio().effectsPlayed();
      bool asked = false;
      for (size_t i = before; i < all.size(); ++i) asked = asked || all[i] == kPrompts[step];
      EXPECT_TRUE(asked);
    }
    for (int i = 0; i < 4; ++i) {
      const float expected = i != step ? 0.0f : step == 3 ? 0.6f : 1.0f;
      EXPECT_FLOAT_EQ(tool(i)->scaleX(), expected) << kTools[i];
    }
    EXPECT_FLOAT_EQ(sprite("plate")->scaleX(), step == 3 ? 1 : 0);
    EXPECT_TRUE(listening());
  }
}

TEST_F(SamosaV3Test, InPortraitEveryToolOnOfferLiesInsideTheDesignArea) {
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    ready(kPortrait);
    advanceTo(step);
    EXPECT_POINT_NEAR(at(kTools[step]), kPortrait.home[step]);
    EXPECT_TRUE(inside(tool(step)->boundingBox(), 768, 1024)) << kTools[step];
    // On the counter below the board, clear of it.
    EXPECT_FALSE(tool(step)->boundingBox().intersectsRect(sprite("board")->boundingBox()))
        << kTools[step];
  }
  // So does the plate, and the bowl keeps its place on it, 10 right of its middle.
  EXPECT_FALSE(sprite("plate")->boundingBox().intersectsRect(sprite("board")->boundingBox()));
  EXPECT_TRUE(inside(sprite("plate")->boundingBox(), 768, 1024));
  EXPECT_FLOAT_EQ(at("shaker").x - at("plate").x, 10);
  for (const char* name : {"board", "workingHalf", "rightHalf"})
    EXPECT_TRUE(inside(find(name)->boundingBox(), 768, 1024)) << name;
}

// [SECTION] Picking up and letting go -----------------------------------------------------------

TEST_F(SamosaV3Test, AHiddenToolCannotBeTakenEvenWhereItsBoxWouldLie) {
  ready();
  // The knife and the brush rest at (849, 250), at scale 0.
  touchDown({849, 250});
  EXPECT_TRUE(newEffects().empty());
  touchMove({492, 314});
  EXPECT_POINT_NEAR(at("knife"), home(1));
  EXPECT_EQ(tool(1)->tag(), -1);
  touchUp({492, 314});
  EXPECT_TRUE(listening());
}

TEST_F(SamosaV3Test, ALetGoToolGoesHomeInAFifthOfASecondAndTouchRestsHalfASecond) {
  ready();
  const unsigned prompt = SFX;
  ASSERT_TRUE(audio().isPlaying(prompt));
  touchDown(home(0));
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  touchMove(kDough + Vec2{1, 0});
  touchMove({540, 264});
  EXPECT_FLOAT_EQ(tool(0)->rotation(), 90);
  touchUp({540, 264});
  // The lift stops the prompt, straightens the pin and sends it and the plate home.
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_FLOAT_EQ(tool(0)->rotation(), 0);
  EXPECT_FALSE(listening());
  frames(11);
  EXPECT_GT(at("pin").distance(home(0)), 1);
  frames(1);
  EXPECT_POINT_NEAR(at("pin"), home(0));
  EXPECT_POINT_NEAR(at("plate"), kLandscape.plateHome);
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  // The sheet keeps its size.
  EXPECT_FLOAT_EQ(sprite("sheet")->scaleX(), static_cast<float>(0.2f + 0.01));
}

TEST_F(SamosaV3Test, ALiftWithNothingInTheHandOnlyStopsThePrompt) {
  ready();
  const unsigned prompt = SFX;
  tap({300, 600});
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_TRUE(listening());
  EXPECT_EQ(logLines.back(), "pos[0]=Vec2(300.00,600.00);");
}

TEST_F(SamosaV3Test, AToolWhoseLiftWentUnheardGoesHomeHiddenOnTheNextLift) {
  ready();
  advanceTo(1);  // the pin's lift came during the hold-off after the rolling
  const Vec2 rolledAt = at("pin");
  EXPECT_POINT_NEAR(rolledAt, kRollingPlace);
  // A tap on the empty counter ends a touch: the pin, hidden, is still in the hand and goes.
  tap({300, 600});
  EXPECT_FALSE(listening());
  EXPECT_FLOAT_EQ(tool(0)->rotation(), 0);
  frames(12);
  EXPECT_POINT_NEAR(at("pin"), home(0));
  EXPECT_FLOAT_EQ(tool(0)->scaleX(), 0);
  frames(18);
  EXPECT_TRUE(listening());
  // The knife on offer is untouched by it.
  EXPECT_POINT_NEAR(at("knife"), home(1));
  EXPECT_FLOAT_EQ(tool(1)->scaleX(), 1);
}

// [SECTION] Rolling -----------------------------------------------------------------------------

TEST_F(SamosaV3Test, TheFirstCloseStrokeOnlyShowsTheSheetAndFarStrokesDoNotRoll) {
  ready();
  touchDown(home(0));
  touchMove(kDough + Vec2{1, 0});
  EXPECT_POINT_NEAR(at("pin"), kRollingPlace);
  EXPECT_EQ(sprite("ball")->opacity(), 0);
  EXPECT_FLOAT_EQ(sprite("sheet")->scaleX(), 0.2f);
  // Lying level, the pin covers the ball 100.5 and 140 right of it, but those do not count.
  for (float dx : {100.5f, 140.0f}) {
    touchMove({kDough.x + dx, kDough.y});
    EXPECT_POINT_NEAR(at("pin"), kRollingPlace);
    EXPECT_NEAR(tool(0)->rotation(), 90, 1e-3);
    EXPECT_FLOAT_EQ(sprite("sheet")->scaleX(), 0.2f);
  }
  touchMove({kDough.x + 99.5f, kDough.y});
  EXPECT_FLOAT_EQ(sprite("sheet")->scaleX(), static_cast<float>(0.2f + 0.01));
  touchUp(kDough);
}

TEST_F(SamosaV3Test, SeventyOneStrokesRollTheSheetOutThenPraiseGivesWayToTheKnife) {
  ready();
  touchDown(home(0));
  touchMove(kDough + Vec2{1, 0});
  for (int i = 0; i < 70; ++i) touchMove({kDough.x + (i % 2 ? 50.0f : -50.0f), kDough.y});
  EXPECT_LE(sprite("sheet")->scaleX(), 0.9f);
  newEffects();
  touchMove({kDough.x + 50, kDough.y});
  EXPECT_EQ(sprite("sheet")->scaleX(), 1.0f);
  const auto effects = newEffects();
  ASSERT_EQ(effects.size(), 3u);
  EXPECT_TRUE(startsWith(effects[0], "Sparkle_")) << effects[0];
  EXPECT_TRUE(startsWith(effects[1], "Appreciation")) << effects[1];
  EXPECT_EQ(effects[2], "Cut It.mp3");
  // The knife's prompt cut the praise at once.
  EXPECT_FALSE(audio().isPlaying(lastPlay(effects[1])));
  ASSERT_NE(find("ToolCompleteParticle"), nullptr);
  EXPECT_POINT_NEAR(newest("ToolCompleteParticle"), Vec2(512, 384));
  // The pin vanishes where it rolled; the knife pops up.
  EXPECT_FLOAT_EQ(tool(0)->scaleX(), 0);
  EXPECT_FALSE(listening());
  touchUp(kDough);
  frames(12);
  EXPECT_FLOAT_EQ(tool(1)->scaleX(), 1);
  frames(47);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
}

// [SECTION] Cutting -----------------------------------------------------------------------------

TEST_F(SamosaV3Test, TheKnifeCutsOnlyWhenItsBoxCoversTheCuttingPoint) {
  // The knife, 260 by 100, sits under the finger: it covers (492, 314) within 130 across and
  // 50 up or down.
  struct Case {
    Vec2 finger;
    bool cuts;
  };
  const Case cases[] = {{{621.5f, 314}, true},  {{622.5f, 314}, false}, {{362.5f, 314}, true},
                        {{361.5f, 314}, false}, {{492, 363.5f}, true},  {{492, 364.5f}, false},
                        {{492, 264.5f}, true},  {{492, 263.5f}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ready();
    advanceTo(1);
    touchDown(home(1));
    touchMove(c.finger);
    EXPECT_EQ(tool(1)->tag() == 1, c.cuts);
    EXPECT_EQ(listening(), !c.cuts);
    if (!c.cuts) {
      EXPECT_POINT_NEAR(at("knife"), c.finger);
    }
    touchUp(c.finger);
  }
}

TEST_F(SamosaV3Test, TheKnifeStrokesThroughTheSheetAndTheRightHalfComesToTheMiddle) {
  ready();
  advanceTo(1);
  touchDown(home(1));
  newEffects();
  touchMove({492, 314});
  EXPECT_EQ(newEffects(), std::vector<std::string>{"effect_camo.mp3"});
  EXPECT_EQ(SFX, lastPlay("effect_camo.mp3"));
  EXPECT_POINT_NEAR(at("knife"), Vec2(506, 372));
  EXPECT_EQ(tool(1)->tag(), 1);
  // Lifting during the stroke is not heard: the stroke always finishes.
  touchUp({492, 314});
  frames(30);
  EXPECT_POINT_NEAR(at("knife"), Vec2(506, 212));
  frames(29);
  EXPECT_EQ(sprite("sheet")->opacity(), 255);
  frames(1);
  // 1 s: cut. The halves show, the brush is offered.
  EXPECT_POINT_NEAR(at("knife"), Vec2(506, 52));
  EXPECT_EQ(sprite("sheet")->opacity(), 0);
  EXPECT_EQ(sprite("leftHalf")->opacity(), 255);
  EXPECT_EQ(sprite("rightHalf")->opacity(), 255);
  EXPECT_FLOAT_EQ(tool(1)->scaleX(), 0);
  const auto cut = newEffects();
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_TRUE(startsWith(cut[0], "Sparkle_")) << cut[0];
  EXPECT_EQ(cut[1], "Apply Some Oil.mp3");
  EXPECT_POINT_NEAR(newest("ToolCompleteParticle"), kDough);
  frames(60);
  EXPECT_EQ(sprite("leftHalf")->opacity(), 255);
  EXPECT_POINT_NEAR(at("rightHalf"), Vec2(568, 265));
  frames(12);
  EXPECT_EQ(sprite("leftHalf")->opacity(), 0);
  frames(18);
  EXPECT_POINT_NEAR(at("rightHalf"), kHalfSettled);
  EXPECT_FALSE(listening());
  seconds(1.5);
  EXPECT_TRUE(listening());
  // A used knife cannot be taken again, even brought back to size where it ended its stroke.
  tool(1)->setScale(1);
  newEffects();
  touchDown({506, 52});
  EXPECT_TRUE(newEffects().empty());
  touchUp({506, 52});
}

// [SECTION] Oil ---------------------------------------------------------------------------------

TEST_F(SamosaV3Test, ExactlyTwoHundredAndThirtyOneRubsOilTheHalf) {
  ready();
  advanceTo(2);
  touchDown(home(2));
  rub(230);
  EXPECT_EQ(half()->opacity(), 230);
  EXPECT_EQ(sprite("rightHalf")->opacity(), 255 - 230);
  EXPECT_FLOAT_EQ(tool(2)->scaleX(), 1);
  // The oiling has not had its sparkle yet.
  auto sparkled = [](const std::vector<std::string>& effects) {
    return std::any_of(effects.begin(), effects.end(),
                       [](const std::string& e) { return e.rfind("Sparkle_", 0) == 0; });
  };
  EXPECT_FALSE(sparkled(newEffects()));
  rub(1);
  // Oiled: the half is whole and has taken the plain one's place (nothing of it stays behind
  // the folds), the brush goes, the bowl of masala comes on its plate.
  EXPECT_EQ(half()->opacity(), 255);
  EXPECT_EQ(sprite("rightHalf")->opacity(), 0);
  EXPECT_FLOAT_EQ(tool(2)->scaleX(), 0);
  EXPECT_FLOAT_EQ(tool(3)->scaleX(), 0.6f);
  const auto effects = newEffects();
  ASSERT_FALSE(effects.empty());
  EXPECT_EQ(effects.back(), "Add Some Samosa Masala.mp3");
  EXPECT_TRUE(sparkled(effects));
  EXPECT_POINT_NEAR(newest("ToolCompleteParticle"), Vec2(533, 273));
  // No hold-off: the finger rubs on, with nothing left to oil.
  EXPECT_TRUE(listening());
  rub(5);
  EXPECT_EQ(sprite("rightHalf")->opacity(), 0);
  touchUp(kHalfSettled);
  frames(12);
  EXPECT_FLOAT_EQ(sprite("plate")->scaleX(), 1);
  EXPECT_POINT_NEAR(at("plate"), kLandscape.plateHome);
}

TEST_F(SamosaV3Test, TheLiftAfterOilingWithoutAPauseLeavesTheMasalaPromptPlaying) {
  // A child rubs a stroke a frame until the half is oiled, and lifts the finger 0.13 s later:
  // the prompt the oiling's end started is the next thing to do, and goes on being heard.
  ready();
  advanceTo(2);
  touchDown(home(2));
  for (int i = 0; i < 231; ++i) {
    rub(1);
    frames(1);
  }
  const unsigned prompt = lastPlay("Add Some Samosa Masala.mp3");
  ASSERT_NE(prompt, 0u);
  frames(8);
  touchUp(kHalfSettled);
  seconds(1);
  EXPECT_TRUE(audio().isPlaying(prompt));
  EXPECT_EQ(SFX, prompt);
  // The next touch that ends (the bowl let go short of the half) cuts it, as every lift does.
  touchDown(home(3));
  frames(2);
  touchUp(home(3));
  EXPECT_FALSE(audio().isPlaying(prompt));
}

TEST_F(SamosaV3Test, StrokesAwayFromTheRightHalfDoNotRub) {
  ready();
  advanceTo(2);
  touchDown(home(2));
  newEffects();
  // The brush (80 by 150, under the finger) clears the half's box (470.5 .. 605.5 across,
  // 185 .. 345 up) beyond 645.5 across or 420 up.
  for (const Vec2 f : {Vec2{646, 265}, Vec2{538, 421}, Vec2{430, 34}, Vec2{700, 600}}) {
    SCOPED_TRACE(::testing::Message() << f.x << "," << f.y);
    touchMove(f);
    EXPECT_POINT_NEAR(at("oil"), f);
    EXPECT_EQ(half()->opacity(), 0);
    EXPECT_EQ(sprite("rightHalf")->opacity(), 255);
  }
  EXPECT_TRUE(newEffects().empty());
  // Just touching its box counts.
  touchMove({645, 265});
  EXPECT_EQ(half()->opacity(), 1);
  touchUp({645, 265});
}

TEST_F(SamosaV3Test, TheRubSoundPlaysAtMostOnceEveryPoint68Seconds) {
  ready();
  advanceTo(2);
  touchDown(home(2));
  newEffects();
  // A stroke every frame for two seconds: 120 strokes, of which the sound takes 0, 41, 82.
  std::vector<int> soundAt;
  for (int frame = 0; frame < 120; ++frame) {
    rub(1);
    for (const auto& e : newEffects())
      if (e == "Rub Sound2.mp3") soundAt.push_back(frame);
    frames(1);
  }
  EXPECT_EQ(soundAt, (std::vector<int>{0, 41, 82}));
  EXPECT_EQ(half()->opacity(), 120);
  EXPECT_EQ(SFX, lastPlay("Rub Sound2.mp3"));
  touchUp(kHalfSettled);
}

TEST_F(SamosaV3Test, TheBackKeyWaitsWhileTheRubSoundsInterval) {
  ready();
  advanceTo(2);
  touchDown(home(2));
  rub(1);
  touchUp(kHalfSettled);
  back();
  seconds(1);
  EXPECT_EQ(sceneName(), "SamosaV3");
  EXPECT_FALSE(director.inTransition());
  back();
  seconds(0.5);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

// [SECTION] Masala ------------------------------------------------------------------------------

TEST_F(SamosaV3Test, TheBowlPoursWhenItsBoxTouchesTheSquareNotTheFinger) {
  // The bowl at 0.6 is 72 by 54 and rides 100 above the finger: its box touches the square at
  // (522, 266) sized 50 with its middle from 486 to 608 across and 239 to 343 up.
  struct Case {
    Vec2 finger;
    bool pours;
  };
  const Case cases[] = {{{547, 191}, true},     {{485.5f, 191}, false}, {{486.5f, 191}, true},
                        {{608.5f, 191}, false}, {{547, 138.5f}, false}, {{547, 139.5f}, true},
                        {{547, 243.5f}, false}, {{547, 291}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ready();
    advanceTo(3);
    touchDown(home(3));
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    touchMove(c.finger);
    EXPECT_EQ(tool(3)->tag() == 1, c.pours);
    if (!c.pours) {
      EXPECT_POINT_NEAR(at("shaker"), c.finger + Vec2(0, 100));
      EXPECT_POINT_NEAR(at("plate"), c.finger + Vec2(0, 100));
    }
    touchUp(c.finger);
  }
}

TEST_F(SamosaV3Test, TheBowlTipsOverTheHalfAndThePlateLeaves) {
  ready();
  advanceTo(3);
  touchDown(home(3));
  touchMove({547, 191});
  EXPECT_POINT_NEAR(at("shaker"), Vec2(673, 314));
  EXPECT_POINT_NEAR(at("plate"), Vec2(673, 314));
  EXPECT_EQ(tool(3)->localZOrder(), 2);
  // It no longer follows the finger, and the lift sends nothing home.
  touchMove({300, 500});
  EXPECT_POINT_NEAR(at("shaker"), Vec2(673, 314));
  EXPECT_TRUE(listening());
  touchUp({300, 500});
  EXPECT_TRUE(listening());
  newEffects();

  frames(30);
  EXPECT_FLOAT_EQ(tool(3)->rotation(), -45);
  EXPECT_FLOAT_EQ(sprite("plate")->rotation(), -45);
  frames(30);
  EXPECT_POINT_NEAR(at("shaker"), Vec2(545, 251));
  EXPECT_POINT_NEAR(at("plate"), Vec2(673, 314));
  EXPECT_EQ(half()->tag(), -1);
  frames(29);
  EXPECT_EQ(sprite("arrow")->opacity(), 0);
  frames(1);
  // 1.5 s: poured. The arrow shows the half to tap; the taps are on.
  EXPECT_FLOAT_EQ(tool(3)->rotation(), 0);
  EXPECT_EQ(sprite("arrow")->opacity(), 255);
  EXPECT_EQ(half()->tag(), 0);
  const auto effects = newEffects();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_TRUE(startsWith(effects[0], "Sparkle_")) << effects[0];
  EXPECT_EQ(effects[1], "Roll The Chapati.mp3");
  EXPECT_POINT_NEAR(newest("ToolCompleteParticle"), Vec2(545, 251));
  // Meanwhile the plate is half way off to the right; it is gone at 2 s.
  EXPECT_POINT_NEAR(at("plate"), Vec2(673 + 750, 314));
  frames(30);
  EXPECT_POINT_NEAR(at("plate"), Vec2(673 + 1500, 314));
}

// [SECTION] Folding -----------------------------------------------------------------------------

TEST_F(SamosaV3Test, TapsOnTheHalfBeforeTheMasalaIsOnDoNothing) {
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    ready();
    advanceTo(step);
    tap(kHalfSettled);
    EXPECT_EQ(half()->tag(), -1);
    EXPECT_EQ(half()->picture(), "SV3_Part2Yellow.png");
    EXPECT_TRUE(newEffects().empty());
  }
  // Nor while the masala pours.
  ready();
  advanceTo(3);
  touchDown(home(3));
  touchMove({547, 191});
  touchUp({547, 191});
  frames(60);
  newEffects();
  tap(kHalfSettled);
  EXPECT_EQ(half()->tag(), -1);
  EXPECT_TRUE(newEffects().empty());
}

TEST_F(SamosaV3Test, FourTapsFoldTheSamosaThenTheStarsRainOverTheFadeToTheFrying) {
  ready();
  advanceTo(4);
  struct Fold {
    int masala, shaker;  // opacities after the tap
  };
  const Fold folds[] = {{255, 255}, {0, 0}, {0, 0}, {0, 0}};
  eng::Sprite* folded = half();
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    tap(kHalfSettled);
    EXPECT_EQ(folded->tag(), n);
    EXPECT_FALSE(listening());
    const auto effects = newEffects();
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects[0], "TapItem.mp3");
    EXPECT_EQ(sprite("masala")->opacity(), folds[n - 1].masala);
    EXPECT_EQ(tool(3)->opacity(), folds[n - 1].shaker);
    if (n == 4) {
      EXPECT_EQ(effects.back(), "ViewDone.mp3");
      EXPECT_NE(find("PhaseCompleteParticle"), nullptr);
      EXPECT_POINT_NEAR(at("arrow"), Vec2(100000, 100000));
      // At once, whatever the dish: the samosa goes on to be fried, through a 1 s fade.
      frames(1);
      EXPECT_EQ(folded->picture(), "SV3_Part3_Part4.png");
      EXPECT_EQ(sceneName(), "SamosaV4");
      EXPECT_TRUE(director.inTransition());
      seconds(1);
      EXPECT_FALSE(director.inTransition());
      break;
    }
    frames(1);
    EXPECT_EQ(folded->picture(), "SV3_Part3_Part" + std::to_string(n) + ".png");
    EXPECT_EQ(effects.size(), 1u);
    // A tap during the 0.7 s rest is lost.
    tap(kHalfSettled);
    EXPECT_EQ(folded->tag(), n);
    frames(40);
    EXPECT_FALSE(listening());
    frames(1);
    EXPECT_TRUE(listening());
  }
}

TEST_F(SamosaV3Test, FoldingTapsBeginAnywhereOnTheHalfsBoxAndNowhereElse) {
  // The oiled half is 135 by 160 at (538, 265); after the first fold the folds are 150 wide.
  ready();
  advanceTo(4);
  tap({538 - 68, 265});
  EXPECT_EQ(half()->tag(), 0);
  tap({538 - 67, 265 + 79});
  EXPECT_EQ(half()->tag(), 1);
  frames(42);
  tap({538 + 74, 265});
  EXPECT_EQ(half()->tag(), 2);
  frames(42);
  tap({538 + 76, 265});
  EXPECT_EQ(half()->tag(), 2);
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(SamosaV3Test, TheBotShapesTheSamosaInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(nameOf(o));
    open(o);
    Autoplay bot("samosa");
    int frame = 0;
    for (; frame < 60 * 90 && sceneName() == "SamosaV3"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    EXPECT_EQ(sceneName(), "SamosaV4");
    EXPECT_LT(frame, 60 * 45);
  }
}

}  // namespace
}  // namespace game::testing
