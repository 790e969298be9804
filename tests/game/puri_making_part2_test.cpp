// Rolling and cutting puris: the props and the intro, picking the tools, the rolling pin that
// stays over the dough and counts only the strokes close to it, the sheet's growth to exactly its
// final size, the shaper's seven cuts on their own timeline, the dishes with no next step yet,
// portrait, and the bot rolling and cutting everything.
#include <cmath>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "steps/PuriMakingPart2.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;

const Vec2 kDough{490, 264};
const Vec2 kRollingPlace{512, 284};
const Vec2 kCutMarkAt[8] = {{},         {378, 324}, {504, 336}, {635, 306},
                            {610, 210}, {464, 196}, {349, 239}, {497, 264}};

struct Orientation {
  int w, h;
  Vec2 pinRest, shaperRest;  // both at (934, 260) in landscape; under the board in portrait
  Vec2 board;                // how far the board and all on it stand from landscape's places
};
const Orientation kLandscape{1024, 768, {934, 260}, {934, 260}, {0, 0}};
const Orientation kPortrait{768, 1024, {384, 40}, {384, 40}, {-102, 100}};
const Orientation kOrientations[] = {kLandscape, kPortrait};
const char* nameOf(const Orientation& o) { return o.w > o.h ? "landscape" : "portrait"; }

// The pin's turn to point from the dough at the finger (degrees, clockwise).
float towards(Vec2 finger) {
  return static_cast<float>(std::atan2(finger.y - kDough.y, finger.x - kDough.x) * -57.29578 + 90);
}

class PuriMakingPart2Test : public GameTest {
 protected:
  void open(int level = 2, const Orientation& o = kLandscape) {
    o_ = o;
    openScreen(PuriMakingPart2::createScene, o.w, o.h, level);
    effectsBefore_ = audio().effectsPlayed().size();
  }
  // Open, past the start delay, with the first prompt heard.
  // Dish 0 names no next step: the board stays on after the cutting.
  void ready(int level = 0, const Orientation& o = kLandscape) {
    open(level, o);
    seconds(2);
    newEffects();
  }
  PuriMakingPart2* scene() { return screenAs<PuriMakingPart2>(); }
  bool listening() { return scene()->touchListener() && scene()->touchListener()->isEnabled(); }
  eng::Sprite* pin() { return sprite("pin"); }
  eng::Sprite* shaper() { return sprite("shaper"); }
  eng::Sprite* ball() { return sprite("ball"); }
  eng::Sprite* sheet() { return sprite("sheet"); }
  eng::Sprite* mark(int i) { return sprite("cutMark" + std::to_string(i)); }
  Vec2 at(eng::Node* n) { return layerPosition(n); }

  // Takes the pin at rest and brings it straight over the ball: the sheet is laid.
  // (A hair right of the ball's centre, so that the pin lies level: at the very centre the
  // angle to the finger would be set by rounding.)
  void takePinOntoBall() {
    touchDown(o_.pinRest);
    touchMove(dough() + Vec2{1, 0});
  }
  Vec2 dough() const { return kDough + o_.board; }
  // A stroke 50 left or right of the dough, alternately: always close enough to count, and the
  // pin (lying along the stroke) always covers the ball.
  void stroke() { touchMove({dough().x + (strokes_++ % 2 ? 50.0f : -50.0f), dough().y}); }
  // Takes the pin, lays the sheet and rolls it out (71 strokes), then waits for the shaper.
  void rollOut() {
    takePinOntoBall();
    for (int i = 0; i < 71; ++i) stroke();
    touchUp(dough());
    seconds(1);
    newEffects();
  }
  // With the shaper in, takes it and brings it over a mark: the cutting starts (t = 0). The
  // finger then lifts, unheard.
  void shaperOnto(Vec2 shaperAt) {
    touchDown(o_.shaperRest);
    const Vec2 over = shaperAt + o_.board;
    touchMove({over.x, over.y - 100});
    touchUp({over.x, over.y - 100});
  }
  // How often a file was played since the scene was opened.
  int played(const std::string& file) {
    const auto all = audio().effectsPlayed();
    int n = 0;
    for (size_t i = effectsBefore_; i < all.size(); ++i) n += all[i] == file;
    return n;
  }
  // Inside what the window shows of the layer (a portrait layer is squeezed along y, so the
  // window shows 128 more of it below and above).
  static bool inside(const eng::Rect& box, float w, float h) {
    const float more = w < h ? 128 : 0;
    return box.minX() >= 0 && box.minY() >= -more && box.maxX() <= w && box.maxY() <= h + more;
  }

