// Topping the sev puris: the ring of twelve puris and the bowl, the portion's serve test during
// the move (one puri a move, the first in the ring's order), its shrinking and its trips back to
// the bowl after every fourth puri, the nine toppings in order with their prompts, the salt shaken
// once and the eating view on the frame it is due, the hold-offs, portrait, and the bot.
#include <algorithm>
#include <string>
#include <vector>

#include "app/globals.h"
#include "common/layout_check.h"
#include "desktop/autoplay.h"
#include "eating/EatingView.h"
#include "engine/particle_system.h"
#include "engine/radial_progress.h"
#include "steps/SevPuriPart5.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using eng::Vec2;

constexpr int kPuris = 12;
constexpr int kToppings = 9;
constexpr int kSalt = 8;

const Vec2 kPuri[kPuris] = {{250, 263}, {113, 264}, {162, 299}, {238, 309}, {317, 300}, {373, 268},
                            {351, 221}, {280, 202}, {204, 207}, {133, 222}, {187, 255}, {300, 253}};

struct Topping {
  const char* item;
  Vec2 home;  // landscape
  float scale;
  const char* onPuri;
  const char* prompt;
};
const Topping kTopping[kToppings] = {
    {"DabeliV3_PotatoAnimation6.png",
     {712, 281},
     0.9f,
     "PP6_PuriMasala.png",
     "Add The Mashed potato.mp3"},
    {"BV1_CuttedFruit1.png", {712, 281}, 0.9f, "SV5_Onion.png", "Add The Onion into the bowl.mp3"},
    {"BV1_CuttedFruit4.png",
     {712, 281},
     0.9f,
     "SV5_coriander.png",
     "Add The Coriander into the bowl.mp3"},
    {"BV3_Greenchatni.png", {712, 301}, 1.0f, "SV5_GreenChatni.png", "Add The Green Chutney.mp3"},
    {"BV3_redchatni.png", {712, 301}, 1.0f, "SPM_RedChutni.png", "Add The Red Chutney.mp3"},
    {"BV1_CuttedFruit5.png",
     {712, 281},
     0.85f,
     "SMP_Tomato.png",
     "Add The Tomato into the bowl.mp3"},
    {"BV3_sev.png", {712, 291}, 0.9f, "BV3_sevUse.png", "Add Some Sev To Puri.mp3"},
    {"CV2_PanRedMasala.png", {712, 301}, 1.0f, "SPM_SpicesUsed.png", "Add Red Chilli Powder.mp3"},
    {"BV3_Salt.png", {712, 281}, 0.9f, "SPM_Salt.png", "Add Some Salt.mp3"},
};
// The bowl's size while each topping is offered (left as it was for the onion, the coriander and
// the sev; gone for the salt).
const float kBowlScale[kToppings] = {0.8f, 0.8f, 0.8f, 1.0f, 1.0f, 0.8f, 0.8f, 1.0f, 0.0f};
// In portrait the plate and its puris stand at the window's centre, a little higher, and the
// bowl and its portions on the counter below them.
const Vec2 kPortraitPlateShift{142, 60};
const Vec2 kPortraitBowlShift{-327, -180};
// A finger that holds the salt over the middle of the square at (243, 261) sized 50.
const Vec2 kSaltOverPlate{268, 186};

struct Orientation {
  int w, h;
};
const Orientation kOrientations[] = {{1024, 768}, {768, 1024}};

