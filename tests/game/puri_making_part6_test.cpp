// Serving the pani puri: masala into five puris with the spoon, the spoon's sev run over all
// five, then every puri dipped in the red chutney and after that in the green pani, and the meal;
// and the bot that plays it through.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "desktop/autoplay.h"
#include "engine/radial_progress.h"
#include "steps/PuriMakingPart6.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;

const Vec2 kPlace[] = {{178, 255}, {220, 271}, {260, 271}, {304, 263}, {242, 240}};
const Vec2 kPlate{242, 253};
const char* const kMasalaPrompt = "Fill The Puri Masala into Puri.mp3";
const char* const kSevPrompt = "Add Some Sev To Puri.mp3";
const char* const kRedPrompt = "Take The Puri To Red Chutney.mp3";
const char* const kGreenPrompt = "Take The Puri To Green Chutney.mp3";

struct Orientation {
  int w, h;
  float shift;     // how far the bowl and what belongs to it come in
  Vec2 spoonHome;  // where the spoon stands in the bowl
};
const Orientation kLandscape{1024, 768, 0, {777, 352}};
const Orientation kPortrait{768, 1024, -43, {708, 352}};

class PuriMakingPart6Test : public GameTest {
 protected:
  // The scene as the filling opens it for pani puri, before its start delay.
  void open(const Orientation& o = kLandscape, int level = 2) {
    o_ = o;
    openScreen(PuriMakingPart6::createScene, o.w, o.h, level);
  }
  // Opened and listening.
  void ready(const Orientation& o = kLandscape, int level = 2) {
    open(o, level);
    seconds(2);
    newEffects();
  }
  PuriMakingPart6* scene() { return screenAs<PuriMakingPart6>(); }
  bool listening() { return scene()->touchListener() && scene()->touchListener()->isEnabled(); }
  eng::Sprite* puri(int i) { return sprite("puri" + std::to_string(i)); }
  eng::Sprite* masala(int i) { return sprite("masala" + std::to_string(i)); }
  eng::Sprite* sev(int i) { return sprite("sev" + std::to_string(i)); }
  eng::Sprite* chutney(int i) { return sprite("chutney" + std::to_string(i)); }
  eng::Sprite* content(int i) { return sprite("content" + std::to_string(i)); }
  eng::Sprite* spoon() { return sprite("spoon"); }
  Vec2 at(const std::string& name) { return layerPosition(find(name)); }
  Vec2 bowl(Vec2 landscape) const { return {landscape.x + o_.shift, landscape.y}; }
  // The spoon taken by its handle, clear of the bowl's contents.
  Vec2 grip() const { return o_.spoonHome + Vec2{0, 100}; }
  // A finger that holds the spoon (100 above it) centred on a point.
  static Vec2 spoonOver(Vec2 p) { return {p.x, p.y - 100}; }
  // A finger that holds a puri (100 above it) right in the middle of the dip square.
  Vec2 dipFinger() const { return bowl({739, 213}); }

  // One masala drag: the spoon from the bowl to right over puri i, then lifted.
  void fill(int i) {
    touchDown(grip());
    touchMove(spoonOver(kPlace[i]));
    touchUp(spoonOver(kPlace[i]));
    frames(13);  // the spoon is back in the bowl
  }
  void fillAll() {
    for (int i = 0; i < 5; ++i) fill(i);
  }
  // The spoon onto the middle of the plate: the sev run starts during the move.
  void startSev() {
    touchDown(grip());
    touchMove({280, 194});
    touchUp({280, 194});
  }
  // The whole run, until the red chutney has grown into the bowl.
  void sevAll() {
    startSev();
    frames(300 + 12);
    newEffects();
  }
  // Picks puri i where it lies and brings it over the bowl; the dip starts during the move.
  void dipNow(int i) {
    touchDown(kPlace[i]);
    touchMove(dipFinger());
    touchUp(dipFinger());
  }
  // A whole dip, until touch is back.
  void dip(int i) {
    dipNow(i);
    frames(120);
  }
  void toRed() {
    fillAll();
    sevAll();
  }
  void toGreen() {
    toRed();
    for (int i = 0; i < 5; ++i) dip(i);
    newEffects();
  }