  Orientation o_ = kLandscape;
  int strokes_ = 0;
  size_t effectsBefore_ = 0;
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(PuriMakingPart2Test, PropsStartInTheirPlacesInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(nameOf(o));
    open(2, o);
    EXPECT_EQ(sceneName(), "PuriMakingPart2");
    std::vector<PropAt> props = {
        {"board", "PP2_board.png", Vec2{486, 234} + o.board, 1, 1.5f, 255},
        {"ball", "PP2_Puri1.png", kDough + o.board, 1, 1, 255},
        {"sheet", "PP2_Puri2.png", kDough + o.board, 1, 0, 255},
        // Waiting 1000 right of their rest places.
        {"pin", "PP2_belan.png", o.pinRest + Vec2{1000, 0}, 2, 1, 255},
        {"shaper", "PP2_puri-shaper.png", o.shaperRest + Vec2{1000, 0}, 2, 1, 255},
    };
    for (int i = 1; i <= 7; ++i)
      props.push_back({"cutMark" + std::to_string(i), "PP2_puri-shape.png", kCutMarkAt[i] + o.board,
                       2, 0, 255});
    expectProps(props);
    for (const PropAt& p : props) EXPECT_FLOAT_EQ(find(p.name)->rotation(), 0) << p.name;
    // The cut puris draw over the shaper; the frame's next button stays hidden.
    const auto& kids = screen()->children();
    size_t shaperAt = 0, firstMark = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
      if (kids[i]->name() == "shaper") shaperAt = i;
      if (kids[i]->name() == "cutMark1") firstMark = i;
    }
    EXPECT_LT(shaperAt, firstMark);
    EXPECT_FLOAT_EQ(find("next")->scale(), 0);
    EXPECT_EQ(sprite("background")->picture(), "Bhel_bg.png");
  }
}

TEST_F(PuriMakingPart2Test, ThePinRollsInAndTouchesWaitForThePromptAtTwoSeconds) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(nameOf(o));
    open(2, o);
    EXPECT_TRUE(newEffects().empty());
    frames(30);
    EXPECT_POINT_NEAR(at(pin()), o.pinRest + Vec2(500, 0));
    frames(30);
    EXPECT_POINT_NEAR(at(pin()), o.pinRest);
    EXPECT_POINT_NEAR(at(shaper()), o.shaperRest + Vec2(1000, 0));

    // A drag during the start delay is lost.
    frames(59);
    takePinOntoBall();
    touchUp(dough());
    EXPECT_EQ(ball()->opacity(), 255);
    EXPECT_POINT_NEAR(at(pin()), o.pinRest);
    EXPECT_TRUE(newEffects().empty());
    frames(1);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"Make A Chapati.mp3"});
    EXPECT_TRUE(listening());
  }
}

TEST_F(PuriMakingPart2Test, InPortraitEveryToolAndTheSheetLieInsideTheDesignArea) {
  ready(0, kPortrait);
  for (const char* name : {"board", "ball", "pin"})
    EXPECT_TRUE(inside(find(name)->boundingBox(), 768, 1024)) << name;
  // The tools wait on the counter below the board, clear of it.
  const eng::Rect board = find("board")->boundingBox();
  EXPECT_FALSE(pin()->boundingBox().intersectsRect(board));
  rollOut();
  EXPECT_TRUE(inside(shaper()->boundingBox(), 768, 1024));
  EXPECT_FALSE(shaper()->boundingBox().intersectsRect(board));
  EXPECT_TRUE(inside(sheet()->boundingBox(), 768, 1024));
  shaperOnto(kCutMarkAt[1]);
  seconds(11);
  for (int i = 1; i <= 7; ++i) {
    ASSERT_FLOAT_EQ(mark(i)->scaleX(), 1) << i;
    EXPECT_TRUE(inside(mark(i)->boundingBox(), 768, 1024)) << i;
  }
}