class SevPuriPart5Test : public GameTest {
 protected:
  // The scene as the vegetable cutting opens it for sev puri, before its start delay.
  void open(int w = 1024, int h = 768, int level = 4) {
    w_ = w, h_ = h;
    openScreen(SevPuriPart5::createScene, w, h, level);
  }
  // Opened and listening, the first prompt heard.
  void ready(int w = 1024, int h = 768) {
    open(w, h);
    seconds(2);
    newEffects();
  }
  SevPuriPart5* scene() { return screenAs<SevPuriPart5>(); }
  bool listening() {
    return scene() && scene()->touchListener() && scene()->touchListener()->isEnabled();
  }
  eng::Sprite* portion(int t) { return sprite("item" + std::to_string(t)); }
  eng::Sprite* stock(int t) { return sprite("stock" + std::to_string(t)); }
  eng::Sprite* puri(int p) { return sprite("puri" + std::to_string(p)); }
  eng::Sprite* topping(int p, int t) {
    return sprite("topping" + std::to_string(p) + "_" + std::to_string(t));
  }
  Vec2 bowlShift() const { return w_ > h_ ? Vec2{0, 0} : kPortraitBowlShift; }
  Vec2 plateShift() const { return w_ > h_ ? Vec2{0, 0} : kPortraitPlateShift; }
  Vec2 home(int t) const { return kTopping[t].home + bowlShift(); }
  // The finger that holds a portion (ridden 100 above it) right over a puri.
  Vec2 over(int p) const { return kPuri[p] + plateShift() - Vec2{0, 100}; }
  // How many puris have topping t.
  int served(int t) {
    int n = 0;
    for (int p = 0; p < kPuris; ++p) n += topping(p, t)->opacity() == 255;
    return n;
  }
  // One trip from the bowl over the given puris, lifting at the last.
  void trip(int t, std::vector<int> order) {
    touchDown(home(t));
    for (int p : order) touchMove(over(p));
    touchUp(over(order.back()));
  }
  // All twelve puris in the ring's order, four a trip, until touch is back for the next topping.
  void serveAll(int t) {
    for (int first = 0; first < kPuris; first += 4) {
      trip(t, {first, first + 1, first + 2, first + 3});
      frames(30);
    }
  }
  void advanceTo(int t) {
    for (int s = 0; s < t; ++s) serveAll(s);
  }
  unsigned lastPlay(const std::string& prefix) {
    unsigned id = 0;
    for (const auto& c : audio().calls)
      if (c.what == "playEffect" && c.file.rfind(prefix, 0) == 0) id = c.id;
    return id;
  }
  static bool played(const std::vector<std::string>& effects, const std::string& prefix) {
    return std::any_of(effects.begin(), effects.end(),
                       [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
  }
  // The calls of the audio player about one clip id.
  std::vector<eng::AudioCall> callsFor(unsigned id) {
    std::vector<eng::AudioCall> out;
    for (const auto& c : audio().calls)
      if (c.id == id && (c.what == "playEffect" || c.what == "stopEffect")) out.push_back(c);
    return out;
  }

  // The last child of the screen by that name (sparkles stay after they burst).
  eng::Node* newest(const std::string& name) {
    eng::Node* found = nullptr;
    for (const auto& c : screen()->children())
      if (c->name() == name) found = c.get();
    return found;
  }

  int w_ = 1024, h_ = 768;
};

// [SECTION] Set-up ------------------------------------------------------------------------------

TEST_F(SevPuriPart5Test, TheRingOfPurisThePlateAndTheBowlStandInPlaceInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.w > o.h ? "landscape" : "portrait");
    open(o.w, o.h);
    EXPECT_EQ(sceneName(), "SevPuriPart5");
    std::vector<PropAt> props = {
        {"plate", "SPM_plate.png", Vec2{242, 243} + plateShift(), 2, 1.2f, 255},
        {"bowlBack", "BV3_Bowl2_Part1.png", Vec2{711, 260} + bowlShift(), 1, 0.8f, 255},
        {"bowlFront", "BV3_Bowl2_Part2.png", Vec2{711, 260} + bowlShift(), 3, 0.8f, 255},
    };
    for (int p = 0; p < kPuris; ++p) {
      props.push_back(
          {"puri" + std::to_string(p), "SPM_Puri4.png", kPuri[p] + plateShift(), 4, 1, 255});
      // Every topping waits unseen in the middle of every puri (60 by 40).
      for (int t = 0; t < kToppings; ++t) {
        props.push_back({"topping" + std::to_string(p) + "_" + std::to_string(t),
                         kTopping[t].onPuri,
                         {30, 20},
                         2,
                         1,
                         0});
      }
    }
    // Stock and portion of every topping in the bowl, all still at scale 0 as the scene opens.
    for (int t = 0; t < kToppings; ++t) {
      props.push_back({"stock" + std::to_string(t), kTopping[t].item, home(t), 2, 0, 255});
      props.push_back({"item" + std::to_string(t), kTopping[t].item, home(t), 2, 0, 255});
    }
    expectProps(props);

    for (int p = 0; p < kPuris; ++p) {
      SCOPED_TRACE(p);
      // The toppings are children of their puri, in the order they are served.
      const auto& children = puri(p)->children();
      ASSERT_EQ(children.size(), static_cast<size_t>(kToppings));
      for (int t = 0; t < kToppings; ++t) EXPECT_EQ(children[t].get(), topping(p, t));
    }
    // Each portion lies over its own stock.
    const auto& all = screen()->children();
    for (int t = 0; t < kToppings; ++t) {
      const auto at = [&](eng::Node* n) {
        return std::find_if(all.begin(), all.end(), [n](const auto& c) { return c.get() == n; });
      };
      EXPECT_LT(at(stock(t)), at(portion(t))) << t;
    }

    auto* grains = dynamic_cast<eng::ParticleSystem*>(find("sugar"));
    ASSERT_NE(grains, nullptr);
    EXPECT_EQ(grains->file(), "sugar.plist");
    EXPECT_POINT_NEAR(grains->position(), Vec2(314, 446) + plateShift());
    EXPECT_EQ(grains->localZOrder(), 11);
    EXPECT_FALSE(grains->isActive());

    EXPECT_EQ(sprite("background")->picture(), "Bhel_bg.png");
    EXPECT_POINT_NEAR(layerPosition(find("background")),
                      o.w > o.h ? Vec2(512, 384) : Vec2(384, 512));
    EXPECT_EQ(sprite("next")->picture(), "setting_next.png");
    EXPECT_FLOAT_EQ(find("next")->scale(), 0);
  }
}