  unsigned lastPlay(const std::string& file) {
    unsigned id = 0;
    for (const auto& c : audio().calls)
      if (c.what == "playEffect" && c.file == file) id = c.id;
    return id;
  }
  double stoppedAt(unsigned id) {
    for (const auto& c : audio().calls)
      if (c.what == "stopEffect" && c.id == id) return c.time;
    return -1;
  }
  double playedAt(unsigned id) {
    for (const auto& c : audio().calls)
      if (c.what == "playEffect" && c.id == id) return c.time;
    return -1;
  }
  static bool played(const std::vector<std::string>& effects, const std::string& prefix) {
    return std::any_of(effects.begin(), effects.end(),
                       [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
  // The sparkles started last (earlier bursts may still be there).
  eng::Node* lastSparkles() {
    eng::Node* last = nullptr;
    for (const auto& child : screen()->children())
      if (child->name() == "ToolCompleteParticle") last = child.get();
    return last;
  }
  int filled() {
    int n = 0;
    for (int i = 0; i < 5; ++i) n += masala(i)->opacity() == 255;
    return n;
  }

  Orientation o_ = kLandscape;
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(PuriMakingPart6Test, PropsStandWhereTheKitchenPutsThemInBothOrientations) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(std::to_string(o.w) + "x" + std::to_string(o.h));
    open(o);
    EXPECT_EQ(sceneName(), "PuriMakingPart6");
    std::vector<PropAt> props = {
        {"plate", "BV1_plate.png", {242, 253}, 1, 1, 255},
        {"arrow", "next.png", {100000, 100000}, 10, 1, 255},
        {"bowlBack", "BV3_Bowl2_Part1.png", bowl({711, 240}), 1, 1, 255},
        {"bowlFront", "BV3_Bowl2_Part2.png", bowl({711, 240}), 3, 1, 255},
        {"content0", "PP5_PanelItem2.png", bowl({712, 281}), 2, 0, 255},
        {"content1", "BV3_sev.png", bowl({712, 281}), 2, 0, 255},
        {"content2", "Puri_Redchatni.png", bowl({712, 281}), 2, 0, 255},
        {"content3", "Puri_GreenPani.png", bowl({712, 281}), 2, 0, 255},
        {"spoon", "BV2_Spoon.png", o.spoonHome, 2, 0, 255},
        {"spoonLoad", "PP6_PuriMasala.png", {76, 44}, 2, 1.5f, 0},
    };
    for (int i = 0; i < 5; ++i) {
      const std::string n = std::to_string(i);
      props.push_back({"puri" + n, "PP3_Puri3.png", kPlace[i], i + 1, 1, 255});
      // In the puri's open top: half its 64 x 48 size, 10 up.
      props.push_back({"masala" + n, "PP6_PuriMasala.png", {32, 34}, 4, 1, 0});
      props.push_back({"chutney" + n, "PP6_puri_chatni.png", {32, 34}, 5, 1, 0});
      props.push_back({"sev" + n, "BV3_sevUse.png", {32, 34}, 4, 1, 0});
    }
    expectProps(props);
    EXPECT_FLOAT_EQ(sprite("arrow")->rotation(), -90);
    EXPECT_EQ(sprite("spoonLoad")->parent(), spoon());
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(masala(i)->parent(), puri(i));
      EXPECT_EQ(puri(i)->tag(), -1);
      // The sev lies over the masala, the chutney over both.
      const auto& layers = puri(i)->children();
      ASSERT_EQ(layers.size(), 3u);
      EXPECT_EQ(layers[0]->name(), "masala" + std::to_string(i));
      EXPECT_EQ(layers[1]->name(), "sev" + std::to_string(i));
      EXPECT_EQ(layers[2]->name(), "chutney" + std::to_string(i));
    }
    // The contents sit between the bowl's back and its front wall.
    EXPECT_LT(sprite("bowlBack")->localZOrder(), content(0)->localZOrder());
    EXPECT_GT(sprite("bowlFront")->localZOrder(), content(0)->localZOrder());
    EXPECT_EQ(sprite("background")->picture(), "Bhel_bg.png");
    EXPECT_FLOAT_EQ(find("next")->scale(), 0);

    // The masala and the spoon come out in 0.2 s.
    frames(11);
    EXPECT_LT(content(0)->scaleX(), 0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(content(0)->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(spoon()->scaleX(), 1);
    for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(content(i)->scaleX(), 0) << i;
  }
}

TEST_F(PuriMakingPart6Test, InPortraitEverythingToTouchOrDropOnLiesInsideTheScreen) {
  open(kPortrait);
  frames(12);
  const eng::Rect area{0, 0, 768, 1024};
  std::vector<std::string> props = {"plate", "bowlBack", "bowlFront", "spoon"};
  for (int i = 0; i < 5; ++i) props.push_back("puri" + std::to_string(i));
  for (const std::string& name : props) {
    SCOPED_TRACE(name);
    const eng::Rect box = sprite(name)->boundingBox();
    EXPECT_GE(box.minX(), area.minX());
    EXPECT_LE(box.maxX(), area.maxX());
    EXPECT_GE(box.minY(), area.minY());
    EXPECT_LE(box.maxY(), area.maxY());
  }
  // Every bowl content at the size it is shown at, the dip square and the hop into the bowl.
  const float shown[] = {0.5f, 1, 1, 0.8f};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    content(i)->setScale(shown[i]);
    EXPECT_LE(content(i)->boundingBox().maxX(), 768);
    content(i)->setScale(i == 0 ? 0.5f : 0);
  }
  EXPECT_LE(bowl({714 + 50, 288}).x, 768);
}

TEST_F(PuriMakingPart6Test, TheFirstPromptPlaysAtOnceAndTouchesWaitTwoSeconds) {
  open();
  EXPECT_EQ(newEffects(), std::vector<std::string>{kMasalaPrompt});
  EXPECT_EQ(SFX, lastPlay(kMasalaPrompt));
  frames(60 * 2 - 2);
  // A masala drag during the start delay is lost.
  fill(0);
  EXPECT_EQ(masala(0)->opacity(), 0);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_TRUE(listening());
  fill(0);
  EXPECT_EQ(masala(0)->opacity(), 255);
}

// [SECTION] Masala ------------------------------------------------------------------------------

TEST_F(PuriMakingPart6Test, EachMasalaFillEndsTheDragAndSendsTheSpoonBack) {
  ready();
  touchDown(grip());
  // Picked up, the spoon shows the masala on it and rides 100 above the finger.
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  EXPECT_EQ(sprite("spoonLoad")->opacity(), 255);
  touchMove({500, 400});
  EXPECT_POINT_NEAR(at("spoon"), Vec2(500, 500));
  EXPECT_EQ(spoon()->localZOrder(), 10);
  touchMove(spoonOver(kPlace[0]));
  EXPECT_EQ(masala(0)->opacity(), 255);
  const auto effects = newEffects();
  EXPECT_TRUE(played(effects, "Sparkle_"));
  EXPECT_TRUE(played(effects, "Appreciation"));
  eng::Node* sparkles = lastSparkles();
  ASSERT_NE(sparkles, nullptr);
  EXPECT_POINT_NEAR(layerPosition(sparkles), kPlace[0]);
  // The finger stays down and moves over the other puris: the spoon is no longer held.
  touchMove(spoonOver(kPlace[1]));
  EXPECT_EQ(masala(1)->opacity(), 0);
  frames(11);
  EXPECT_GT(at("spoon").distance(kLandscape.spoonHome), 1);
  frames(1);
  EXPECT_POINT_NEAR(at("spoon"), kLandscape.spoonHome);
  EXPECT_EQ(sprite("spoonLoad")->opacity(), 0);
  // No hold-off: a fill does not switch touch off.
  EXPECT_TRUE(listening());
  touchUp(spoonOver(kPlace[1]));
  EXPECT_EQ(filled(), 1);
}

TEST_F(PuriMakingPart6Test, FivePuriNeedFiveDragsAndTheFifthBringsTheSev) {
  ready();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filled(), i);
    EXPECT_FLOAT_EQ(content(0)->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(content(1)->scaleX(), 0);
    fill(i);
  }
  EXPECT_EQ(filled(), 5);
  EXPECT_FLOAT_EQ(content(0)->scaleX(), 0);
  EXPECT_FLOAT_EQ(content(1)->scaleX(), 1);
  // The spoon now carries sev, unseen until it is picked up again.
  EXPECT_EQ(sprite("spoonLoad")->picture(), "BV3_sevUse.png");
  EXPECT_FLOAT_EQ(sprite("spoonLoad")->scaleX(), 1);
  EXPECT_FLOAT_EQ(spoon()->scaleX(), 1);
  EXPECT_POINT_NEAR(at("spoon"), kLandscape.spoonHome);
  touchDown(grip());
  EXPECT_EQ(sprite("spoonLoad")->opacity(), 255);
  touchUp(grip());
}

TEST_F(PuriMakingPart6Test, AFilledPuriTakesNoMoreMasala) {
  ready();
  // This finger puts the spoon over the first puri and no other.
  const Vec2 overFirstOnly{130, 200};
  touchDown(grip());
  touchMove(overFirstOnly);
  touchUp(overFirstOnly);
  frames(13);
  ASSERT_EQ(masala(0)->opacity(), 255);
  newEffects();
  touchDown(grip());
  touchMove(overFirstOnly);
  // Nothing more: the spoon stays in the hand, no praise.
  EXPECT_EQ(filled(), 1);
  EXPECT_POINT_NEAR(at("spoon"), Vec2(130, 300));
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  // Covering a filled puri and an empty one, the empty one is filled.
  touchMove(spoonOver(kPlace[0]));
  EXPECT_EQ(masala(1)->opacity(), 255);
  EXPECT_EQ(filled(), 2);
  touchUp(spoonOver(kPlace[0]));
}

TEST_F(PuriMakingPart6Test, TheFifthFillsSevPromptIsHeardWholeWithoutPraiseOverIt) {
  // The fill that raises the step asks for the sev, and in that same frame the spoon goes home
  // (a stop) and praise would follow: the prompt plays on, and the praise stays silent.
  ready();
  for (int i = 0; i < 4; ++i) fill(i);
  newEffects();
  touchDown(grip());
  touchMove(spoonOver(kPlace[4]));
  const unsigned prompt = lastPlay(kSevPrompt);
  ASSERT_NE(prompt, 0u);
  EXPECT_EQ(stoppedAt(prompt), -1);
  EXPECT_TRUE(audio().isPlaying(prompt));
  EXPECT_EQ(SFX, prompt);
  EXPECT_FALSE(played(newEffects(), "Appreciation"));
  // Nor does lifting the finger that filled the puri cut it.
  touchUp(spoonOver(kPlace[4]));
  seconds(1);
  EXPECT_TRUE(audio().isPlaying(prompt));
  EXPECT_EQ(stoppedAt(prompt), -1);
}

TEST_F(PuriMakingPart6Test, BeforeAllFiveAreFilledTheSpoonOverThePlateOnlyFillsMasala) {
  ready();
  fill(0);
  startSev();
  EXPECT_EQ(filled(), 2);
  EXPECT_EQ(sev(0)->opacity(), 0);
  EXPECT_TRUE(listening());
  seconds(2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(sev(i)->opacity(), 0) << i;
}

// [SECTION] Sev ---------------------------------------------------------------------------------

TEST_F(PuriMakingPart6Test, TheSevRunServesAllFivePurisOnTimeFromItsOwnOffsets) {
  ready();
  fillAll();
  newEffects();
  startSev();
  EXPECT_FALSE(listening());
  // The first stop is (30, 50) from the first puri, every later one (50, 50) from its puri.
  const Vec2 stops[] = {kPlace[0] + Vec2{30, 50}, kPlace[1] + Vec2{50, 50},
                        kPlace[2] + Vec2{50, 50}, kPlace[3] + Vec2{50, 50},
                        kPlace[4] + Vec2{50, 50}};
  int frame = 0;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Puri i gets its sev at 0.5 s, 1.5 s, ... 4.5 s.
    const int shownAt = 30 + 60 * i;
    frames(shownAt - 1 - frame);
    EXPECT_EQ(sev(i)->opacity(), 0);
    EXPECT_GT(at("spoon").distance(stops[i]), 0.5f);
    frames(1);
    frame = shownAt;
    EXPECT_EQ(sev(i)->opacity(), 255);
    EXPECT_POINT_NEAR(at("spoon"), stops[i]);
    for (int later = i + 1; later < 5; ++later) EXPECT_EQ(sev(later)->opacity(), 0);
    EXPECT_FALSE(listening());
  }
  // At 5 s the run ends: sparkles over the plate, the red chutney, its prompt, touch back.
  frames(299 - frame);
  EXPECT_FALSE(listening());
  EXPECT_FLOAT_EQ(content(1)->scaleX(), 1);
  EXPECT_FALSE(played(newEffects(), kRedPrompt));
  frames(1);
  EXPECT_TRUE(listening());
  const auto effects = newEffects();
  EXPECT_TRUE(played(effects, kRedPrompt));
  EXPECT_TRUE(played(effects, "Sparkle_"));
  EXPECT_EQ(SFX, lastPlay(kRedPrompt));
  eng::Node* sparkles = lastSparkles();
  ASSERT_NE(sparkles, nullptr);
  EXPECT_POINT_NEAR(layerPosition(sparkles), kPlate);
  EXPECT_FLOAT_EQ(content(1)->scaleX(), 0);
  EXPECT_FLOAT_EQ(spoon()->scaleX(), 0);
  frames(12);
  EXPECT_FLOAT_EQ(content(2)->scaleX(), 1);
  // The run is over for good.
  seconds(3);
  EXPECT_POINT_NEAR(at("spoon"), stops[4]);
}

TEST_F(PuriMakingPart6Test, TheSevRunStartsAsSoonAsTheSpoonTouchesTheSquareOverThePlate) {
  // The spoon (120 x 210, 100 above the finger) and the square at (255, 269) sized 50.
  struct Case {
    Vec2 finger;
    bool starts;
  };
  const Case cases[] = {
      {{195.5f, 200}, true},  {{194.5f, 200}, false},  // its right edge reaches x 255
      {{365.5f, 200}, false}, {{364.5f, 200}, true},   // its left edge passes x 305
      {{280, 64.5f}, true},   {{280, 63.5f}, false},   // its top reaches y 269
      {{280, 323.5f}, true},  {{280, 324.5f}, false},  // its bottom passes y 319
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ready();
    fillAll();
    touchDown(grip());
    touchMove(c.finger);
    EXPECT_EQ(!listening(), c.starts);
    touchUp(c.finger);
    frames(30);
    EXPECT_EQ(sev(0)->opacity() == 255, c.starts);
  }
}

TEST_F(PuriMakingPart6Test, PurisCannotBePickedBeforeTheyAreToBeDipped) {
  ready();
  for (int stage = 0; stage < 2; ++stage) {
    SCOPED_TRACE(stage == 0 ? "masala" : "sev");
    if (stage == 1) fillAll();
    touchDown(kPlace[1]);
    touchMove({500, 300});
    EXPECT_POINT_NEAR(at("puri1"), kPlace[1]);
    touchUp({500, 300});
    frames(31);
  }
}

// [SECTION] Dipping -----------------------------------------------------------------------------

TEST_F(PuriMakingPart6Test, ARedDipHopsIntoTheBowlAndComesBackWithChutney) {
  ready();
  toRed();
  eng::Sprite* p = puri(2);
  touchDown(kPlace[2]);
  // The touch is on the plate, which takes the bowl's content too: two taps.
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "TapItem.mp3"}));
  touchMove({500, 300});
  EXPECT_POINT_NEAR(at("puri2"), Vec2(500, 400));
  EXPECT_EQ(p->localZOrder(), 10);
  touchMove(dipFinger());
  EXPECT_FALSE(listening());
  touchUp(dipFinger());
  frames(30);
  EXPECT_POINT_NEAR(at("puri2"), Vec2(715, 294));
  frames(12);
  EXPECT_FLOAT_EQ(p->scaleX(), 0);
  frames(11);
  EXPECT_EQ(chutney(2)->opacity(), 0);
  EXPECT_FALSE(played(newEffects(), "Appreciation"));
  frames(1);
  // Under the chutney for 0.2 s, then up red.
  EXPECT_EQ(chutney(2)->opacity(), 255);
  EXPECT_TRUE(played(newEffects(), "Appreciation"));
  frames(12);
  EXPECT_FLOAT_EQ(p->scaleX(), 1);
  frames(29);
  EXPECT_EQ(p->localZOrder(), 10);
  frames(1);
  // 1.6 s: home, sparkles there, back in its place in the pile.
  EXPECT_POINT_NEAR(at("puri2"), kPlace[2]);
  EXPECT_TRUE(played(newEffects(), "Sparkle_"));
  EXPECT_POINT_NEAR(layerPosition(lastSparkles()), kPlace[2]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(puri(i)->localZOrder(), i + 1) << i;
  EXPECT_EQ(p->tag(), -1);
  frames(23);
  EXPECT_FALSE(listening());
  frames(1);
  // 2 s after the drop: touch is back.
  EXPECT_TRUE(listening());
}

