// Potato peeling: the props and their flags, the start delay and the prompt, the one peeling
// with its four skin pictures and five peeler strokes, the plate coming in, the plate's square
// tested during the move, the potato going back when let go elsewhere, moving on to the stove
// whatever the dish, portrait, and the bot.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "steps/DabeliV1.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

struct Orientation {
  int w, h;
  float cx;
  eng::Vec2 plateIn;  // where the plate comes to rest
  eng::Vec2 square;   // the corner of the plate's 50 × 50 square
  const char* name;
  eng::Vec2 potato;  // where the potato lies, in the middle of the board
};
// In portrait the board stands at the window's centre, with the potato in its middle, and the
// plate comes in under it.
const Orientation kLandscape{1024, 768, 512, {875, 265}, {868, 272}, "landscape", {513, 268}};
const Orientation kPortrait{768, 1024, 384, {384, 20}, {377, 27}, "portrait", {385, 268}};
const Orientation kOrientations[] = {kLandscape, kPortrait};

class DabeliV1Test : public GameTest {
 protected:
  void open(const Orientation& o = kLandscape, int level = 2) {
    o_ = o;
    openScreen(DabeliV1::createScene, o.w, o.h, level);
  }
  // Open, past the start delay, with the prompt heard.
  void openListening(const Orientation& o = kLandscape, int level = 2) {
    open(o, level);
    seconds(2);
    newEffects();
  }
  // Peeled, the plate in and touch back: 6 s after the tap.
  void openPeeled(const Orientation& o = kLandscape, int level = 2) {
    openListening(o, level);
    tap(onBoard());
    seconds(6);
    newEffects();
  }
  // A finger that puts the carried potato (ridden 100 above) right on the plate's square.
  eng::Vec2 fingerOnSquare() const { return o_.square + eng::Vec2{25, 25 - 100}; }

  eng::Sprite* potato() { return sprite("potato"); }
  eng::Sprite* unpeeled() { return sprite("unpeeled"); }
  bool listening() {
    auto* scene = screenAs<DabeliV1>();
    return scene && scene->touchListener() && scene->touchListener()->isEnabled();
  }
  eng::Vec2 at(const char* name) { return layerPosition(find(name)); }
  int countEffect(const std::string& file) {
    const auto all = audio().effectsPlayed();
    return static_cast<int>(std::count(all.begin(), all.end(), file));
  }
  static bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
  }

  eng::Vec2 onBoard() const { return o_.potato; }

  Orientation o_ = kLandscape;
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(DabeliV1Test, PropsStartInTheirPlacesWithTheirFlagsInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    open(o);
    expectProps({
        {"board", "BV1_ChoppingPlate.png", {o.cx, 250}, 1, 1, 255},
        {"potato", "DabeliV1_Potato.png", o.potato, 1, 1, 255},
        {"unpeeled", "DabeliV1_PotatoAnimation1.png", o.potato, 1, 1, 255},
        {"peeler", "DabeliV1_Peeler.png", o.potato, 1, 1, 255},
        {"plate", "BV1_plate.png", o.plateIn + eng::Vec2{1000, 0}, 1, 1.2f, 255},
    });
    EXPECT_EQ(find("unpeeled")->tag(), 1);
    for (const char* untagged : {"board", "potato", "peeler", "plate"}) {
      EXPECT_EQ(find(untagged)->tag(), -1) << untagged;
    }
    // Equal depths draw in the order of creation: the unpeeled potato hides the peeled one,
    // the peeler lies on top, and the plate comes over all of them.
    std::vector<std::string> order;
    for (const auto& child : screen()->children()) {
      if (child->localZOrder() == 1) order.push_back(child->name());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"board", "potato", "unpeeled", "peeler", "plate"}));
    EXPECT_EQ(find("next")->scale(), 0);
    // No intro: nothing moves.
    for (const char* still : {"board", "potato", "unpeeled", "peeler", "plate"}) {
      EXPECT_EQ(find(still)->numberOfRunningActions(), 0) << still;
    }
  }
}

