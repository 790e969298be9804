// The frame every step scene stands on: start delay, settings row, touch gating, back key,
// the debug line and the screen capture.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/globals.h"
#include "common/StepScene.h"
#include "common/scene_factory.h"
#include "engine/render_queue.h"
#include "engine/texture.h"
#include "support/game_fixture.h"
#include "support/picture_probe.h"

namespace game::testing {
namespace {

// The smallest scene on the frame: it records the touches that reach its own handling.
class FrameProbe : public StepScene {
 public:
  static bool capture;
  FrameProbe()
      : StepScene(Frame{.name = "FrameProbe", .startDelay = 2, .cameraCaptures = capture}) {}
  void createAll() override {}
  void touchBegan(eng::Vec2 p) override { began.push_back(p); }
  using StepScene::HoldTouchOFF;
  using StepScene::playLoop;
  using StepScene::stopLoop;
  std::vector<eng::Vec2> began;
};
bool FrameProbe::capture = false;

class StepFrameTest : public GameTest {
 protected:
  void open(int w = 1024, int h = 768) {
    openScreen([] { return makeScene<FrameProbe>("FrameProbe"); }, w, h);
    seconds(2);
    newEffects();
  }
  FrameProbe* probe() { return screenAs<FrameProbe>(); }
  eng::Vec2 at(const char* name) { return layerPosition(find(name)); }
};

TEST_F(StepFrameTest, SettingsRowSitsAtTheEdgesInBothOrientations) {
  struct Case {
    int w, h;
    eng::Vec2 menu, video, camera, next;
  };
  for (const Case& c : {Case{1024, 768, {-70, 708}, {30, 708}, {-70, 608}, {1094, 708}},
                        // Portrait squeezes y: the row stays its full width in from the edges.
                        Case{768, 1024, {60, 964}, {160, 964}, {60, 864}, {708, 964}}}) {
    open(c.w, c.h);
    EXPECT_POINT_NEAR(at("menu"), c.menu);
    EXPECT_POINT_NEAR(at("video"), c.video);
    EXPECT_POINT_NEAR(at("camera"), c.camera);
    EXPECT_POINT_NEAR(at("next"), c.next);
    EXPECT_EQ(find("next")->scale(), 0);
    const bool landscape = c.w > c.h;
    EXPECT_POINT_NEAR(at("background"), landscape ? eng::Vec2(512, 384) : eng::Vec2(384, 512));
  }
}

TEST_F(StepFrameTest, ATouchDuringTheStartDelayIsLostNotQueued) {
  setWindow(1024, 768);
  show(makeScene<FrameProbe>("FrameProbe"));
  seconds(1.5);
  tap({500, 300});
  seconds(1);
  EXPECT_TRUE(probe()->began.empty());
  tap({500, 300});
  ASSERT_EQ(probe()->began.size(), 1u);
  EXPECT_NEAR(probe()->began[0].x, 500, 1e-3);
  EXPECT_NEAR(probe()->began[0].y, 300, 1e-3);
}

TEST_F(StepFrameTest, HoldTouchOffTwiceKeepsOnlyTheLaterReEnable) {
  open();
  probe()->HoldTouchOFF(1.0f);
  seconds(0.5);
  probe()->HoldTouchOFF(1.0f);
  seconds(0.6);  // the first hold would have ended here
  EXPECT_FALSE(probe()->touchListener()->isEnabled());
  tap({500, 300});
  EXPECT_TRUE(probe()->began.empty());
  seconds(0.4);
  EXPECT_TRUE(probe()->touchListener()->isEnabled());
}

TEST_F(StepFrameTest, WhileTouchIsHeldOffButtonsAreDeadButBackWorks) {
  open();
  probe()->HoldTouchOFF(5.0f);
  tap(at("menu"));
  tap(at("video"));
  EXPECT_TRUE(newEffects().empty());
  EXPECT_EQ(count("ShowRewardedVideo"), 0);
  back();
  frames(1);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

TEST_F(StepFrameTest, BackTwiceWhileTheSceneStillListensBuildsOneLevelScreen) {
  // Both presses reach the scene before the frame's end starts the fade (which turns input off),
  // so only the 2 s guard on the background keeps the second from building a second screen.
  open();
  int entered = 0;
  director.onSceneEntered = [&](eng::Scene*) { ++entered; };
  back();
  back();
  seconds(0.6);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(count("ShowFullScreenAd"), 1);  // each level screen asks for one as it is built
  EXPECT_EQ(sceneName(), "LevelScreen");
}

TEST_F(StepFrameTest, BackWaitsWhileTheBackgroundRunsAnyOtherAction) {
  open();
  find("background")->runAction(eng::DelayTime::create(1.0));
  back();
  frames(1);
  EXPECT_EQ(sceneName(), "FrameProbe");
  seconds(1);
  back();
  frames(1);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

TEST_F(StepFrameTest, BackFadesToTheLevelScreenInHalfASecondAndMenuInOne) {
  struct Case {
    const char* how;
    double fade;
  };
  for (const Case& c : {Case{"back", 0.5}, Case{"menu", 1.0}}) {
    SCOPED_TRACE(c.how);
    open();
    if (std::string(c.how) == "back") {
      back();
      frames(1);  // the fade starts as the frame ends
    } else {
      tap(at("menu"));
      seconds(0.4);  // the button's pulse comes first; the fade starts as it ends
    }
    ASSERT_EQ(sceneName(), "LevelScreen");
    int fadeFrames = 0;
    while (director.inTransition() && fadeFrames < 600) {
      frames(1);
      ++fadeFrames;
    }
    EXPECT_EQ(fadeFrames, std::lround(c.fade * 60));
  }
}

TEST_F(StepFrameTest, AfterMenuTheSceneTakesNoFurtherTouchOrKey) {
  // A second menu tap, the replay-like buttons, a prop and the back key: none may start another
  // scene change or another advert while the menu button pulses.
  open();
  int entered = 0;
  director.onSceneEntered = [&](eng::Scene*) { ++entered; };
  tap(at("menu"));
  seconds(0.15);
  tap(at("menu"));
  tap(at("video"));
  tap({500, 300});
  EXPECT_TRUE(probe()->began.empty());
  back();
  probe()->HoldTouchOFF(0.05f);  // a hold-off running out must not turn touch back on
  seconds(0.1);
  tap({500, 300});
  EXPECT_TRUE(probe()->began.empty());
  seconds(2);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(count("ShowFullScreenAd"), 1);
  EXPECT_EQ(count("ShowRewardedVideo"), 0);
  EXPECT_EQ(sceneName(), "LevelScreen");
}

TEST_F(StepFrameTest, LoopsStopWhenTheSceneLeavesByAnyWay) {
  struct Case {
    const char* how;
    double stoppedWithin;  // seconds after the press
  };
  for (const Case& c : {Case{"back", 0}, Case{"menu", 0.4}, Case{"moving on", 1.0}}) {
    SCOPED_TRACE(c.how);
    open();
    const unsigned kept = probe()->playLoop("artificial flavouring.mp3");
    const unsigned ended = probe()->playLoop("Stir.mp3");
    probe()->stopLoop(ended);
    EXPECT_FALSE(audio().isPlaying(ended));
    EXPECT_EQ(probe()->loops(), std::vector<unsigned>{kept});
    const std::string how = c.how;
    if (how == "back") back();
    if (how == "menu") tap(at("menu"));
    if (how == "moving on") director.replaceScene(eng::Scene::create().get(), 1.0);
    frames(1);
    ASSERT_TRUE(audio().isPlaying(kept) == (c.stoppedWithin > 0));
    seconds(c.stoppedWithin + kFrame);
    EXPECT_FALSE(audio().isPlaying(kept));
  }
}

TEST_F(StepFrameTest, MenuPulsesThenFadesToTheLevelScreen) {
  open();
  tap(at("menu"));
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapButton.mp3"});
  seconds(0.2);
  EXPECT_FLOAT_EQ(find("menu")->scale(), 0.9f);
  seconds(0.2);
  frames(1);
  EXPECT_EQ(sceneName(), "LevelScreen");
  EXPECT_TRUE(director.inTransition());
}

TEST_F(StepFrameTest, VideoAsksForARewardedVideoAndTheSceneGoesOn) {
  open();
  tap(at("video"));
  EXPECT_EQ(count("ShowRewardedVideo"), 1);
  EXPECT_EQ(newEffects(), std::vector<std::string>{"TapButton.mp3"});
  EXPECT_EQ(probe()->began.size(), 1u);  // this scene lets its own tests run after a button
}

TEST_F(StepFrameTest, TheNextButtonNeverResponds) {
  open();
  tap(at("next"));
  seconds(2);
  EXPECT_TRUE(newEffects().empty());
  EXPECT_EQ(sceneName(), "FrameProbe");
  EXPECT_EQ(find("next")->scale(), 0);
}

TEST_F(StepFrameTest, EveryTouchEndWritesTheDebugLineWithARunningCount) {
  open();
  logLines.clear();
  tap({100.5f, 200.25f});
  tap({300, 400});
  ASSERT_EQ(logLines.size(), 2u);
  EXPECT_EQ(logLines[0], "pos[0]=Vec2(100.50,200.25);");
  EXPECT_EQ(logLines[1], "pos[1]=Vec2(300.00,400.00);");
}

TEST_F(StepFrameTest, TheTapOnTheMenuButtonWritesItsLineTooAndTouchGoesOffAsItEnds) {
  open();
  logLines.clear();
  tap({300, 400});
  const eng::Vec2 menu = at("menu");
  touchDown(menu);
  seconds(0.1);
  EXPECT_TRUE(probe()->touchListener()->isEnabled());  // until this touch ends
  touchMove(menu + eng::Vec2{5, 0});
  touchUp(menu + eng::Vec2{5, 0});
  EXPECT_FALSE(probe()->touchListener()->isEnabled());
  char line[64];
  std::snprintf(line, sizeof line, "pos[1]=Vec2(%0.2f,%0.2f);", menu.x + 5, menu.y);
  ASSERT_EQ(logLines.size(), 2u);
  EXPECT_EQ(logLines[1], line);
  // Nothing after it is heard: no further line, no touch reaching the scene.
  tap({500, 300});
  EXPECT_EQ(logLines.size(), 2u);
  EXPECT_EQ(probe()->began.size(), 1u);  // only the first tap
}

TEST_F(StepFrameTest, TheCameraGivesShutterFeedbackWithoutCapturing) {
  open();
  PictureProbe renderer;
  director.setRenderer(&renderer);
  tap(at("camera"));
  EXPECT_EQ(newEffects(), std::vector<std::string>{"camera.mp3"});
  seconds(0.2);
  EXPECT_FLOAT_EQ(find("camera")->scale(), 0.9f);
  EXPECT_TRUE(renderer.saved.empty());
  EXPECT_EQ(count("saveToGallary(saveImage.png)"), 0);
  director.setRenderer(nullptr);
}

TEST_F(StepFrameTest, TheCaptureHasNoButtonsIsNotSqueezedAndGoesToTheGallery) {
  FrameProbe::capture = true;
  open();
  PictureProbe renderer;
  director.setRenderer(&renderer);
  tap(at("camera"));
  FrameProbe::capture = false;
  director.setRenderer(nullptr);

  EXPECT_EQ(renderer.size.width, 1024);
  EXPECT_EQ(renderer.size.height, 768);
  for (const char* button :
       {"setting_Menu.png", "video ads.png", "Setting_Camera.png", "setting_next.png"}) {
    EXPECT_EQ(std::count(renderer.pictures.begin(), renderer.pictures.end(), button), 0) << button;
  }
  EXPECT_EQ(std::count(renderer.pictures.begin(), renderer.pictures.end(), "Bhel_bg.png"), 1);
  // Unsqueezed, the background spans its full width about the centre.
  const float bgWidth = static_cast<float>(director.textures().get("Bhel_bg.png")->width());
  EXPECT_NEAR(renderer.background.width, bgWidth, 0.01f);
  EXPECT_EQ(renderer.saved, std::vector<std::string>{home + "saveImage.png"});
  EXPECT_EQ(count("saveToGallary(saveImage.png)"), 1);
  // The screen is as it was.
  EXPECT_FLOAT_EQ(screen()->scaleX(), 0.8f);
  EXPECT_TRUE(find("menu")->visible());
}

TEST_F(StepFrameTest, AFailedCaptureHandsNothingToTheGallery) {
  FrameProbe::capture = true;
  open();
  tap(at("camera"));  // no renderer at all
  FrameProbe::capture = false;
  EXPECT_EQ(count("saveToGallary(saveImage.png)"), 0);
}

}  // namespace
}  // namespace game::testing