TEST_F(PuriMakingPart6Test, APuriDipsTheMomentItsBoxTouchesTheSquareOverTheBowl) {
  // The puri is 64 x 48 and rides 100 above the finger; the square is (714, 288) sized 50.
  struct Case {
    Vec2 finger;
    bool dips;
  };
  const Case cases[] = {
      {{682.5f, 213}, true}, {{681.5f, 213}, false},  // its right edge reaches x 714
      {{795.5f, 213}, true}, {{796.5f, 213}, false},  // its left edge passes x 764
      {{739, 164.5f}, true}, {{739, 163.5f}, false},  // its top reaches y 288
      {{739, 261.5f}, true}, {{739, 262.5f}, false},  // its bottom passes y 338
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ready();
    toRed();
    touchDown(kPlace[0]);
    touchMove(c.finger);
    EXPECT_EQ(!listening(), c.dips);
    touchUp(c.finger);
    frames(60);
    EXPECT_EQ(chutney(0)->opacity() == 255, c.dips);
  }
}

TEST_F(PuriMakingPart6Test, RedComesBeforeGreenAndARedPuriDoesNotDipTwice) {
  ready();
  toRed();
  for (int i = 0; i < 4; ++i) dip(i);
  newEffects();
  // Four are red: the bowl still holds the red chutney, and a red puri brought to it again
  // goes back unchanged (no second red, no green).
  EXPECT_FLOAT_EQ(content(2)->scaleX(), 1);
  EXPECT_FLOAT_EQ(content(3)->scaleX(), 0);
  touchDown(kPlace[0]);
  touchMove(dipFinger());
  // It only follows the finger: no hop, no hold-off.
  EXPECT_POINT_NEAR(at("puri0"), dipFinger() + Vec2(0, 100));
  EXPECT_TRUE(listening());
  touchUp(dipFinger());
  EXPECT_EQ(puri(0)->tag(), -1);
  EXPECT_EQ(puri(0)->picture(), "PP3_Puri3.png");
  frames(120);
  EXPECT_POINT_NEAR(at("puri0"), kPlace[0]);
  EXPECT_FALSE(played(newEffects(), "Appreciation"));
  EXPECT_FLOAT_EQ(content(3)->scaleX(), 0);

  // The fifth red dip brings the green pani, at 0.8, and asks for it when it is home.
  dipNow(4);
  frames(95);
  EXPECT_FLOAT_EQ(content(3)->scaleX(), 0);
  EXPECT_FALSE(played(newEffects(), kGreenPrompt));
  frames(1);
  EXPECT_TRUE(played(newEffects(), kGreenPrompt));
  EXPECT_EQ(SFX, lastPlay(kGreenPrompt));
  EXPECT_FLOAT_EQ(content(2)->scaleX(), 0);
  frames(12);
  EXPECT_FLOAT_EQ(content(3)->scaleX(), 0.8f);
  EXPECT_EQ(sceneName(), "PuriMakingPart6");
}