TEST_F(SevPuriPart5Test, TheMashedPotatoComesUpWithItsPromptAndTouchesWaitTwoSeconds) {
  open();
  EXPECT_EQ(newEffects(), std::vector<std::string>{kTopping[0].prompt});
  EXPECT_EQ(SFX, lastPlay(kTopping[0].prompt));
  frames(11);
  EXPECT_LT(portion(0)->scaleX(), 0.9f);
  frames(1);
  // 0.2 s: the potato is in the bowl, portion and stock; nothing else is.
  for (int t = 0; t < kToppings; ++t) {
    EXPECT_FLOAT_EQ(portion(t)->scaleX(), t == 0 ? 0.9f : 0.0f) << t;
    EXPECT_FLOAT_EQ(stock(t)->scaleX(), t == 0 ? 0.9f : 0.0f) << t;
  }

  // A trip during the start delay is lost: nothing picked up, nothing served.
  frames(120 - 12 - 1);
  trip(0, {0});
  EXPECT_FALSE(listening());
  EXPECT_POINT_NEAR(portion(0)->position(), home(0));
  EXPECT_EQ(served(0), 0);
  EXPECT_TRUE(newEffects().empty());

  // Two seconds in, touch is heard, without a second prompt.
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_TRUE(newEffects().empty());
  touchDown(home(0));
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  touchMove(over(0));
  EXPECT_EQ(served(0), 1);
}

// [SECTION] Carrying and serving ----------------------------------------------------------------

TEST_F(SevPuriPart5Test, ThePortionRidesAboveTheFingerOverEverything) {
  ready();
  touchDown(home(0));
  touchMove({600, 500});
  EXPECT_POINT_NEAR(portion(0)->position(), Vec2(600, 600));
  EXPECT_EQ(portion(0)->localZOrder(), 10);
  // The stock stays in the bowl.
  EXPECT_POINT_NEAR(stock(0)->position(), home(0));
  EXPECT_FLOAT_EQ(stock(0)->scaleX(), 0.9f);
}

