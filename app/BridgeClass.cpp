#include "app/BridgeClass.h"

#include "app/AppActivity.h"
#include "app/globals.h"
#include "engine/director.h"

namespace {

void call(const char* method, const char* signature, const std::vector<std::string>& args = {}) {
  AppActivity::instance().callStaticVoidMethod(method, signature, args);
}

}  // namespace

void BridgeClass::RequestFullScreenAd() {
  if (isAdRequested) return;
  isAdRequested = true;
  call("requestNewInterstitial", "()V");
}

void BridgeClass::ShowFullScreenAd() {
  isAdRequested = false;
  call("ShowFullScreenAd", "()V");
}

void BridgeClass::ShowRewardedVideo() {
  eng::KvStore& store = eng::Director::instance()->store();
  store.setBool("isVideoClosed", false);
  store.flush();
  store.setBool("isVideoCompleted", false);
  store.flush();
  call("ShowRewardedVideo", "()V");
}

void BridgeClass::openURL() { call("openURL", "()V"); }

void BridgeClass::openShareDialog() { call("openShare", "()V"); }

void BridgeClass::saveToGallary(const std::string& fileName) {
  call("saveToGallary", "(Ljava/lang/String;)V", {fileName});
}