TEST_F(PuriMakingPart6Test, AGreenDipFillsThePuriWithPaniAndItCannotBePickedAgain) {
  ready();
  toGreen();
  eng::Sprite* p = puri(3);
  dipNow(3);
  // Marked at the drop.
  EXPECT_EQ(p->tag(), 2);
  frames(53);
  EXPECT_EQ(p->picture(), "PP3_Puri3.png");
  frames(1);
  EXPECT_EQ(p->picture(), "PP6_PuriReady.png");
  for (eng::Sprite* t : {masala(3), sev(3), chutney(3)}) EXPECT_EQ(t->opacity(), 0) << t->name();
  EXPECT_TRUE(played(newEffects(), "Appreciation"));
  frames(66);
  EXPECT_POINT_NEAR(at("puri3"), kPlace[3]);
  ASSERT_TRUE(listening());
  // Full of pani, it stays on the plate.
  newEffects();
  touchDown(kPlace[3]);
  touchMove({500, 300});
  EXPECT_POINT_NEAR(at("puri3"), kPlace[3]);
  touchUp({500, 300});
  // Only the bowl's content answered the touch on the plate.
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
}

TEST_F(PuriMakingPart6Test, TheMealComesAfterTheFifthGreenDipAndNotBefore) {
  ready();
  toGreen();
  for (int i = 0; i < 4; ++i) {
    dip(i);
    EXPECT_EQ(sceneName(), "PuriMakingPart6");
    EXPECT_FALSE(director.inTransition());
  }
  seconds(3);
  EXPECT_EQ(sceneName(), "PuriMakingPart6");
  EXPECT_FALSE(director.inTransition());
  newEffects();
  dipNow(4);
  frames(95);
  EXPECT_FALSE(director.inTransition());
  EXPECT_FALSE(played(newEffects(), "ViewDone"));
  EXPECT_NE(at("arrow").x, 100000);
  // The scene stays alive through the fade; its props are read before the fade ends.
  eng::Sprite* arrow = sprite("arrow");
  PuriMakingPart6* serving = scene();
  frames(1);
  // The fifth puri is home: the stars rain down, the arrow goes, the meal fades in.
  EXPECT_TRUE(played(newEffects(), "ViewDone.mp3"));
  EXPECT_NE(serving->childByName("PhaseCompleteParticle"), nullptr);
  EXPECT_POINT_NEAR(arrow->position(), Vec2(100000, 100000));
  EXPECT_EQ(arrow->numberOfRunningActions(), 0);
  EXPECT_TRUE(director.inTransition());
  frames(59);
  EXPECT_TRUE(director.inTransition());
  frames(1);
  EXPECT_FALSE(director.inTransition());
  EXPECT_EQ(sceneName(), "EatingView");
  auto* food = dynamic_cast<eng::RadialProgress*>(find("food"));
  ASSERT_NE(food, nullptr);
  EXPECT_EQ(food->picture(), "Eat_PaniPuri.png");
  EXPECT_FLOAT_EQ(food->percentage(), 100);
}