TEST_F(DabeliV1Test, ThePromptAndTouchComeTwoSecondsInAndEarlierTapsAreLost) {
  open();
  frames(90);
  tap(onBoard());  // lost: nobody is listening yet
  frames(29);
  EXPECT_EQ(screenAs<DabeliV1>()->touchListener(), nullptr);
  EXPECT_TRUE(newEffects().empty());
  frames(1);  // 2 s
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Remove The Potato Skin.mp3"});
  EXPECT_TRUE(listening());
  EXPECT_EQ(unpeeled()->tag(), 1);
  EXPECT_EQ(unpeeled()->numberOfRunningActions(), 0);
}

// [SECTION] Peeling -----------------------------------------------------------------------------

TEST_F(DabeliV1Test, ATapOnThePotatoPeelsItInFourPicturesASecondApart) {
  openListening();
  tap(onBoard());
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  EXPECT_EQ(unpeeled()->tag(), 6);
  EXPECT_FALSE(listening());

  struct Step {
    int frames;  // from the tap
    const char* picture;
  };
  const Step steps[] = {
      {29, "DabeliV1_PotatoAnimation1.png"},  {30, "DabeliV1_PotatoAnimation2.png"},
      {89, "DabeliV1_PotatoAnimation2.png"},  {90, "DabeliV1_PotatoAnimation3.png"},
      {149, "DabeliV1_PotatoAnimation3.png"}, {150, "DabeliV1_PotatoAnimation4.png"},
      {209, "DabeliV1_PotatoAnimation4.png"}, {210, "DabeliV1_PotatoAnimation5.png"},
  };
  int done = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.frames);
    frames(s.frames - done);
    done = s.frames;
    EXPECT_EQ(unpeeled()->picture(), s.picture);
    EXPECT_EQ(unpeeled()->opacity(), 255);
  }
  frames(269 - done);
  EXPECT_EQ(unpeeled()->opacity(), 255);
  EXPECT_EQ(find("ToolCompleteParticle"), nullptr);
  newEffects();
  frames(1);  // 4.5 s: the skin is off
  EXPECT_EQ(unpeeled()->opacity(), 0);
  EXPECT_EQ(unpeeled()->picture(), "DabeliV1_PotatoAnimation5.png");
  EXPECT_EQ(potato()->opacity(), 255);
  eng::Node* sparkles = find("ToolCompleteParticle");
  ASSERT_NE(sparkles, nullptr);
  EXPECT_POINT_NEAR(sparkles->position(), onBoard());
  const auto heard = newEffects();
  EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                          [](const std::string& f) { return startsWith(f, "Sparkle_"); }),
            1);
}

TEST_F(DabeliV1Test, ThePeelerStrokesFiveTimesWithAScrapeEachThenLeavesUpwards) {
  openListening();
  tap(onBoard());
  newEffects();
  for (int stroke = 1; stroke <= 5; ++stroke) {
    SCOPED_TRACE(stroke);
    frames(15);
    // Half-way out: the first stroke starts over the potato at 513, the others at 514.
    EXPECT_POINT_NEAR(at("peeler"), eng::Vec2(stroke == 1 ? 583.5f : 584, 268));
    frames(14);
    EXPECT_EQ(countEffect("flour pour.mp3"), stroke - 1);
    frames(1);  // half a second: at the right end, a scrape
    EXPECT_POINT_NEAR(at("peeler"), eng::Vec2(654, 268));
    EXPECT_EQ(countEffect("flour pour.mp3"), stroke);
    if (stroke == 5) break;
    frames(30);  // and back
    EXPECT_POINT_NEAR(at("peeler"), eng::Vec2(514, 268));
  }
  // 4.5 s: the peeling is over and the way out begins (to the right, then up), while the last
  // stroke back still runs. The two moves add up: the move to the right, which starts a frame
  // into that stroke, adds only what that frame took back, and the peeler ends the stroke over
  // the potato, then rises straight out of the screen in 1 s.
  frames(30);  // 5 s
  const eng::Vec2 out = at("peeler");
  EXPECT_EQ(out.y, 268);
  EXPECT_GE(out.x, 514);
  EXPECT_LE(out.x, 514 + 140 / 30.0f + 1e-3f);  // one frame of a 140-unit stroke
  frames(30);
  EXPECT_POINT_NEAR(at("peeler"), out + eng::Vec2(0, 500));
  frames(30);  // 6 s
  EXPECT_POINT_NEAR(at("peeler"), out + eng::Vec2(0, 1000));
  EXPECT_EQ(find("peeler")->numberOfRunningActions(), 0);
  EXPECT_EQ(countEffect("flour pour.mp3"), 5);
}