TEST_F(SevPuriPart5Test, OnlyThePortionOnOfferIsTakenAndOnlyFromItsOwnBox) {
  struct Case {
    Vec2 at;
    bool taken;
  };
  // The potato at 0.9 is 135 by 90 around (712, 281).
  const Case cases[] = {
      {{712, 281}, true},     {{644.5f, 281}, true}, {{643.5f, 281}, false}, {{779.5f, 281}, true},
      {{780.5f, 281}, false}, {{712, 326}, true},    {{712, 327}, false},    {{500, 300}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
    ready();
    touchDown(c.at);
    EXPECT_EQ(newEffects() == std::vector<std::string>{"TapItem.mp3"}, c.taken);
    touchMove({600, 500});
    EXPECT_EQ(portion(0)->position().distance({600, 600}) < 1e-3f, c.taken);
    touchUp({600, 500});
  }
}

TEST_F(SevPuriPart5Test, OneMoveServesOnePuriTheFirstInTheRingsOrderThatLacksTheTopping) {
  struct Move {
    Vec2 finger;
    int served;  // the puri served by this move, -1 for none
  };
  // The potato, 150 by 100, covers several puris at once; it shrinks with every serving.
  const Move moves[] = {
      {{250, 163}, 0},   // at 0.9 it covers puris 0, 4, 10 and 11: the first is 0
      {{250, 163}, 11},  // at 0.7 only 0 and 11; 0 has it already
      {{250, 163}, -1},  // at 0.5 only 0
      {{187, 155}, 10},  // over puri 10 alone
      {{317, 200}, 4},   // at 0.3 over puri 4: the fourth serving, and back to the bowl
  };
  ready();
  touchDown(home(0));
  float scale = 0.9f;
  std::vector<bool> has(kPuris, false);
  for (const Move& m : moves) {
    SCOPED_TRACE(::testing::Message() << m.finger.x << "," << m.finger.y);
    touchMove(m.finger);
    if (m.served >= 0) {
      has[static_cast<size_t>(m.served)] = true;
      scale -= 0.2f;
    }
    for (int p = 0; p < kPuris; ++p) {
      EXPECT_EQ(topping(p, 0)->opacity(), has[static_cast<size_t>(p)] ? 255 : 0) << "puri " << p;
      // No other topping has come with it.
      for (int t = 1; t < kToppings; ++t) EXPECT_EQ(topping(p, t)->opacity(), 0);
    }
    EXPECT_NEAR(portion(0)->scaleX(), scale, 1e-5);
  }
  EXPECT_FALSE(listening());
}

TEST_F(SevPuriPart5Test, APuriPassedOverTwiceGetsTheToppingOnce) {
  ready();
  newEffects();
  touchDown(home(0));
  // Over puri 5 alone (the portion's box reaches neither puri 4 nor puri 6).
  const Vec2 finger{420, 180};
  touchMove(finger);
  EXPECT_EQ(topping(5, 0)->opacity(), 255);
  EXPECT_NEAR(portion(0)->scaleX(), 0.7f, 1e-5);
  touchMove(finger);
  touchMove({600, 450});
  touchMove(finger);
  EXPECT_NEAR(portion(0)->scaleX(), 0.7f, 1e-5);
  EXPECT_EQ(served(0), 1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapItem.mp3"});
  EXPECT_TRUE(listening());
  touchUp(finger);
  frames(30);

  // The puri keeps counting as served: the next trip needs three more for the fourth.
  trip(0, {0, 1, 2});
  EXPECT_FALSE(listening());
  EXPECT_EQ(served(0), 4);
}

TEST_F(SevPuriPart5Test, ThePortionShrinksWithEachPuriAndComesBackFullAfterTheFourth) {
  struct Case {
    int t;
    float scales[5];  // offered, then after each of four servings
  };
  const Case cases[] = {
      {0, {0.9f, 0.7f, 0.5f, 0.3f, 0.1f}},
      {3, {1.0f, 0.8f, 0.6f, 0.4f, 0.2f}},       // the green chutney
      {5, {0.85f, 0.65f, 0.45f, 0.25f, 0.05f}},  // the tomato
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    ready();
    advanceTo(c.t);
    EXPECT_FLOAT_EQ(portion(c.t)->scaleX(), c.scales[0]);
    newEffects();
    touchDown(home(c.t));
    for (int p = 0; p < 4; ++p) {
      touchMove(over(p));
      EXPECT_NEAR(portion(c.t)->scaleX(), c.scales[p + 1], 1e-5) << "puri " << p;
      EXPECT_EQ(listening(), p < 3);
    }
    // The fourth: sparkles over that puri and praise; back to the bowl, touch off half a second.
    const auto fresh = newEffects();
    EXPECT_TRUE(played(fresh, "Sparkle_"));
    EXPECT_TRUE(played(fresh, "Appreciation"));
    eng::Node* sparkles = newest("ToolCompleteParticle");
    ASSERT_NE(sparkles, nullptr);
    EXPECT_POINT_NEAR(sparkles->position(), kPuri[3]);
    EXPECT_EQ(portion(c.t)->localZOrder(), 2);
    touchUp(over(3));  // lost

    frames(11);
    EXPECT_GT(portion(c.t)->position().distance(home(c.t)), 1);
    frames(1);
    EXPECT_POINT_NEAR(portion(c.t)->position(), home(c.t));
    EXPECT_NEAR(portion(c.t)->scaleX(), c.scales[4], 1e-5);
    frames(12);
    EXPECT_FLOAT_EQ(portion(c.t)->scaleX(), c.scales[0]);
    frames(5);
    EXPECT_FALSE(listening());
    frames(1);
    EXPECT_TRUE(listening());
    EXPECT_EQ(served(c.t), 4);
  }
}

TEST_F(SevPuriPart5Test, TheCountRunsOverAllTripsOfATopping) {
  ready();
  // Two puris, then let go: home and full again, touch off half a second, the count kept.
  trip(0, {0, 1});
  EXPECT_FALSE(listening());
  EXPECT_EQ(portion(0)->localZOrder(), 2);
  frames(24);
  EXPECT_FLOAT_EQ(portion(0)->scaleX(), 0.9f);
  EXPECT_POINT_NEAR(portion(0)->position(), home(0));
  frames(6);
  ASSERT_TRUE(listening());
  newEffects();

  // Two more make the fourth: the portion goes home after only two on this trip.
  touchDown(home(0));
  touchMove(over(2));
  EXPECT_TRUE(listening());
  touchMove(over(3));
  EXPECT_FALSE(listening());
  EXPECT_NEAR(portion(0)->scaleX(), 0.5f, 1e-5);
  EXPECT_TRUE(played(newEffects(), "Appreciation"));
  // The finger goes on over the next puri while touch is off: nothing happens; nor once touch is
  // back, as nothing is held any more.
  touchMove(over(4));
  frames(30);
  ASSERT_TRUE(listening());
  touchMove(over(4));
  touchUp(over(4));
  EXPECT_EQ(topping(4, 0)->opacity(), 0);
  EXPECT_TRUE(listening());
  EXPECT_EQ(served(0), 4);
  trip(0, {4, 5, 6, 7});
  frames(30);
  trip(0, {8, 9, 10, 11});
  EXPECT_EQ(served(0), 12);
  // The next topping starts counting from nothing: twelve more servings finish it too.
  frames(30);
  serveAll(1);
  EXPECT_EQ(served(1), 12);
  EXPECT_FLOAT_EQ(portion(2)->scaleX(), 0.9f);
}

TEST_F(SevPuriPart5Test, ALetGoPortionGoesHomeRefilledAndTheFingerCutsThePrompt) {
  open();
  seconds(2);
  const unsigned prompt = SFX;
  ASSERT_TRUE(audio().isPlaying(prompt));
  // A tap on the counter holds nothing: the prompt stops, touch stays on.
  tap({500, 600});
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_TRUE(listening());
  EXPECT_EQ(logLines.back(), "pos[0]=Vec2(500.00,600.00);");

  touchDown(home(0));
  touchMove(over(0));
  touchMove({600, 500});
  touchUp({600, 500});
  EXPECT_FALSE(listening());
  EXPECT_EQ(portion(0)->localZOrder(), 2);
  frames(12);
  EXPECT_POINT_NEAR(portion(0)->position(), home(0));
  EXPECT_NEAR(portion(0)->scaleX(), 0.7f, 1e-5);
  frames(12);
  EXPECT_FLOAT_EQ(portion(0)->scaleX(), 0.9f);
  frames(5);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  EXPECT_EQ(served(0), 1);
}

// [SECTION] The nine toppings -------------------------------------------------------------------

TEST_F(SevPuriPart5Test, NineToppingsComeInOrderEachWithItsPromptAndBowlAndGoOnAllTwelve) {
  ready();
  for (int t = 0; t < kToppings; ++t) {
    SCOPED_TRACE(t);
    if (t > 0) {
      const auto fresh = newEffects();
      EXPECT_TRUE(played(fresh, kTopping[t].prompt));
      EXPECT_EQ(SFX, lastPlay(kTopping[t].prompt));
      EXPECT_TRUE(audio().isPlaying(SFX));
    }
    for (int i = 0; i < kToppings; ++i) {
      EXPECT_FLOAT_EQ(portion(i)->scaleX(), i == t ? kTopping[t].scale : 0.0f) << "portion " << i;
      EXPECT_FLOAT_EQ(stock(i)->scaleX(), i == t ? kTopping[t].scale : 0.0f) << "stock " << i;
    }
    EXPECT_POINT_NEAR(portion(t)->position(), home(t));
    EXPECT_FLOAT_EQ(sprite("bowlBack")->scaleX(), kBowlScale[t]);
    EXPECT_FLOAT_EQ(sprite("bowlFront")->scaleX(), kBowlScale[t]);
    EXPECT_TRUE(listening());
    if (t == kSalt) break;

    newEffects();
    serveAll(t);
    for (int p = 0; p < kPuris; ++p) {
      for (int u = 0; u < kToppings; ++u)
        EXPECT_EQ(topping(p, u)->opacity(), u <= t ? 255 : 0) << "puri " << p << " topping " << u;
    }
  }
  // Each prompt was heard once, in order.
  std::vector<std::string> prompts;
  for (const std::string& e : audio().effectsPlayed()) {
    for (const Topping& t : kTopping)
      if (e == t.prompt) prompts.push_back(e);
  }
  std::vector<std::string> expected;
  for (const Topping& t : kTopping) expected.push_back(t.prompt);
  EXPECT_EQ(prompts, expected);
}

TEST_F(SevPuriPart5Test, TheTwelfthPuriOffersTheNextToppingAndItsPromptCutsThePraise) {
  ready();
  trip(0, {0, 1, 2, 3});
  frames(30);
  trip(0, {4, 5, 6, 7});
  frames(30);
  touchDown(home(0));
  for (int p = 8; p < 11; ++p) touchMove(over(p));
  newEffects();
  touchMove(over(11));
  // Sparkles, praise, then at once the onion's prompt over it.
  const auto fresh = newEffects();
  ASSERT_EQ(fresh.size(), 3u);
  EXPECT_EQ(fresh[0].rfind("Sparkle_", 0), 0u);
  EXPECT_EQ(fresh[1].rfind("Appreciation", 0), 0u);
  EXPECT_EQ(fresh[2], kTopping[1].prompt);
  const unsigned praise = lastPlay("Appreciation");
  const auto calls = callsFor(praise);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].what, "stopEffect");
  EXPECT_DOUBLE_EQ(calls[0].time, calls[1].time);
  EXPECT_EQ(SFX, lastPlay(kTopping[1].prompt));
  touchUp(over(11));  // lost

  // The potato is gone from the bowl where it stood; the onion grows in over 0.2 s.
  EXPECT_FLOAT_EQ(portion(0)->scaleX(), 0);
  EXPECT_FLOAT_EQ(stock(0)->scaleX(), 0);
  EXPECT_FLOAT_EQ(portion(1)->scaleX(), 0);
  frames(12);
  EXPECT_FLOAT_EQ(portion(1)->scaleX(), 0.9f);
  EXPECT_FLOAT_EQ(stock(1)->scaleX(), 0.9f);
  frames(17);
  EXPECT_FALSE(listening());
  frames(1);
  EXPECT_TRUE(listening());
  trip(1, {0});
  EXPECT_EQ(topping(0, 1)->opacity(), 255);
}