TEST_F(PuriMakingPart6Test, TheHintArrowSlidesToTheBowlThroughBothDippings) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(std::to_string(o.w) + "x" + std::to_string(o.h));
    ready(o);
    fillAll();
    startSev();
    frames(300);
    // From under the plate to under the bowl in 2 s, again and again, from the frame after
    // the run ends.
    const Vec2 from{263, 153}, to = bowl({712, 163});
    EXPECT_POINT_NEAR(at("arrow"), Vec2(100000, 100000));
    for (int lap = 0; lap < 2; ++lap) {
      SCOPED_TRACE(lap);
      frames(1);
      EXPECT_POINT_NEAR(at("arrow"), from + (to - from) * (1.0f / 120));
      frames(59);
      EXPECT_POINT_NEAR(at("arrow"), from + (to - from) * 0.5f);
      frames(60);
      EXPECT_POINT_NEAR(at("arrow"), to);
    }
    for (int i = 0; i < 5; ++i) dip(i);
    // Still going while the green pani is offered.
    EXPECT_EQ(sprite("arrow")->numberOfRunningActions(), 1);
    const Vec2 before = at("arrow");
    frames(1);
    EXPECT_GT(at("arrow").distance(before), 0);
  }
}

// [SECTION] Letting go and holding off ----------------------------------------------------------