TEST_F(DabeliV1Test, ThePlateSlidesInAfterThePeelingAndAsksForThePotato) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    openListening(o);
    const int asked = countEffect("Put The Potato Into Plate.mp3");
    tap(onBoard());
    frames(300);  // 5 s: the plate waited half a second after the peeling
    EXPECT_POINT_NEAR(at("plate"), o.plateIn + eng::Vec2(1000, 0));
    frames(24);  // 0.4 s of its 0.8 s slide
    EXPECT_POINT_NEAR(at("plate"), o.plateIn + eng::Vec2(500, 0));
    frames(23);
    EXPECT_EQ(countEffect("Put The Potato Into Plate.mp3") - asked, 0);
    frames(1);  // 5.8 s
    EXPECT_POINT_NEAR(at("plate"), o.plateIn);
    EXPECT_EQ(countEffect("Put The Potato Into Plate.mp3") - asked, 1);
    EXPECT_FALSE(listening());
    frames(11);
    EXPECT_FALSE(listening());
    frames(1);  // 6 s: touch is back
    EXPECT_TRUE(listening());
  }
}

TEST_F(DabeliV1Test, ThePotatoPeelsOnlyOnce) {
  openListening();
  tap(onBoard());
  seconds(3);
  tap(onBoard());  // during the 6 s without touch: not heard
  seconds(3);
  ASSERT_TRUE(listening());
  newEffects();
  // Later taps on it find the skin gone: the peeled potato is picked up, nothing peels again.
  tap(onBoard());
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  EXPECT_TRUE(listening());
  EXPECT_EQ(unpeeled()->numberOfRunningActions(), 0);
  EXPECT_EQ(unpeeled()->opacity(), 0);
  EXPECT_EQ(unpeeled()->picture(), "DabeliV1_PotatoAnimation5.png");
  seconds(2);
  EXPECT_EQ(countEffect("flour pour.mp3"), 5);
  EXPECT_NEAR(at("peeler").y, 1268, 1e-3);  // gone out of the top
}

TEST_F(DabeliV1Test, BeforeThePeelingTheSquareAndTheSpotBesideThePotatoDoNothing) {
  openListening();
  // Beside the potato (its box is 130 × 100): nothing is taken.
  const eng::Rect box = unpeeled()->boundingBox();
  const eng::Vec2 beside{box.maxX() + 1, 268};
  touchDown(beside);
  touchMove(fingerOnSquare());
  touchUp(fingerOnSquare());
  EXPECT_TRUE(newEffects().empty());
  EXPECT_EQ(unpeeled()->tag(), 1);
  EXPECT_POINT_NEAR(at("potato"), onBoard());
  // Down on the potato peels it; carrying on to the square does not carry the hidden potato.
  touchDown(onBoard());
  touchMove(fingerOnSquare());
  touchUp(fingerOnSquare());
  EXPECT_EQ(unpeeled()->tag(), 6);
  EXPECT_POINT_NEAR(at("potato"), onBoard());
  EXPECT_EQ(potato()->tag(), -1);
  EXPECT_EQ(sceneName(), "DabeliV1");
}

// [SECTION] The peeled potato -------------------------------------------------------------------