// [SECTION] Picking up --------------------------------------------------------------------------

TEST_F(PuriMakingPart2Test, ThePinIsTakenWhereverItIsUnderTheFinger) {
  struct Case {
    const char* what;
    Vec2 down;
    bool taken;
  };
  const Case cases[] = {
      {"its top end", {934, 409}, true},        {"its middle", {934, 260}, true},
      {"its left side", {895, 260}, true},      {"just above it", {934, 411}, false},
      {"the empty counter", {760, 600}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ready();
    touchDown(c.down);
    EXPECT_EQ(newEffects(),
              c.taken ? std::vector<std::string>{"TapItem.mp3"} : std::vector<std::string>{});
    touchMove({700, 500});
    EXPECT_POINT_NEAR(at(pin()), c.taken ? Vec2(700, 500) : kLandscape.pinRest);
    // The shaper, still waiting off to the right, never moves.
    EXPECT_POINT_NEAR(at(shaper()), kLandscape.shaperRest + Vec2(1000, 0));
    touchUp({700, 500});
  }
}

TEST_F(PuriMakingPart2Test, ALetGoToolGoesHomeInAFifthOfASecondAndTheSheetKeepsItsSize) {
  ready();
  takePinOntoBall();
  for (int i = 0; i < 10; ++i) stroke();
  const float rolled = sheet()->scaleX();
  EXPECT_NE(pin()->rotation(), 0);
  touchUp({540, 264});
  EXPECT_FLOAT_EQ(pin()->rotation(), 0);
  // This scene numbers its first touch end 1.
  EXPECT_EQ(logLines.back(), "pos[1]=Vec2(540.00,264.00);");
  frames(11);
  EXPECT_GT(at(pin()).distance(kLandscape.pinRest), 1);
  frames(1);
  EXPECT_POINT_NEAR(at(pin()), kLandscape.pinRest);
  EXPECT_FLOAT_EQ(sheet()->scaleX(), rolled);
  EXPECT_TRUE(listening());  // a let-go holds nothing off

  // Taken again, the pin rolls on from there.
  touchDown(kLandscape.pinRest);
  touchMove(kDough);
  EXPECT_FLOAT_EQ(sheet()->scaleX(), static_cast<float>(rolled + 0.01));
  touchUp(kDough);
}

// [SECTION] Rolling -----------------------------------------------------------------------------

TEST_F(PuriMakingPart2Test, OverTheBallThePinStaysInPlaceAndTurnsToTheFinger) {
  ready();
  takePinOntoBall();
  // Each finger is close to the dough in the direction the pin already lies, so it stays over
  // the ball.
  const Vec2 fingers[] = {{540, 264}, {440, 264}, {520, 290}, {490, 330}, {490, 200}, {520, 300}};
  for (const Vec2 f : fingers) {
    SCOPED_TRACE(::testing::Message() << f.x << "," << f.y);
    touchMove(f);
    EXPECT_POINT_NEAR(at(pin()), kRollingPlace);
    EXPECT_NEAR(pin()->rotation(), towards(f), 1e-3);
  }
  // Right of the dough it lies level, below it upright again.
  EXPECT_NEAR(towards({540, 264}), 90, 1e-4);
  EXPECT_NEAR(towards({490, 200}), 180, 1e-4);
  touchUp({520, 300});
}

TEST_F(PuriMakingPart2Test, OffTheBallThePinJustFollowsTheFinger) {
  ready();
  touchDown(kLandscape.pinRest);
  // The upright pin is 80 wide: 41 right of the ball's place it does not cover it.
  for (const Vec2 f : {Vec2{700, 500}, Vec2{531, 264}, Vec2{490, 415}}) {
    SCOPED_TRACE(::testing::Message() << f.x << "," << f.y);
    touchMove(f);
    EXPECT_POINT_NEAR(at(pin()), f);
    EXPECT_FLOAT_EQ(pin()->rotation(), 0);
    EXPECT_EQ(ball()->opacity(), 255);
    EXPECT_FLOAT_EQ(sheet()->scaleX(), 0);
  }
  // 39 right of it, the pin covers the ball: it lays the sheet.
  touchMove({529, 264});
  EXPECT_POINT_NEAR(at(pin()), kRollingPlace);
  EXPECT_EQ(ball()->opacity(), 0);
  touchUp({529, 264});
}

TEST_F(PuriMakingPart2Test, TheFirstCloseStrokeOnlySwapsTheBallForTheSheet) {
  ready();
  takePinOntoBall();
  EXPECT_EQ(ball()->opacity(), 0);
  EXPECT_FLOAT_EQ(sheet()->scaleX(), 0.2f);
  EXPECT_FLOAT_EQ(sheet()->scaleY(), 0.2f);
  // Growth starts with the next stroke.
  stroke();
  EXPECT_FLOAT_EQ(sheet()->scaleX(), static_cast<float>(0.2f + 0.01));
  EXPECT_FLOAT_EQ(sheet()->scaleY(), static_cast<float>(0.2f + 0.01));
  touchUp(kDough);
}

TEST_F(PuriMakingPart2Test, OnlyStrokesWithinAHundredOfTheDoughRollEvenWhileThePinIsOverIt) {
  struct Case {
    float dx;  // the finger, right of the dough (the pin lies level, so it covers the ball)
    bool counts;
  };
  const Case cases[] = {{1, true}, {60, true}, {99.5f, true}, {100.5f, false}, {149, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    ready();
    takePinOntoBall();
    touchMove({540, 264});  // the pin now lies level
    const float before = sheet()->scaleX();
    touchMove({kDough.x + c.dx, kDough.y});
    // Pinned over the dough and turned to the finger either way.
    EXPECT_POINT_NEAR(at(pin()), kRollingPlace);
    EXPECT_NEAR(pin()->rotation(), 90, 1e-3);
    EXPECT_FLOAT_EQ(sheet()->scaleX(), c.counts ? static_cast<float>(before + 0.01) : before);
    touchUp(kDough);
  }
}

TEST_F(PuriMakingPart2Test, SeventyOneCloseStrokesRollTheSheetOutToExactlyItsFullSize) {
  ready();
  takePinOntoBall();
  newEffects();
  // Far strokes in between change nothing.
  for (int i = 0; i < 70; ++i) {
    stroke();
    touchMove({kDough.x + 120, kDough.y});
  }
  EXPECT_LE(sheet()->scaleX(), 0.9f);
  EXPECT_GT(sheet()->scaleX(), 0.89f);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_TRUE(listening());
  EXPECT_EQ(find("ToolCompleteParticle"), nullptr);

  stroke();
  // The 71st: rolled out. The sheet jumps from about 0.91 to exactly 1.
  EXPECT_EQ(sheet()->scaleX(), 1.0f);
  EXPECT_EQ(sheet()->scaleY(), 1.0f);
  const auto effects = newEffects();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0], "Give A small Round Shape Using Shaper.mp3");
  EXPECT_EQ(effects[1].rfind("Sparkle_", 0), 0u) << effects[1];
  eng::Node* sparkles = find("ToolCompleteParticle");
  ASSERT_NE(sparkles, nullptr);
  EXPECT_POINT_NEAR(at(sparkles), Vec2(512, 384));
  EXPECT_FALSE(listening());
  // The pin straightens and leaves by 1500; the shaper comes in to its rest.
  EXPECT_FLOAT_EQ(pin()->rotation(), 0);

  // Further strokes and the lift are not heard for the second of hold-off.
  stroke();
  touchUp(kDough);
  frames(59);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_POINT_NEAR(at(pin()), kRollingPlace + Vec2(1500, 0));
  EXPECT_POINT_NEAR(at(shaper()), kLandscape.shaperRest);
  EXPECT_EQ(sheet()->scaleX(), 1.0f);
  EXPECT_TRUE(newEffects().empty());
  // The pin is gone for good: nothing is taken where it rolled.
  touchDown(kRollingPlace);
  EXPECT_TRUE(newEffects().empty());
  touchUp(kRollingPlace);
}