TEST_F(PuriMakingPart6Test, APuriLetGoAwayFromTheBowlGoesBackAndTouchRestsHalfASecond) {
  ready();
  toRed();
  const unsigned prompt = SFX;
  touchDown(kPlace[1]);
  touchMove({500, 300});
  touchUp({500, 300});
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_EQ(puri(1)->localZOrder(), 2);
  EXPECT_FALSE(listening());
  frames(11);
  EXPECT_GT(at("puri1").distance(kPlace[1]), 1);
  frames(1);
  EXPECT_POINT_NEAR(at("puri1"), kPlace[1]);
  EXPECT_POINT_NEAR(at("plate"), kPlate);
  EXPECT_POINT_NEAR(at("content2"), bowl({712, 281}));
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_EQ(chutney(1)->opacity(), 0);
  // Nothing was lost: it dips now.
  dipNow(1);
  frames(60);
  EXPECT_EQ(chutney(1)->opacity(), 255);
}

TEST_F(PuriMakingPart6Test, ATouchAwayFromThePlateAndTheBowlHoldsNothingOff) {
  ready();
  toRed();
  const unsigned prompt = SFX;
  tap({500, 600});
  EXPECT_TRUE(listening());
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_TRUE(newEffects().empty());
  // The frame's debug line counts touch ends: five fills ended before, while the sev drag's end
  // was lost with touch off.
  EXPECT_EQ(logLines.back(), "pos[5]=Vec2(500.00,600.00);");
}