TEST_F(SevPuriPart5Test, ALiftWellAfterTheTwelfthServingLeavesTheNextToppingsPromptPlaying) {
  // The finger that served the twelfth puri stays down past the half second touch is off, then
  // lifts: the onion's prompt, started by that serving, plays on; a later touch's lift cuts it.
  ready();
  trip(0, {0, 1, 2, 3});
  frames(30);
  trip(0, {4, 5, 6, 7});
  frames(30);
  touchDown(home(0));
  for (int p = 8; p < 12; ++p) {
    touchMove(over(p));
    frames(1);
  }
  const unsigned prompt = lastPlay(kTopping[1].prompt);
  ASSERT_NE(prompt, 0u);
  seconds(0.6);
  ASSERT_TRUE(listening());
  touchUp(over(11));  // heard: touch is back on
  frames(30);
  EXPECT_TRUE(audio().isPlaying(prompt));
  EXPECT_TRUE(callsFor(prompt).size() == 1u);  // its start, and no stop
  touchDown({600, 600});
  frames(2);
  touchUp({600, 600});
  EXPECT_FALSE(audio().isPlaying(prompt));
}

// [SECTION] The salt ----------------------------------------------------------------------------

TEST_F(SevPuriPart5Test, TheSaltIsShakenAsSoonAsItTouchesTheMiddleOfThePlate) {
  // The salt at 0.9 is 72 by 117 and rides 100 above the finger; the square is x 243..293,
  // y 261..311.
  struct Case {
    Vec2 finger;
    bool shaken;
  };
  const Case cases[] = {
      {{207.5f, 186}, true}, {{206.5f, 186}, false}, {{328.5f, 186}, true}, {{329.5f, 186}, false},
      {{268, 103}, true},    {{268, 102}, false},    {{268, 269}, true},    {{268, 270}, false},
  };
  ready();
  advanceTo(kSalt);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.finger.x << "," << c.finger.y);
    ASSERT_TRUE(listening());
    touchDown(home(kSalt));
    touchMove(c.finger);
    EXPECT_EQ(portion(kSalt)->tag() == 1, c.shaken);
    if (c.shaken) {
      // Put back as it was, to try the next point.
      portion(kSalt)->setTag(-1);
      portion(kSalt)->stopAllActions();
      portion(kSalt)->setRotation(0);
      portion(kSalt)->setPosition(home(kSalt));
      scene()->EnableTouch();
    }
    touchUp(c.finger);
    frames(30);
  }
}

