#include "app/AppDelegate.h"

#include <cfloat>

#include "app/BridgeClass.h"
#include "app/globals.h"
#include "common/scene_sounds.h"
#include "engine/director.h"
#include "engine/log.h"
#include "menus/MainScreen.h"

namespace {

std::unique_ptr<AppDelegate>& slot() {
  static std::unique_ptr<AppDelegate> app;
  return app;
}

// The smallest positive normal float: silent, yet not zero.
constexpr float kSilent = FLT_MIN;

}  // namespace

void appNativeInit() {
  eng::logDebug("chaatcart: native init, creating the application");
  // The new object exists before the old one is destroyed, and the old destructor ends the
  // director's audio.
  slot() = std::make_unique<AppDelegate>();
}

AppDelegate* application() { return slot().get(); }

void appShutdown() { slot().reset(); }

AppDelegate::~AppDelegate() {
  if (eng::Director* director = eng::Director::instance()) director->audio().end();
}

bool AppDelegate::applicationDidFinishLaunching() {
  eng::Director& director = *eng::Director::instance();
  if (director.view().empty()) director.setView("VorqGameAndroid");
  isIphone5 = true;
  director.setAnimationInterval(1.0 / 60);

  // A square window counts as portrait.
  const eng::Size window = director.windowSize();
  director.setDesignResolution(window.width > window.height ? eng::Size{1024, 768}
                                                            : eng::Size{768, 1024});

  eng::KvStore& store = director.store();
  store.setFloat("AdScaleRatio", 1.0f);
  store.flush();
  store.setBool("isAdLoaded", false);
  store.flush();

  BridgeClass::RequestFullScreenAd();
  // The player holds only the clips of the screens running and next (after the hooks before).
  // A screen that fades in had its own clips expected while the screen before it ran: what
  // changes as it enters (the clips of the screen after it) is told in the next frame, leaving
  // the frame that makes the new screen the lighter. The first screen, or one that replaces
  // another at once, is told as it enters; what the old screen's going lets go, as it goes.
  director.onSceneEntered = [&director, before = director.onSceneEntered](eng::Scene* scene) {
    if (before) before(scene);
    if (director.inTransition())
      director.mainQueue().post([&director] { expectSceneSounds(director); });
    else
      expectSceneSounds(director);
  };
  director.onSceneReleased = [&director, before = director.onSceneReleased] {
    if (before) before();
    expectSceneSounds(director);
  };
  director.audio().playMusic("FoodBg.mp3", true);
  director.runWithScene(MainScreen::createScene().get());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  eng::Director& director = *eng::Director::instance();
  director.pause();
  eng::Audio& audio = director.audio();
  audio.pauseMusic();
  audio.pauseAllEffects();
  audio.setMusicVolume(kSilent);
  audio.setEffectsVolume(kSilent);
}

void AppDelegate::applicationWillEnterForeground() {
  eng::Director& director = *eng::Director::instance();
  director.resume();
  eng::Audio& audio = director.audio();
  audio.resumeMusic();
  audio.resumeAllEffects();
  // With Music at 0 the volumes stay at kSilent, so the resumed music remains inaudible.
  if (Music == 1) {
    audio.setMusicVolume(1.0f);
    audio.setEffectsVolume(1.0f);
  }
}