TEST_F(PuriMakingPart2Test, TheShaperRidesAboveTheFingerAndGoesHomeWhenLetGoOffTheSheet) {
  ready();
  rollOut();
  touchDown(kLandscape.shaperRest);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  // Its box (90 square) is clear of every mark here.
  touchMove({760, 500});
  EXPECT_POINT_NEAR(at(shaper()), Vec2(760, 600));
  touchUp({760, 500});
  EXPECT_TRUE(listening());
  frames(12);
  EXPECT_POINT_NEAR(at(shaper()), kLandscape.shaperRest);
  for (int i = 1; i <= 7; ++i) EXPECT_FLOAT_EQ(mark(i)->scaleX(), 0) << i;
  EXPECT_FALSE(scene()->isScheduled("PuriShapeScale"));
}

// [SECTION] Cutting -----------------------------------------------------------------------------

TEST_F(PuriMakingPart2Test, TheShaperCutsSevenPurisOnItsOwnTimelineToTheFrame) {
  ready();
  rollOut();
  shaperOnto(kCutMarkAt[1]);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  EXPECT_FALSE(listening());

  // Mark n: the shaper comes down on it at 0.5 + 1.5 (n - 1) s, and it grows in over 1 s.
  int frame = 0;
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    const int down = 30 + 90 * (n - 1);
    frames(down - 1 - frame);
    EXPECT_TRUE(newEffects().empty());
    if (n > 1) {
      EXPECT_GT(at(shaper()).distance(kCutMarkAt[n]), 1);
    }
    EXPECT_FLOAT_EQ(mark(n)->scaleX(), 0);
    frames(1);
    EXPECT_POINT_NEAR(at(shaper()), kCutMarkAt[n]);
    EXPECT_EQ(newEffects(), std::vector<std::string>{"flour pour.mp3"});
    frames(1);
    EXPECT_GT(mark(n)->scaleX(), 0);
    frames(58);
    EXPECT_LT(mark(n)->scaleX(), 1);
    EXPECT_TRUE(newEffects().empty());
    EXPECT_EQ(find("PhaseCompleteParticle"), nullptr);
    EXPECT_TRUE(scene()->isScheduled("PuriShapeScale"));
    frames(1);
    EXPECT_FLOAT_EQ(mark(n)->scaleX(), 1);
    for (int later = n + 1; later <= 7; ++later) EXPECT_FLOAT_EQ(mark(later)->scaleX(), 0);
    frame = down + 60;
  }
  // The seventh puri is whole at 10.5 s, on the completion tick: the shaper leaves, the stars
  // rain, the ticks stop.
  ASSERT_EQ(frame, 630);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"ViewDone.mp3"});
  ASSERT_NE(find("PhaseCompleteParticle"), nullptr);
  EXPECT_FALSE(scene()->isScheduled("PuriShapeScale"));
  frames(60);
  EXPECT_POINT_NEAR(at(shaper()), kCutMarkAt[7] + Vec2(1000, 0));
  // Touch stays off for 12 s from the first cut.
  frames(720 - 1 - 690);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_TRUE(newEffects().empty());
}