TEST_F(SevPuriPart5Test, TheSaltTipsShakesAndTheEatingViewFollowsOneAndAHalfSecondsLater) {
  ready();
  advanceTo(kSalt);
  const unsigned prompt = SFX;
  eng::Sprite* salt = portion(kSalt);
  auto* grains = dynamic_cast<eng::ParticleSystem*>(find("sugar"));
  std::vector<eng::Sprite*> saltOn;
  for (int p = 0; p < kPuris; ++p) saltOn.push_back(topping(p, kSalt));

  touchDown(home(kSalt));
  newEffects();
  touchMove(kSaltOverPlate);
  // Held up right of the plate's middle; the pour sound is the voice clip now.
  EXPECT_POINT_NEAR(salt->position(), Vec2(374, 416));
  EXPECT_EQ(salt->tag(), 1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"Flouer.mp3"});
  EXPECT_FALSE(audio().isPlaying(prompt));
  EXPECT_FALSE(listening());
  // Only once: the rest of this touch is not heard.
  touchMove(kSaltOverPlate + Vec2{5, 0});
  touchUp(kSaltOverPlate);
  EXPECT_POINT_NEAR(salt->position(), Vec2(374, 416));
  EXPECT_TRUE(newEffects().empty());

  frames(29);
  EXPECT_FALSE(grains->isActive());
  frames(1);
  EXPECT_FLOAT_EQ(salt->rotation(), -45);
  EXPECT_TRUE(grains->isActive());
  frames(59);
  EXPECT_FALSE(director.inTransition());
  EXPECT_FALSE(played(newEffects(), "ViewDone"));
  EXPECT_FALSE(listening());
  for (eng::Sprite* s : saltOn) EXPECT_EQ(s->opacity(), 0);
  frames(1);
  // 1.5 s: the stars rain down, the salt shows on every puri, and the plate fades out.
  EXPECT_TRUE(played(newEffects(), "ViewDone.mp3"));
  EXPECT_TRUE(director.inTransition());
  EXPECT_EQ(sceneName(), "EatingView");
  eng::Node* stars = salt->parent()->childByName("PhaseCompleteParticle");
  ASSERT_NE(stars, nullptr);
  EXPECT_FLOAT_EQ(stars->scaleY(), -1);
  for (eng::Sprite* s : saltOn) {
    EXPECT_EQ(s->opacity(), 255);
    EXPECT_FLOAT_EQ(s->scaleX(), 0.3f);
  }
  // The salt's own animation is still running: upright in 0.2 s, then off to the right.
  EXPECT_EQ(salt->numberOfRunningActions(), 1);
  frames(12);
  EXPECT_FLOAT_EQ(salt->rotation(), 0);
  EXPECT_POINT_NEAR(salt->position(), Vec2(374, 416));
  frames(30);
  EXPECT_GT(salt->position().x, 374 + 500);
  EXPECT_LT(salt->position().x, 374 + 1500);
  frames(17);
  EXPECT_TRUE(director.inTransition());
  frames(1);
  EXPECT_FALSE(director.inTransition());
  EXPECT_EQ(sceneName(), "EatingView");
  auto* food = dynamic_cast<eng::RadialProgress*>(find("food"));
  ASSERT_NE(food, nullptr);
  EXPECT_EQ(food->picture(), "Eat_SevPuri.png");
  EXPECT_FLOAT_EQ(food->percentage(), 100);
}