TEST_F(PuriMakingPart6Test, APuriStillMovingCannotBePicked) {
  ready();
  toRed();
  puri(0)->runAction(eng::MoveBy::create(1, {0, 0}));
  touchDown(kPlace[0]);
  touchMove(dipFinger());
  EXPECT_POINT_NEAR(at("puri0"), kPlace[0]);
  EXPECT_EQ(chutney(0)->opacity(), 0);
  touchUp(dipFinger());
  seconds(1);
  ASSERT_TRUE(listening());
  dipNow(0);
  EXPECT_FALSE(listening());
}

TEST_F(PuriMakingPart6Test, WhereTwoPurisOverlapTheOneOnTopIsTaken) {
  ready();
  toRed();
  // Puri 4 lies over puri 1 and puri 2 at the front of the plate.
  const Vec2 both{238, 258};
  ASSERT_TRUE(puri(1)->boundingBox().containsPoint(both));
  ASSERT_TRUE(puri(4)->boundingBox().containsPoint(both));
  touchDown(both);
  touchMove({500, 300});
  EXPECT_POINT_NEAR(at("puri4"), Vec2(500, 400));
  EXPECT_POINT_NEAR(at("puri1"), kPlace[1]);
  touchUp({500, 300});
}

TEST_F(PuriMakingPart6Test, ABowlContentCaughtGrowingStillComesToFullSize) {
  ready();
  fillAll();
  startSev();
  frames(300);
  // Touch is back as the red chutney starts to grow; a tap on the plate at once.
  ASSERT_LT(content(2)->scaleX(), 1);
  frames(3);
  // On the plate, clear of the puris.
  tap({130, 210});
  EXPECT_FLOAT_EQ(content(2)->scaleX(), 1);
  frames(30);
  EXPECT_FLOAT_EQ(content(2)->scaleX(), 1);
}

