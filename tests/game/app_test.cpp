// Launch, background and foreground, the bridge to the activity and its native callbacks.
#include <cfloat>
#include <cmath>
#include <thread>

#include "app/AppActivity.h"
#include "app/AppDelegate.h"
#include "app/BridgeClass.h"
#include "app/globals.h"
#include "engine/paths.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

using AppTest = GameTest;

TEST_F(AppTest, LaunchRunsTheMainScreenWithMusicAndOneAdvertRequest) {
  launch();
  EXPECT_TRUE(isIphone5);
  EXPECT_EQ(director.view(), "VorqGameAndroid");
  EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
  EXPECT_EQ(sceneName(), "MainScreen");
  ASSERT_FALSE(audio().calls.empty());
  const auto& music = audio().calls.front();
  EXPECT_EQ(music.what, "playMusic");
  EXPECT_EQ(music.file, "FoodBg.mp3");
  EXPECT_EQ(music.value, 1);  // looping
  // Launch asks for an advert; the main screen's own request is held back until one is shown.
  EXPECT_EQ(count("requestNewInterstitial"), 1);
  EXPECT_TRUE(isAdRequested);
}

TEST_F(AppTest, DesignResolutionFollowsTheWindowAndASquareIsPortrait) {
  struct Case {
    int w, h;
    eng::Size design;
  };
  // The design size depends only on which side is longer, not on the window's exact shape: 1920 x
  // 1080 gets the same 1024 x 768 as a 4:3 window. Equal sides count as portrait.
  for (const Case& c : {Case{1024, 768, {1024, 768}}, Case{1920, 1080, {1024, 768}},
                        Case{768, 1024, {768, 1024}}, Case{800, 800, {768, 1024}}}) {
    launch(c.w, c.h);
    EXPECT_EQ(director.designSize().width, c.design.width) << c.w << "x" << c.h;
    EXPECT_EQ(director.designSize().height, c.design.height) << c.w << "x" << c.h;
  }
}

