// The bridge and the native methods over JNI, against a real Java VM: the game runs headless
// through the phone's library, the test activity (Java) records what the game asks of it and
// calls the game back from Java threads of its own.
//
// A process starts one VM, with one of the two test activities: JniBridgeTest runs with the full
// one, JniOlderActivityTest (flag --older-activity) with an older one that lacks a method, has
// another of a different signature and one that throws.
#include <jni.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/BridgeClass.h"
#include "app/globals.h"
#include "java_vm.h"
#include "steps/BhelV2.h"
#include "support/game_fixture.h"
#include "support/picture_probe.h"

namespace game::testing {
namespace {

using Calls = std::vector<std::string>;

class JniGameTest : public GameTest {
 protected:
  explicit JniGameTest(const char* variant) : variant_(variant) {}

  void SetUp() override {
    ASSERT_EQ(jnitest::callActivityString("variant"), variant_)
        << "this suite needs the " << variant_ << " test activity: run with the matching flag";
    jnitest::takeCalls();
    jnitest::takeVmOutput();
  }

  // Nothing may be left pending for the next JNI call, and -Xcheck:jni saw nothing wrong.
  void TearDown() override {
    EXPECT_EQ(jnitest::takeException(), "");
    const std::string printed = jnitest::takeVmOutput();
    EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("FATAL"), std::string::npos) << printed;
    // The C++ stand-in of the activity is not part of the phone's library.
    EXPECT_TRUE(activityCalls.empty());
  }

  // The shell starts up: Java calls the native entry, then the engine launches the game.
  void launchThroughShell(int w = 1024, int h = 768) {
    setWindow(w, h);
    jnitest::callActivity("launch", "()V");
    ASSERT_NE(application(), nullptr);
    application()->applicationDidFinishLaunching();
  }

  eng::Vec2 at(const char* name) { return layerPosition(find(name)); }

  bool hasLine(const std::string& line) const {
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
  }