TEST_F(SevPuriPart5Test, ShakenSaltCannotBeTakenAgain) {
  ready();
  advanceTo(kSalt);
  // The flag the shake leaves on the salt: from then on it is not taken.
  portion(kSalt)->setTag(1);
  newEffects();
  touchDown(home(kSalt));
  touchMove(kSaltOverPlate);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_POINT_NEAR(portion(kSalt)->position(), home(kSalt));
  EXPECT_TRUE(listening());
  touchUp(kSaltOverPlate);
  seconds(3);
  EXPECT_EQ(sceneName(), "SevPuriPart5");

  // Nor can it be shaken twice in one touch, should touch come back before the scene goes.
  portion(kSalt)->setTag(-1);
  touchDown(home(kSalt));
  touchMove(kSaltOverPlate);
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "Flouer.mp3"}));
  scene()->EnableTouch();
  touchMove(kSaltOverPlate + Vec2{0, 10});
  EXPECT_TRUE(newEffects().empty());
  EXPECT_EQ(portion(kSalt)->numberOfRunningActions(), 1);
  EXPECT_TRUE(listening());  // no second hold-off
}

TEST_F(SevPuriPart5Test, TheSaltOnlyShakesOverThePlateAndGoesHomeOtherwise) {
  ready();
  advanceTo(kSalt);
  // Carried over the puris left and right of the plate's middle, the salt serves nothing.
  touchDown(home(kSalt));
  for (int p : {1, 2, 9, 10, 8, 5, 6}) touchMove(over(p));
  touchMove({600, 400});
  touchUp({600, 400});
  EXPECT_EQ(portion(kSalt)->tag(), -1);
  for (int p = 0; p < kPuris; ++p) EXPECT_EQ(topping(p, kSalt)->opacity(), 0);
  frames(12);
  EXPECT_POINT_NEAR(portion(kSalt)->position(), home(kSalt));
  frames(18);
  EXPECT_TRUE(listening());
}