TEST_F(PuriMakingPart2Test, TouchingAnyMarkStartsTheCuttingAtMarkOneOnce) {
  struct Case {
    const char* what;
    Vec2 shaperAt;
  };
  const Case cases[] = {
      {"mark 1", kCutMarkAt[1]},
      {"mark 2", kCutMarkAt[2]},
      {"mark 3", kCutMarkAt[3]},
      {"mark 4", kCutMarkAt[4]},
      {"mark 5", kCutMarkAt[5]},
      {"mark 6", kCutMarkAt[6]},
      {"mark 7", kCutMarkAt[7]},
      // 72 apart, marks 7 and 2 both lie in the 90-square box half way between them.
      {"marks 7 and 2 at once", {500, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ready();
    rollOut();
    shaperOnto(c.shaperAt);
    EXPECT_TRUE(scene()->isScheduled("PuriShapeScale"));
    frames(30);
    EXPECT_POINT_NEAR(at(shaper()), kCutMarkAt[1]);
    EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "flour pour.mp3"}));
    frames(60);
    EXPECT_FLOAT_EQ(mark(1)->scaleX(), 1);
    for (int i = 2; i <= 7; ++i) EXPECT_FLOAT_EQ(mark(i)->scaleX(), 0) << i;
    // Once: a cut every 1.5 s, seven in all.
    seconds(12);
    EXPECT_EQ(played("flour pour.mp3"), 7);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    for (int i = 1; i <= 7; ++i) EXPECT_FLOAT_EQ(mark(i)->scaleX(), 1) << i;
  }
}