TEST_F(DabeliV1Test, ThePeeledPotatoRidesAboveTheFingerAndGoesBackIn02sWhenLetGoElsewhere) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    openPeeled(o);
    touchDown(onBoard());
    EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
    touchMove({400, 500});
    EXPECT_POINT_NEAR(at("potato"), eng::Vec2(400, 600));
    EXPECT_EQ(potato()->localZOrder(), 10);
    touchUp({400, 500});
    EXPECT_EQ(potato()->localZOrder(), 1);
    frames(6);  // half-way home
    EXPECT_POINT_NEAR(at("potato"), (eng::Vec2(400, 600) + onBoard()) * 0.5f);
    frames(6);  // 0.2 s
    EXPECT_POINT_NEAR(at("potato"), onBoard());
    EXPECT_EQ(potato()->tag(), -1);
    EXPECT_TRUE(newEffects().empty());
    // A later move of the lifted finger carries nothing, and the potato can be taken again.
    touchMove({300, 300});
    EXPECT_POINT_NEAR(at("potato"), onBoard());
    touchDown(onBoard());
    touchMove(fingerOnSquare());
    EXPECT_EQ(potato()->tag(), 1);
    touchUp(fingerOnSquare());
  }
}

TEST_F(DabeliV1Test, ThePotatoIsPlatedTheMomentItsBoxTouchesThePlatesSquare) {
  // The potato rides 100 above the finger; its box must touch the 50 × 50 square.
  struct Approach {
    const char* side;
    float dx, dy;  // the finger, from the square's corner, for a potato box just touching it
  };
  for (const Orientation& o : kOrientations) {
    openPeeled(o);
    const eng::Rect box = potato()->boundingBox();
    const float hw = box.size.width / 2, hh = box.size.height / 2;
    const Approach approaches[] = {
        {"left", -hw, 25 - 100},
        {"right", 50 + hw, 25 - 100},
        {"below", 25, -hh - 100},
        {"above", 25, 50 + hh - 100},
    };
    for (const Approach& a : approaches) {
      SCOPED_TRACE(std::string(o.name) + " " + a.side);
      openPeeled(o);
      const eng::Vec2 hit = o.square + eng::Vec2{a.dx, a.dy};
      // Half a unit further out, the box misses.
      const eng::Vec2 out{a.dx < 0 ? -0.5f : (a.dx > 50 ? 0.5f : 0),
                          a.dy < -100 ? -0.5f : (a.dy > -50 ? 0.5f : 0)};
      touchDown(onBoard());
      touchMove(hit + out);
      EXPECT_EQ(potato()->tag(), -1);
      EXPECT_POINT_NEAR(at("potato"), hit + out + eng::Vec2(0, 100));
      EXPECT_EQ(sceneName(), "DabeliV1");
      newEffects();
      // A quarter unit inside (the squeeze of the layer rounds a little on the way in).
      touchMove(hit - out * 0.5f);  // the finger is still down
      EXPECT_EQ(potato()->tag(), 1);
      EXPECT_POINT_NEAR(at("potato"), o.square);
      EXPECT_EQ(potato()->localZOrder(), 10);  // over the plate
      const auto heard = newEffects();
      ASSERT_EQ(heard.size(), 2u);
      EXPECT_TRUE(startsWith(heard[0], "Appreciation")) << heard[0];
      EXPECT_EQ(heard[1], "ViewDone.mp3");
      ASSERT_NE(find("PhaseCompleteParticle"), nullptr);
      touchUp(hit);
      frames(1);  // the stove fades in
      EXPECT_EQ(sceneName(), "BhelV2");
      EXPECT_TRUE(director.inTransition());
    }
  }
}

TEST_F(DabeliV1Test, TheSquareCountsEvenWhileThePlateIsStillOnItsWay) {
  // In play the plate is in 0.2 s before touch comes back; what decides is the square alone,
  // so a plate caught half-way (stopped here at 5.4 s) takes the potato all the same.
  openListening();
  tap(onBoard());
  frames(324);
  find("plate")->stopAllActions();
  const eng::Vec2 halfway = at("plate");
  ASSERT_GT(halfway.x, 1300);
  frames(36);  // 6 s
  ASSERT_TRUE(listening());
  touchDown(onBoard());
  touchMove(fingerOnSquare());
  EXPECT_EQ(potato()->tag(), 1);
  EXPECT_POINT_NEAR(at("potato"), kLandscape.square);
  touchUp(fingerOnSquare());
  frames(1);
  EXPECT_EQ(sceneName(), "BhelV2");
}