TEST_F(SevPuriPart5Test, TheEatingViewFollowsWhateverTheDish) {
  // The topping step always serves the meal; the eating view picks the food by the dish.
  for (int level : {4, 1, 0}) {
    SCOPED_TRACE(level);
    open(1024, 768, level);
    seconds(2);
    advanceTo(kSalt);
    touchDown(home(kSalt));
    touchMove(kSaltOverPlate);
    touchUp(kSaltOverPlate);
    seconds(1.5 + 1);
    EXPECT_EQ(sceneName(), "EatingView");
    EXPECT_EQ(whichLevel, level);
  }
}

TEST_F(SevPuriPart5Test, TheBackKeyLeavesForTheDishMenu) {
  ready();
  trip(0, {0, 1});
  frames(30);
  back();
  frames(1);
  EXPECT_TRUE(director.inTransition());
  frames(30);
  EXPECT_FALSE(director.inTransition());
  EXPECT_EQ(sceneName(), "LevelScreen");
}

// [SECTION] Portrait ----------------------------------------------------------------------------

TEST_F(SevPuriPart5Test, InPortraitEveryPortionThePurisAndTheSaltSquareLieInsideTheWindow) {
  open(768, 1024);
  // What the window shows of the layer, squeezed along y.
  const eng::Rect area = describeLayout(screen()).visible;
  const auto inside = [&](const eng::Rect& r) {
    return r.minX() >= area.minX() && r.maxX() <= area.maxX() && r.minY() >= area.minY() &&
           r.maxY() <= area.maxY();
  };
  for (int t = 0; t < kToppings; ++t) {
    SCOPED_TRACE(t);
    // At its offered size, where it waits to be taken.
    eng::Sprite* s = portion(t);
    const float w = s->contentSize().width * kTopping[t].scale;
    const float h = s->contentSize().height * kTopping[t].scale;
    const Vec2 at = layerPosition(s);
    const eng::Rect box{at.x - w / 2, at.y - h / 2, w, h};
    EXPECT_TRUE(inside(box)) << box.minX() << ".." << box.maxX();
  }
  // The bowl stands clear of the plate it serves.
  EXPECT_FALSE(sprite("bowlFront")->boundingBox().intersectsRect(sprite("plate")->boundingBox()));
  for (int p = 0; p < kPuris; ++p) EXPECT_TRUE(inside(puri(p)->boundingBox())) << p;
  EXPECT_TRUE(inside({243 + 142, 261 + 60, 50, 50}));
}

TEST_F(SevPuriPart5Test, InPortraitTheToppingsAreServedFromTheBowlAsInLandscape) {
  ready(768, 1024);
  serveAll(0);
  EXPECT_EQ(served(0), 12);
  EXPECT_FLOAT_EQ(portion(1)->scaleX(), 0.9f);
  trip(1, {0, 1});
  EXPECT_EQ(served(1), 2);
}

// [SECTION] The bot -----------------------------------------------------------------------------

TEST_F(SevPuriPart5Test, TheBotToppsEveryPuriShakesTheSaltAndReachesTheMealInBothOrientations) {
  for (const Orientation& o : kOrientations) {
    SCOPED_TRACE(o.w > o.h ? "landscape" : "portrait");
    open(o.w, o.h);
    Autoplay bot("sev");
    int toppingsOn = 0, frame = 0;
    bool shaken = false;
    for (; frame < 60 * 120 && sceneName() != "EatingView"; ++frame) {
      bot.tick(director, nullptr);
      director.step(kFrame);
      if (sceneName() != "SevPuriPart5") continue;
      toppingsOn = 0;
      for (int t = 0; t < kSalt; ++t) toppingsOn += served(t);
      shaken = portion(kSalt)->tag() == 1;
    }
    ASSERT_EQ(sceneName(), "EatingView") << "after " << frame << " frames";
    EXPECT_EQ(toppingsOn, kPuris * kSalt);
    EXPECT_TRUE(shaken);
    // Eight toppings of three trips each (a little over a second a trip), then the salt.
    EXPECT_LT(frame, 60 * 45);
  }
}

}  // namespace
}  // namespace game::testing