// [SECTION] Moving on ---------------------------------------------------------------------------

TEST_F(PuriMakingPart2Test, PaniPuriAndSevPuriGoOnToTheirFryingOnTheCompletionTick) {
  struct Case {
    int level;
    const char* next;
  };
  for (const Case& c : {Case{2, "PuriMakingPart3"}, Case{4, "SevPuriPart3"}}) {
    SCOPED_TRACE(c.level);
    ready(c.level);
    rollOut();
    shaperOnto(kCutMarkAt[4]);
    frames(629);
    EXPECT_EQ(sceneName(), "PuriMakingPart2");
    frames(1);  // 10.5 s: the completion tick asks for the next scene, which comes in a 1 s fade
    EXPECT_EQ(sceneName(), c.next);
    EXPECT_TRUE(director.inTransition());
    seconds(1);
    EXPECT_FALSE(director.inTransition());
  }
}

TEST_F(PuriMakingPart2Test, WithNoNextStepTheBoardStaysAndTheShaperStaysAway) {
  // Only pani puri (2) and sev puri (4) name a next step here.
  for (int level : {0, 1, 3}) {
    SCOPED_TRACE(level);
    ready(level);
    rollOut();
    shaperOnto(kCutMarkAt[4]);
    seconds(12);
    EXPECT_TRUE(listening());
    EXPECT_EQ(sceneName(), "PuriMakingPart2");
    EXPECT_FALSE(director.inTransition());
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_FALSE(scene()->isScheduled("PuriShapeScale"));
    // The touch that started the cutting ended unheard. Later touches neither drag the shaper
    // back nor call it home, and nothing cuts again.
    drag({500, 164}, {400, 230});
    seconds(1);
    tap(at(shaper()) - Vec2(1000, 0));
    seconds(2);
    EXPECT_POINT_NEAR(at(shaper()), kCutMarkAt[7] + Vec2(1000, 0));
    EXPECT_EQ(played("flour pour.mp3"), 7);
    EXPECT_EQ(sceneName(), "PuriMakingPart2");
  }
}

TEST_F(PuriMakingPart2Test, TheBackKeyStillLeadsToTheDishMenuAfterTheCutting) {
  ready();
  rollOut();
  shaperOnto(kCutMarkAt[1]);
  seconds(11);
  back();
  seconds(0.5);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(PuriMakingPart2Test, TheBotRollsTheSheetAndCutsEveryPuriInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(nameOf(o));
    open(2, o);
    Autoplay bot("pani");
    int frame = 0;
    eng::Sprite* rolled = sheet();
    for (; frame < 60 * 60 && sceneName() == "PuriMakingPart2"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    EXPECT_EQ(sceneName(), "PuriMakingPart3");
    EXPECT_EQ(rolled->scaleX(), 1.0f);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    // Two seconds of start, a few of rolling and 10.5 of cutting.
    EXPECT_LT(frame, 60 * 25);
  }
}

}  // namespace
}  // namespace game::testing