TEST_F(AppTest, AWindowTurnedMidRunKeepsTheLayoutItWasLaunchedIn) {
  struct Case {
    int w, h;           // at launch
    int turnW, turnH;   // after the turn
    float homeY;        // where the level screen's home button goes
    const char* layer;  // the axis the tall-screen squeeze narrows
  };
  // The home button sits 70 below the top of the design in both layouts: 768 - 70 = 698 and 1024 -
  // 70 = 954. A layout chosen again after the turn would swap the two values.
  const Case cases[] = {{1024, 768, 768, 1024, 698, "x"}, {768, 1024, 1024, 768, 954, "y"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    launch(c.w, c.h);
    const eng::Size design = director.designSize();
    // The turn comes before the level screen is opened, so that screen is built while the window's
    // shape disagrees with the launch layout.
    director.setWindowSize({float(c.turnW), float(c.turnH)});
    seconds(5);
    tap(layerPosition(find("play")));
    seconds(2);
    ASSERT_EQ(sceneName(), "LevelScreen");
    EXPECT_EQ(director.designSize(), design);
    EXPECT_FLOAT_EQ(find("home")->position().y, c.homeY);
    // Only the axis named by the case is narrowed to 0.8; the other must stay at 1.
    EXPECT_FLOAT_EQ(c.layer[0] == 'x' ? screen()->scaleX() : screen()->scaleY(), 0.8f);
    EXPECT_FLOAT_EQ(c.layer[0] == 'x' ? screen()->scaleY() : screen()->scaleX(), 1.0f);
  }
}

TEST_F(AppTest, LaunchResetsTheSharedKeysWhateverWasStored) {
  {
    // Seeds the file with values other than those launch writes. The inner scope closes this store
    // before launch() runs.
    eng::KvStore old(home + "UserDefault.kv");
    old.setFloat("AdScaleRatio", 0.25f);
    old.setBool("isAdLoaded", true);
    ASSERT_TRUE(old.flush());
  }
  launch();
  EXPECT_FLOAT_EQ(director.store().getFloat("AdScaleRatio"), 1.0f);
  // The fallback is true, so a missing key fails as surely as a stale one.
  EXPECT_FALSE(director.store().getBool("isAdLoaded", true));
  // Written to the file, not just kept in memory.
  eng::KvStore reread(home + "UserDefault.kv");
  EXPECT_FLOAT_EQ(reread.getFloat("AdScaleRatio"), 1.0f);
  EXPECT_FALSE(reread.getBool("isAdLoaded", true));
}

TEST_F(AppTest, BackgroundSilencesAndForegroundRestoresOnlyWithSoundOn) {
  // Each round launches afresh. With Music at 0 the return to the foreground still resumes the
  // director, but both volumes stay at the muted level.
  for (int music : {1, 0}) {
    launch();
    Music = music;
    application()->applicationDidEnterBackground();
    EXPECT_TRUE(director.isPaused());
    // Muted means the smallest positive normal float, not zero, so a comparison with 0 would fail
    // here.
    EXPECT_EQ(audio().musicVolume(), FLT_MIN);
    EXPECT_EQ(audio().effectsVolume(), FLT_MIN);
    // Counted from the end of the record: both pauses come first, in this order, with two more
    // audio calls after them.
    EXPECT_EQ(audio().calls[audio().calls.size() - 4].what, "pauseMusic");
    EXPECT_EQ(audio().calls[audio().calls.size() - 3].what, "pauseAllEffects");

    application()->applicationWillEnterForeground();
    EXPECT_FALSE(director.isPaused());
    const float expected = music == 1 ? 1.0f : FLT_MIN;
    EXPECT_EQ(audio().musicVolume(), expected) << "Music " << music;
    EXPECT_EQ(audio().effectsVolume(), expected) << "Music " << music;
  }
}

TEST_F(AppTest, BackgroundStopsTheClock) {
  launch();
  eng::Node* title = find("title");
  const eng::Vec2 before = title->position();
  application()->applicationDidEnterBackground();
  seconds(6);
  EXPECT_EQ(title->position(), before);
  application()->applicationWillEnterForeground();
  seconds(6);
  // Shows that the title does move when the clock runs, so the equality above cannot pass merely
  // because the title stands still.
  EXPECT_NE(title->position(), before);
}

TEST_F(AppTest, ASecondNativeEntryReplacesTheApplicationAndEndsTheOldOnesAudio) {
  appNativeInit();
  AppDelegate* first = application();
  appNativeInit();
  EXPECT_NE(application(), nullptr);
  // first is only compared, never dereferenced, because the second entry has replaced the
  // application it pointed to.
  EXPECT_NE(application(), first);
  ASSERT_FALSE(audio().calls.empty());
  EXPECT_EQ(audio().calls.back().what, "end");
}

TEST_F(AppTest, AdvertRequestsReachTheActivityOnceUntilOneIsShown) {
  BridgeClass::RequestFullScreenAd();
  BridgeClass::RequestFullScreenAd();
  EXPECT_EQ(count("requestNewInterstitial"), 1);
  // Showing an advert clears isAdRequested, which is what lets the next request through. The
  // second request above was dropped because the flag was still set, so the count goes from 1 to 2
  // and not to 3.
  BridgeClass::ShowFullScreenAd();
  EXPECT_FALSE(isAdRequested);
  BridgeClass::RequestFullScreenAd();
  EXPECT_EQ(count("requestNewInterstitial"), 2);
  EXPECT_EQ(count("ShowFullScreenAd"), 1);
}

TEST_F(AppTest, RewardedVideoResetsItsFlagsBeforeAsking) {
  director.store().setBool("isVideoClosed", true);
  director.store().setBool("isVideoCompleted", true);
  const int flushes = director.store().flushCount();
  BridgeClass::ShowRewardedVideo();
  EXPECT_FALSE(director.store().getBool("isVideoClosed", true));
  EXPECT_FALSE(director.store().getBool("isVideoCompleted", true));
  // Each of the two flags is written to the file on its own, hence two flushes.
  EXPECT_EQ(director.store().flushCount(), flushes + 2);
  EXPECT_EQ(count("ShowRewardedVideo"), 1);
}

TEST_F(AppTest, AMethodTheActivityLacksIsSkipped) {
  // Empties the table of activity methods, so each call below looks up a name that is not there.
  // The lookup reports false and nothing is recorded.
  AppActivity::instance().clear();
  BridgeClass::RequestFullScreenAd();
  BridgeClass::saveToGallary("saveImage.png");
  EXPECT_TRUE(activityCalls.empty());
  EXPECT_TRUE(isAdRequested);  // the flag still follows the call
  EXPECT_FALSE(AppActivity::instance().callStaticVoidMethod("openURL", "()V"));
}

TEST_F(AppTest, TheGalleryGetsTheBareFileName) {
  BridgeClass::saveToGallary("saveImage.png");
  EXPECT_EQ(count("saveToGallary(saveImage.png)"), 1);
}

// The activity calls back from its own thread; the work happens on the main thread, next frame.
TEST_F(AppTest, BannerCallbackFromAnotherThreadScalesTheSceneOnTheMainThread) {
  launch();
  std::thread activity([] { AppActivity::callScaleMyView(0.9f); });
  // Joining first makes sure the callback has been queued before the store is read, so the check
  // that nothing has happened yet does not race with the other thread.
  activity.join();
  EXPECT_FALSE(director.store().getBool("isAdLoaded"));  // nothing yet: still queued
  frames(1);
  EXPECT_TRUE(director.store().getBool("isAdLoaded"));
  EXPECT_FLOAT_EQ(director.store().getFloat("AdScaleRatio"), 0.9f);
  // The scene shrinks over half a second, and only in height: partway at 0.25 seconds, at the full
  // ratio by 0.5, with the width left at 1.
  seconds(0.25);
  EXPECT_GT(director.runningScene()->scaleY(), 0.9f);
  EXPECT_LT(director.runningScene()->scaleY(), 1.0f);
  seconds(0.25);
  EXPECT_FLOAT_EQ(director.runningScene()->scaleY(), 0.9f);
  EXPECT_FLOAT_EQ(director.runningScene()->scaleX(), 1.0f);
}

TEST_F(AppTest, ABannerRatioThatIsNotANumberOrNotAboveZeroIsIgnored) {
  launch();
  // Not-a-number is false in every ordered comparison, so a test for ratio <= 0 alone would let it
  // through, and positive infinity as well.
  for (float ratio : {std::nanf(""), INFINITY, -INFINITY, 0.0f, -0.5f}) {
    std::thread activity([ratio] { AppActivity::callScaleMyView(ratio); });
    activity.join();
    // Forty frames outlast the 30 that the scaling takes, so a ratio wrongly accepted would have
    // reached the scene by now.
    frames(40);
    EXPECT_FALSE(director.store().getBool("isAdLoaded")) << ratio;
    EXPECT_FLOAT_EQ(director.runningScene()->scaleY(), 1.0f) << ratio;
  }
}

TEST_F(AppTest, VideoCallbacksSetTheirFlagsOnlyWhenTrue) {
  std::thread activity([] {
    AppActivity::callSetRewardedVideoClosed(false);
    AppActivity::callSetRewardedVideoCompleted(true);
  });
  activity.join();
  frames(1);
  // Asks whether the key exists, not what it holds: a false from the activity must write nothing
  // at all, which getBool with a fallback of false could not tell from a stored false.
  EXPECT_FALSE(director.store().has("isVideoClosed"));
  EXPECT_TRUE(director.store().getBool("isVideoCompleted"));
}

}  // namespace
}  // namespace game::testing
