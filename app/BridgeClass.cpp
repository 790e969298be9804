/*
 * Turns game requests into calls of the activity's static void methods, ignoring whether the
 * activity has them.
 */
#include "app/BridgeClass.h"

#include "app/globals.h"
#include "engine/director.h"

void BridgeClass::RequestFullScreenAd() {
  if (isAdRequested) return;
  // Raised even if the call fails; repeats are then dropped until ShowFullScreenAd lowers it.
  isAdRequested = true;
  callActivity("requestNewInterstitial", "()V");
}

void BridgeClass::ShowFullScreenAd() {
  isAdRequested = false;
  callActivity("ShowFullScreenAd", "()V");
}

void BridgeClass::ShowRewardedVideo() {
  eng::KvStore& store = eng::Director::instance()->store();
  // Cleared before the call, because the activity's callbacks only set these flags.
  store.setBool("isVideoClosed", false);
  store.flush();
  store.setBool("isVideoCompleted", false);
  store.flush();
  callActivity("ShowRewardedVideo", "()V");
}

void BridgeClass::openURL() { callActivity("openURL", "()V"); }

void BridgeClass::openShareDialog() { callActivity("openShare", "()V"); }

void BridgeClass::saveToGallary(const std::string& fileName) {
  callActivity("saveToGallary", "(Ljava/lang/String;)V", {fileName});
}
