// The main screen: entrance, buttons, busy flags, the engine-wide input switch and quitting.
#include "app/VoiceLanguage.h"
#include "app/globals.h"
#include "engine/particle_system.h"
#include "engine/voices.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

// Launches the program to its main screen, taps props at their current positions and checks
// pictures, sounds, globals and scene changes. Most tests start with open(), because input is
// ignored early on and the entrance moves the props. Two guards recur: a prop that is busy ignores
// further taps by itself, while leaving the screen or calling the activity switches input off for
// the whole director until a delay or fade has passed.
class MainScreenTest : public GameTest {
 protected:
  // Launch and wait for the entrance to end and touch to be registered.
  void open(int w = 1024, int h = 768) {
    // The launch sounds are dropped by newEffects after the wait, so tests compare against their
    // own taps alone.
    launch(w, h);
    seconds(5);
    newEffects();
  }
  eng::Vec2 at(const char* name) { return layerPosition(find(name)); }
};

TEST_F(MainScreenTest, PropsEndTheirEntranceWhereTheyBelongInBothOrientations) {
  struct Case {
    int w, h;
    eng::Vec2 cart, title;
  };
  for (const Case& c :
       {Case{1024, 768, {512, 304}, {512, 768}}, Case{768, 1024, {384, 432}, {384, 1024}}}) {
    launch(c.w, c.h);
    seconds(4.8);
    EXPECT_POINT_NEAR(at("cart"), c.cart);
    EXPECT_NEAR(at("title").x, c.title.x, 0.5);
    EXPECT_NEAR(at("title").y, c.title.y, 0.5);
    EXPECT_POINT_NEAR(at("play"), (eng::Vec2{509, 355}));
    EXPECT_POINT_NEAR(at("moreApps"), (eng::Vec2{232, 219}));
    // In portrait the share button stops at the right edge, in full view.
    EXPECT_POINT_NEAR(at("share"), (c.w > c.h ? eng::Vec2{787, 220} : eng::Vec2{718, 220}));
    EXPECT_POINT_NEAR(at("sound"), (eng::Vec2{502, 217}));
    // The tall-screen squeeze: 0.8 along the longer axis.
    EXPECT_FLOAT_EQ(c.w > c.h ? screen()->scaleX() : screen()->scaleY(), 0.8f);
  }
  EXPECT_EQ(whichLevel, 0);
}

TEST_F(MainScreenTest, TouchesInTheFirstTwoSecondsAreLost) {
  launch();
  // Just short of the two seconds after which touch is registered. The wait is shorter than
  // open()'s, so this test launches by itself.
  seconds(1.9);
  tap(at("cart"));
  EXPECT_TRUE(newEffects().empty());
  EXPECT_EQ(Music, 1);
}

TEST_F(MainScreenTest, TwoQuickTapsOnTheSoundButtonToggleOnce) {
  open();
  tap(at("sound"));
  EXPECT_EQ(Music, 0);
  EXPECT_EQ(sprite("sound")->picture(), "Sound-OFF.png");
  EXPECT_EQ(audio().musicVolume(), 0);
  EXPECT_EQ(audio().effectsVolume(), 0);
  // The button is still busy 0.4 s after a tap and free again at 0.6 s. The tap in between is
  // dropped, not queued, so Music stays 0.
  seconds(0.4);
  tap(at("sound"));
  EXPECT_EQ(Music, 0) << "the second tap came while the button was still busy";
  seconds(0.2);
  tap(at("sound"));
  EXPECT_EQ(Music, 1);
  EXPECT_EQ(sprite("sound")->picture(), "Sound-On.png");
  // Switching on restores two different levels, 0.5 for music and 1 for effects.
  EXPECT_EQ(audio().musicVolume(), 0.5f);
  EXPECT_EQ(audio().effectsVolume(), 1.0f);
}

TEST_F(MainScreenTest, WithSoundOffTheScreenOpensSilent) {
  // Must be set before launch(), which reads it to choose the volumes and the button's picture.
  Music = 0;
  launch();
  EXPECT_EQ(audio().musicVolume(), 0);
  EXPECT_EQ(audio().effectsVolume(), 0);
  EXPECT_EQ(sprite("sound")->picture(), "Sound-OFF.png");
}

TEST_F(MainScreenTest, ATitleTapDuringItsReactionDoesNothingMore) {
  open();
  // Wait for a moment where the title's idle animation has it on screen, not mid-jump.
  tap(at("title") - eng::Vec2{0, 60});
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TitleTap.mp3"});
  // The opacity doubles as the busy flag: 254 while the reaction runs, 255 when the title accepts
  // taps again. A change to the fade values would break that check.
  EXPECT_EQ(sprite("title")->opacity(), 254);
  ASSERT_NE(find("firework"), nullptr);
  seconds(1);
  tap(at("title") - eng::Vec2{0, 60});
  EXPECT_TRUE(newEffects().empty());
  // Brings the time since the first tap to 2.1 s, past the end of the reaction.
  seconds(1.1);
  EXPECT_EQ(sprite("title")->opacity(), 255);
  tap(at("title") - eng::Vec2{0, 60});
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TitleTap.mp3"});
}

TEST_F(MainScreenTest, FireworksLeaveTheSceneOnceTheyAreDoneSoTheNodeCountStaysBounded) {
  open();
  // Counted after the entrance has settled, so a difference at the end comes from the fireworks.
  const int before = eng::Node::liveCount();
  for (int i = 0; i < 60; ++i) {
    tap(at("title") - eng::Vec2{0, 60});
    ASSERT_NE(find("firework"), nullptr) << "tap " << i;
    // Longer than the title's busy time of about two seconds, so the next tap is accepted and
    // makes a new firework.
    seconds(2.5);
  }
  seconds(3);
  EXPECT_EQ(find("firework"), nullptr);
  EXPECT_EQ(eng::Node::liveCount(), before) << "every finished firework is gone";
}