TEST_F(DabeliV1Test, TheFirstMoveWithTouchBackCanPlateThePotato) {
  openListening();
  tap(onBoard());
  frames(359);
  touchDown(onBoard());  // 1 frame short of 6 s: not heard
  touchMove(fingerOnSquare());
  EXPECT_EQ(potato()->tag(), -1);
  touchUp(fingerOnSquare());
  frames(1);
  touchDown(onBoard());
  touchMove(fingerOnSquare());
  EXPECT_EQ(potato()->tag(), 1);
  touchUp(fingerOnSquare());
}

// [SECTION] Moving on ---------------------------------------------------------------------------

TEST_F(DabeliV1Test, PlatingGoesOnToTheStoveWhateverTheDish) {
  for (int level : {2, 1, 3, 0}) {
    SCOPED_TRACE(level);
    openPeeled(kLandscape, level);
    touchDown(onBoard());
    touchMove(fingerOnSquare());
    touchUp(fingerOnSquare());
    EXPECT_EQ(sceneName(), "DabeliV1");
    frames(1);
    EXPECT_EQ(sceneName(), "BhelV2");
    EXPECT_TRUE(director.inTransition());
    frames(59);
    EXPECT_TRUE(director.inTransition());
    frames(1);  // the 1 s fade
    EXPECT_FALSE(director.inTransition());
    EXPECT_EQ(sceneName(), "BhelV2");
  }
}

TEST_F(DabeliV1Test, PaniPurisStoveBoilsThePeeledPotato) {
  openPeeled();
  touchDown(onBoard());
  touchMove(fingerOnSquare());
  touchUp(fingerOnSquare());
  seconds(1.1);
  ASSERT_EQ(sceneName(), "BhelV2");
  EXPECT_EQ(sprite("item1")->picture(), "DabeliV1_Potato.png");
}

// [SECTION] Portrait ----------------------------------------------------------------------------

TEST_F(DabeliV1Test, InPortraitEverythingToTouchOrDropOnLiesInsideTheWindow) {
  // What the window shows of the layer, squeezed along y.
  const eng::Rect area{0, -128, 768, 1280};
  auto inside = [&](const eng::Rect& r) {
    return r.minX() >= area.minX() && r.maxX() <= area.maxX() && r.minY() >= area.minY() &&
           r.maxY() <= area.maxY();
  };
  openPeeled(kPortrait);
  for (const char* prop : {"unpeeled", "potato", "plate"}) {
    const eng::Rect box = sprite(prop)->boundingBox();
    EXPECT_TRUE(inside(box)) << prop << " spans x " << box.minX() << ".." << box.maxX() << ", y "
                             << box.minY() << ".." << box.maxY();
  }
  EXPECT_TRUE(inside({kPortrait.square.x, kPortrait.square.y, 50, 50}));
  // The plate keeps clear of the board and the potato it waits for: it lies below them, and the
  // potato lies wholly on the board.
  EXPECT_LE(sprite("plate")->boundingBox().maxY(), sprite("board")->boundingBox().minY());
  const eng::Rect board = sprite("board")->boundingBox(), spud = potato()->boundingBox();
  EXPECT_TRUE(board.containsPoint(spud.origin) && board.containsPoint({spud.maxX(), spud.maxY()}));
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(DabeliV1Test, TheBotPeelsAndPlatesThePotatoAndReachesTheStoveInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.name);
    open(o);
    newEffects();
    Autoplay bot("pani");
    int frame = 0;
    for (; frame < 60 * 30 && sceneName() != "BhelV2"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
    }
    ASSERT_EQ(sceneName(), "BhelV2") << "after " << frame << " frames";
    const auto heard = newEffects();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "flour pour.mp3"), 5);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "ViewDone.mp3"), 1);
    // 2 s start, 6 s peeling and waiting for touch, a drag: well under 10 s.
    EXPECT_LT(frame, 60 * 10);
  }
}

}  // namespace
}  // namespace game::testing