 private:
  std::string variant_;
};

class JniBridgeTest : public JniGameTest {
 protected:
  JniBridgeTest() : JniGameTest("full") {}
};

class JniOlderActivityTest : public JniGameTest {
 protected:
  JniOlderActivityTest() : JniGameTest("older") {}
};

// [SECTION] The game's calls into the activity --------------------------------------------------

TEST_F(JniBridgeTest, TheShellsNativeEntryStartsTheGameWhichAsksForAnAdvert) {
  launchThroughShell();
  EXPECT_EQ(sceneName(), "MainScreen");
  EXPECT_EQ(jnitest::takeCalls(), Calls{"requestNewInterstitial()"});
  EXPECT_EQ(jnitest::lastThreadName(), "main");
  EXPECT_TRUE(hasLine("chaatcart: native init, creating the application"));
}

TEST_F(JniBridgeTest, ASecondNativeEntryReplacesTheApplication) {
  launchThroughShell();
  AppDelegate* first = application();
  jnitest::callActivity("launch", "()V");
  EXPECT_NE(application(), nullptr);
  EXPECT_NE(application(), first);
  ASSERT_FALSE(audio().calls.empty());
  EXPECT_EQ(audio().calls.back().what, "end");  // the old one ended the audio
}

TEST_F(JniBridgeTest, EveryBridgeCallReachesTheActivityWithItsArguments) {
  struct Case {
    const char* what;
    void (*call)();
    const char* expected;
  };
  const Case cases[] = {
      {"RequestFullScreenAd", [] { BridgeClass::RequestFullScreenAd(); },
       "requestNewInterstitial()"},
      {"ShowFullScreenAd", [] { BridgeClass::ShowFullScreenAd(); }, "ShowFullScreenAd()"},
      {"ShowRewardedVideo", [] { BridgeClass::ShowRewardedVideo(); }, "ShowRewardedVideo()"},
      {"openURL", [] { BridgeClass::openURL(); }, "openURL()"},
      {"openShareDialog", [] { BridgeClass::openShareDialog(); }, "openShare()"},
      {"saveToGallary", [] { BridgeClass::saveToGallary("saveImage.png"); },
       "saveToGallary(saveImage.png)"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(jnitest::takeCalls(), Calls{c.expected}) << c.what;
    EXPECT_EQ(jnitest::lastThreadName(), "main") << c.what;
    EXPECT_EQ(jnitest::takeException(), "") << c.what;
  }
}

TEST_F(JniBridgeTest, TheGamesButtonsReachTheActivity) {
  launchThroughShell();
  seconds(5);  // the main screen's entrance
  tap(at("moreApps"));
  seconds(0.5);
  tap(at("share"));
  seconds(0.5);
  tap(at("play"));
  seconds(2);
  ASSERT_EQ(sceneName(), "LevelScreen");
  EXPECT_EQ(jnitest::takeCalls(),
            (Calls{"requestNewInterstitial()", "openURL()", "openShare()", "ShowFullScreenAd()"}));

  // A step scene asks for a fresh advert; its video button for a rewarded video.
  openScreen(BhelV2::createScene, 1024, 768, 1);
  seconds(2);
  tap(at("video"));
  EXPECT_EQ(jnitest::takeCalls(), (Calls{"requestNewInterstitial()", "ShowRewardedVideo()"}));
  EXPECT_FALSE(director.store().getBool("isVideoClosed", true));
  EXPECT_FALSE(director.store().getBool("isVideoCompleted", true));
}

TEST_F(JniBridgeTest, TheStoveCameraHandsTheBareNameSaveImageToTheGallery) {
  openScreen(BhelV2::createScene, 1024, 768, 1);
  seconds(2);
  jnitest::takeCalls();
  PictureProbe probe;
  director.setRenderer(&probe);
  tap(at("camera"));
  director.setRenderer(nullptr);
  EXPECT_EQ(probe.saved, std::vector<std::string>{home + "saveImage.png"});
  EXPECT_EQ(jnitest::takeCalls(), Calls{"saveToGallary(saveImage.png)"});
  EXPECT_EQ(jnitest::lastText(), u"saveImage.png");  // no folder in front of it
  seconds(1);
  EXPECT_EQ(sceneName(), "BhelV2");
}

TEST_F(JniBridgeTest, TextArrivesInJavaExactlyAsTheGameWroteIt) {
  struct Case {
    std::string utf8;
    std::u16string java;
  };
  const Case cases[] = {
      {"saveImage.png", u"saveImage.png"},
      {"", u""},
      {"चाट 🍲.png", u"चाट 🍲.png"},  // beyond ASCII, and beyond 16 bits
      {std::string("a\0b.png", 7), std::u16string(u"a\0b.png", 7)},  // NUL is a character
      {"bad\xff\xc3.png", u"bad\uFFFD\uFFFD.png"},  // malformed bytes do not break the call
      {"\xed\xa0\x80.png", u"\uFFFD.png"},          // an encoded surrogate is not text
  };
  for (const Case& c : cases) {
    BridgeClass::saveToGallary(c.utf8);
    EXPECT_EQ(jnitest::takeCalls().size(), 1u) << c.utf8;
    EXPECT_EQ(jnitest::lastText(), c.java) << c.utf8;
  }
}

TEST_F(JniBridgeTest, TheStringHandedOverIsReleasedAfterTheCall) {
  BridgeClass::saveToGallary("saveImage.png");
  ASSERT_EQ(jnitest::takeCalls(), Calls{"saveToGallary(saveImage.png)"});
  EXPECT_TRUE(jnitest::lastTextReleased()) << "the native side still holds the Java string";
}

// Local references the bridge forgot would pile up on the main thread, which never returns to
// Java: -Xcheck:jni reports more than its 16 (TearDown reads the report).
TEST_F(JniBridgeTest, ManyCallsLeaveNoLocalReferencesBehind) {
  for (int i = 0; i < 200; ++i) {
    BridgeClass::saveToGallary("saveImage.png");
    BridgeClass::openURL();
  }
  EXPECT_EQ(jnitest::takeCalls().size(), 400u);
}

TEST_F(JniBridgeTest, AThreadTheVmDoesNotKnowIsAttachedForTheCallAndDetachedWhenItEnds) {
  std::thread native([] {
    BridgeClass::openURL();
    BridgeClass::openShareDialog();  // the same attachment serves a second call
  });
  native.join();
  EXPECT_EQ(jnitest::takeCalls(), (Calls{"openURL()", "openShare()"}));
  EXPECT_EQ(jnitest::lastThreadName(), "chaatcart-native");
  EXPECT_FALSE(jnitest::lastThreadAlive()) << "the thread ended still attached";
}

// [SECTION] The activity's callbacks ------------------------------------------------------------

TEST_F(JniBridgeTest, CallbacksFromAJavaThreadChangeTheStoreAndSceneOnTheMainThreadOnly) {
  launchThroughShell();
  frames(1);
  BridgeClass::ShowRewardedVideo();
  eng::KvStore& store = director.store();
  eng::Scene* scene = director.runningScene();

  jnitest::callActivity("scaleFromOwnThreads", "(IIF)V", 1, 1, 0.9);
  jnitest::callActivity("videoClosedFromOwnThreads", "(IIZ)V", 1, 1, JNI_TRUE);
  jnitest::callActivity("videoCompletedFromOwnThreads", "(IIZ)V", 1, 1, JNI_TRUE);
  // The Java threads have ended; their work waits for the main thread.
  EXPECT_EQ(director.mainQueue().pending(), 3u);
  EXPECT_FALSE(store.getBool("isAdLoaded", true));
  EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), 1.0f);
  EXPECT_FALSE(store.getBool("isVideoClosed", true));
  EXPECT_FALSE(store.getBool("isVideoCompleted", true));
  EXPECT_EQ(scene->numberOfRunningActions(), 0);