TEST_F(MainScreenTest, PlaySwitchesInputOffUntilTheFadeToTheLevelScreenEnds) {
  open();
  tap(at("play"));
  const auto sounds = newEffects();
  ASSERT_EQ(sounds.size(), 2u);  // the play sparkle and the particle's sparkle
  EXPECT_EQ(sounds[0].rfind("Sparkle_", 0), 0u);
  EXPECT_FALSE(director.events().isEnabled());
  seconds(0.5);
  EXPECT_TRUE(director.inTransition());
  // During a fade sceneName already gives the incoming scene, so the name alone does not show that
  // the change is complete.
  EXPECT_EQ(sceneName(), "LevelScreen");
  // Now 1.4 s after the tap and still fading; at 1.6 s the fade is over and input is back.
  seconds(0.9);
  EXPECT_FALSE(director.events().isEnabled()) << "still fading";
  seconds(0.2);
  EXPECT_FALSE(director.inTransition());
  EXPECT_TRUE(director.events().isEnabled());
}

TEST_F(MainScreenTest, ASecondQuickTapOnPlayOpensOneLevelScreen) {
  open();
  int entered = 0;
  director.onSceneEntered = [&](eng::Scene*) { ++entered; };
  tap(at("play"));
  seconds(0.15);
  tap(at("play"));
  seconds(2);
  EXPECT_EQ(entered, 1);
  // The level screen requests an ad when it opens, so a second request would reveal a second
  // screen even if it never became the running one.
  EXPECT_EQ(count("ShowFullScreenAd"), 1);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

TEST_F(MainScreenTest, MoreAppsAndShareReachTheActivityAndHoldInputBriefly) {
  open();
  tap(at("moreApps"));
  EXPECT_EQ(count("openURL"), 1);
  EXPECT_FALSE(director.events().isEnabled());
  // Input must be back before share is tapped, or that tap would be lost.
  seconds(0.5);
  EXPECT_TRUE(director.events().isEnabled());
  // Saved to show that sharing leaves the tall-screen squeeze as it was.
  const float squeeze = screen()->scaleY();
  tap(at("share"));
  EXPECT_EQ(count("openShare"), 1);
  EXPECT_EQ(screen()->scaleY(), squeeze);
  EXPECT_EQ(newEffects(), (std::vector<std::string>{"TapItem.mp3", "TapItem.mp3"}));
}

TEST_F(MainScreenTest, TheCartRollsItsTyresAgainOnlyWhenTheyStand) {
  open();
  seconds(1);  // the tyres' first turn (5 s) has ended
  eng::Node* tyre = find("leftTyre");
  ASSERT_EQ(tyre->numberOfRunningActions(), 0);
  tap(at("cart") + eng::Vec2{190, 150});  // the cart body, clear of the buttons
  frames(1);
  EXPECT_EQ(tyre->numberOfRunningActions(), 1);
  EXPECT_EQ(find("rightTyre")->numberOfRunningActions(), 1);
  // The tyres are already turning, so this tap must not add a second action; the count stays at 1.
  tap(at("cart") + eng::Vec2{190, 150});  // the cart body, clear of the buttons
  frames(1);
  EXPECT_EQ(tyre->numberOfRunningActions(), 1);
}

// A parent's switch: the title held for three seconds; a child's taps, a shorter hold or a finger
// that slides off the title leave the language alone.
TEST_F(MainScreenTest, HoldingTheTitleThreeSecondsSwitchesTheLanguageAndKeepsIt) {
  open();
  eng::voices().setLanguage("en");
  const eng::Vec2 onTitle = at("title") - eng::Vec2{0, 60};
  struct Case {
    const char* what;
    double holdSeconds;
    bool slidesOff;
    const char* speaks;
  } cases[] = {
      {"a tap", 0, false, "en"},
      {"a hold of 2.9 s", 2.9, false, "en"},
      {"a hold that slides off the title", 3.5, true, "en"},
      {"a hold of 3 s", 3.1, false, "hi"},
      {"another hold of 3 s", 3.1, false, "mr"},
  };
  for (const Case& c : cases) {
    seconds(2.2);  // the title's last reaction is over
    newEffects();
    touchDown(onTitle);
    if (c.slidesOff) {
      seconds(0.5);
      touchMove(onTitle + eng::Vec2{0, 600});
      seconds(c.holdSeconds - 0.5);
    } else {
      seconds(c.holdSeconds);
    }
    touchUp(onTitle);
    EXPECT_EQ(eng::voices().language(), c.speaks) << c.what;
    const std::vector<std::string> heard = newEffects();
    const bool praised = std::find(heard.begin(), heard.end(), "Appreciation2.mp3") != heard.end();
    EXPECT_EQ(praised, std::string(c.speaks) != "en") << c.what << ": the new language says so";
  }
  EXPECT_EQ(director.store().getString(kVoiceLanguageKey), "mr");
  eng::voices().setLanguage("en");
}

TEST_F(MainScreenTest, TheBackKeyFlushesTheStoreAndEndsTheProgram) {
  open();
  // Compared as a difference, since opening the screen may have flushed the store already.
  const int flushes = director.store().flushCount();
  back();
  EXPECT_TRUE(director.hasEnded());
  EXPECT_EQ(director.store().flushCount(), flushes + 1);
}

}  // namespace
}  // namespace game::testing