TEST_F(PuriMakingPart6Test, TheBackKeyLeadsToTheDishMenuDuringTheSevRun) {
  ready();
  fillAll();
  startSev();
  frames(60);
  back();
  frames(1);
  EXPECT_TRUE(director.inTransition());
  frames(30);
  EXPECT_EQ(sceneName(), "LevelScreen");
  // The run's timer went with the scene.
  seconds(5);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

// [SECTION] Prompts, other dishes, the bot ------------------------------------------------------

TEST_F(PuriMakingPart6Test, ThePromptsComeInTheOrderOfTheWork) {
  ready();
  toGreen();
  for (int i = 0; i < 5; ++i) dip(i);
  std::vector<std::string> prompts;
  for (const std::string& e : audio().effectsPlayed()) {
    if (e == kMasalaPrompt || e == kSevPrompt || e == kRedPrompt || e == kGreenPrompt)
      prompts.push_back(e);
  }
  EXPECT_EQ(prompts,
            (std::vector<std::string>{kMasalaPrompt, kSevPrompt, kRedPrompt, kGreenPrompt}));
}

TEST_F(PuriMakingPart6Test, EachSubStepHasItsPromptAndOtherValuesPlayNothing) {
  open();
  newEffects();
  const char* const expected[] = {"", kMasalaPrompt, kSevPrompt, kRedPrompt, kGreenPrompt, ""};
  for (int i = -1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    scene()->SoundPlay(i);
    const auto effects = newEffects();
    if (*expected[i + 1] == 0) {
      EXPECT_TRUE(effects.empty());
    } else {
      EXPECT_EQ(effects, std::vector<std::string>{expected[i + 1]});
      EXPECT_EQ(SFX, lastPlay(expected[i + 1]));
    }
  }
}

TEST_F(PuriMakingPart6Test, EveryDishValueGoesOnToTheMealWithoutACrash) {
  // Only the pani puri comes here; whatever the dish value, the last dip serves the meal.
  for (int level : {2, 0, 1, 3, 4, 7}) {
    SCOPED_TRACE("whichLevel " + std::to_string(level));
    ready(kLandscape, level);
    toGreen();
    for (int i = 0; i < 5; ++i) dip(i);
    seconds(1);
    EXPECT_EQ(sceneName(), "EatingView");
    EXPECT_EQ(whichLevel, level);
  }
}

TEST_F(PuriMakingPart6Test, TheBotFillsSprinklesDipsAndReachesTheMealInBothOrientations) {
  for (const Orientation& o : {kLandscape, kPortrait}) {
    SCOPED_TRACE(std::to_string(o.w) + "x" + std::to_string(o.h));
    open(o);
    Autoplay bot("pani");
    int fills = 0, sevs = 0, red = 0, green = 0, frame = 0;
    for (; frame < 60 * 90 && sceneName() != "EatingView"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
      if (sceneName() != "PuriMakingPart6") continue;
      fills = sevs = red = green = 0;
      for (int i = 0; i < 5; ++i) {
        fills += masala(i)->opacity() == 255 || puri(i)->tag() == 2;
        sevs += sev(i)->opacity() == 255 || puri(i)->tag() == 2;
        red += chutney(i)->opacity() == 255 || puri(i)->tag() == 2;
        green += puri(i)->tag() == 2;
      }
    }
    EXPECT_EQ(sceneName(), "EatingView");
    EXPECT_EQ(fills, 5);
    EXPECT_EQ(sevs, 5);
    EXPECT_EQ(red, 5);
    EXPECT_EQ(green, 5);
    // Five fills, the 5 s sev run and ten dips of 2 s, with the bot's pauses.
    EXPECT_LT(frame, 60 * 45);
  }
}

}  // namespace
}  // namespace game::testing