  frames(1);
  EXPECT_EQ(director.mainQueue().pending(), 0u);
  EXPECT_TRUE(store.getBool("isAdLoaded"));
  EXPECT_FLOAT_EQ(store.getFloat("AdScaleRatio"), 0.9f);
  EXPECT_TRUE(store.getBool("isVideoClosed"));
  EXPECT_TRUE(store.getBool("isVideoCompleted"));
  // The banner takes the bottom: the scene shrinks to the ratio in 0.5 s.
  seconds(0.5);
  EXPECT_FLOAT_EQ(scene->scaleY(), 0.9f);
  EXPECT_FLOAT_EQ(scene->scaleX(), 1.0f);
  // Written to the file too.
  eng::KvStore reread(home + "UserDefault.kv");
  EXPECT_FLOAT_EQ(reread.getFloat("AdScaleRatio"), 0.9f);
  EXPECT_TRUE(reread.getBool("isVideoCompleted"));
}

TEST_F(JniBridgeTest, VideoCallbacksSetTheirFlagsOnlyWhenTrue) {
  launchThroughShell();
  BridgeClass::ShowRewardedVideo();
  jnitest::callActivity("videoClosedFromOwnThreads", "(IIZ)V", 1, 1, JNI_FALSE);
  jnitest::callActivity("videoCompletedFromOwnThreads", "(IIZ)V", 1, 1, JNI_FALSE);
  frames(1);
  EXPECT_FALSE(director.store().getBool("isVideoClosed", true));
  EXPECT_FALSE(director.store().getBool("isVideoCompleted", true));
  jnitest::callActivity("videoCompletedFromOwnThreads", "(IIZ)V", 1, 1, JNI_TRUE);
  frames(1);
  EXPECT_FALSE(director.store().getBool("isVideoClosed", true));
  EXPECT_TRUE(director.store().getBool("isVideoCompleted"));
}

TEST_F(JniBridgeTest, CallbacksFromManyJavaThreadsAtOnceAreAllHandedOver) {
  launchThroughShell();
  jnitest::callActivity("videoCompletedFromOwnThreads", "(IIZ)V", 8, 25, JNI_TRUE);
  jnitest::callActivity("scaleFromOwnThreads", "(IIF)V", 8, 25, 0.85);
  EXPECT_EQ(director.mainQueue().pending(), 400u);
  frames(1);
  EXPECT_EQ(director.mainQueue().pending(), 0u);
  EXPECT_TRUE(director.store().getBool("isVideoCompleted"));
  EXPECT_FLOAT_EQ(director.store().getFloat("AdScaleRatio"), 0.85f);
}

// While the game plays, a Java thread reports one banner after another: each lands on the main
// thread in the order sent, the last one last.
TEST_F(JniBridgeTest, BannersReportedWhileTheGamePlaysLandInOrder) {
  launchThroughShell();
  JNIEnv* env = jnitest::env();
  std::vector<jfloat> ratios;
  for (int i = 0; i < 500; ++i) ratios.push_back(0.5f + 0.0008f * static_cast<float>(i));
  jfloatArray array = env->NewFloatArray(static_cast<jsize>(ratios.size()));
  env->SetFloatArrayRegion(array, 0, static_cast<jsize>(ratios.size()), ratios.data());

  std::vector<float> seen;
  const int flushes = director.store().flushCount();
  jnitest::callActivity("startBanners", "([F)V", array);
  env->DeleteLocalRef(array);
  for (int frame = 0; frame < 100000 && !jnitest::callActivityBool("bannersDone"); ++frame) {
    frames(1);
    const float now = director.store().getFloat("AdScaleRatio");  // 1 until the first banner
    if (now < 1.0f && (seen.empty() || seen.back() != now)) seen.push_back(now);
  }
  ASSERT_TRUE(jnitest::callActivityBool("bannersDone"));
  frames(1);
  EXPECT_FLOAT_EQ(director.store().getFloat("AdScaleRatio"), ratios.back());
  EXPECT_EQ(director.store().flushCount(), flushes + 2 * static_cast<int>(ratios.size()));
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "a banner overtook an earlier one";
}

// [SECTION] An older activity -------------------------------------------------------------------

TEST_F(JniOlderActivityTest, AMissingMethodIsSkippedAndTheNextCallStillArrives) {
  BridgeClass::RequestFullScreenAd();
  BridgeClass::ShowFullScreenAd();  // this activity has none
  EXPECT_EQ(jnitest::takeException(), "");
  EXPECT_FALSE(isAdRequested);  // the flag follows the call all the same
  BridgeClass::RequestFullScreenAd();
  EXPECT_EQ(jnitest::takeCalls(), (Calls{"requestNewInterstitial()", "requestNewInterstitial()"}));
  EXPECT_TRUE(hasLine("jni: the activity has no ShowFullScreenAd()V; skipped"));
}

TEST_F(JniOlderActivityTest, AMethodOfAnotherSignatureIsNotCalled) {
  BridgeClass::saveToGallary("saveImage.png");
  EXPECT_EQ(jnitest::takeException(), "");
  BridgeClass::openShareDialog();
  EXPECT_EQ(jnitest::takeCalls(), Calls{"openShare()"});
}

TEST_F(JniOlderActivityTest, AnExceptionTheActivityThrowsIsClearedAndLogged) {
  BridgeClass::openURL();
  EXPECT_EQ(jnitest::takeException(), "");
  EXPECT_TRUE(hasLine("jni: openURL threw java.lang.IllegalStateException: no browser"));
  BridgeClass::openShareDialog();
  EXPECT_EQ(jnitest::takeCalls(), (Calls{"openURL()", "openShare()"}));
}

TEST_F(JniOlderActivityTest, TheGamePlaysOnWithoutTheMethods) {
  launchThroughShell();
  seconds(5);
  tap(at("moreApps"));  // throws in Java
  seconds(0.5);
  tap(at("play"));  // the level screen shows an advert the activity cannot show
  seconds(2);
  EXPECT_EQ(sceneName(), "LevelScreen");

  openScreen(BhelV2::createScene, 1024, 768, 1);
  seconds(2);
  PictureProbe probe;
  director.setRenderer(&probe);
  tap(at("camera"));  // the gallery takes no name here
  director.setRenderer(nullptr);
  seconds(1);
  EXPECT_EQ(sceneName(), "BhelV2");
  EXPECT_EQ(jnitest::takeCalls(),
            (Calls{"requestNewInterstitial()", "openURL()", "requestNewInterstitial()"}));
}

}  // namespace
}  // namespace game::testing

// Under LeakSanitizer: the VM does not free its own bookkeeping when it is destroyed. Only what
// it allocated through its own allocator is let pass (the game never calls that).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:os::malloc\nleak:os::strdup\n";
}

namespace {

// Starts the VM before the first case and ends it after the last.
class JavaVmEnvironment : public ::testing::Environment {
 public:
  explicit JavaVmEnvironment(jnitest::Activity activity) : activity_(activity) {}
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(jnitest::startVm(activity_, &error)) << error;
  }
  // A failed case may have left a thread attached, which DestroyJavaVM would wait for forever.
  void TearDown() override {
    if (!::testing::UnitTest::GetInstance()->Failed()) jnitest::stopVm();
  }

 private:
  jnitest::Activity activity_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  bool older = false;
  for (int i = 1; i < argc; ++i) older = older || std::string(argv[i]) == "--older-activity";
  // Run bare, the program runs the suite of the activity it starts.
  if (GTEST_FLAG_GET(filter) == "*") {
    GTEST_FLAG_SET(filter, older ? "JniOlderActivityTest.*" : "JniBridgeTest.*");
  }
  if (!GTEST_FLAG_GET(list_tests)) {
    ::testing::AddGlobalTestEnvironment(
        new JavaVmEnvironment(older ? jnitest::Activity::kOlder : jnitest::Activity::kFull));
  }
  return RUN_ALL_TESTS();
}
