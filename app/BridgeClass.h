// The game's calls into the app shell's activity (adverts, videos, links, share, gallery).
#pragma once

#include <string>
#include <vector>

class BridgeClass {
 public:
  // Asks for a full-screen advert, once until one is shown.
  static void RequestFullScreenAd();
  static void ShowFullScreenAd();
  // Resets the video flags the activity sets, then asks for a rewarded video.
  static void ShowRewardedVideo();
  static void openURL();
  static void openShareDialog();
  // Hands a picture of the writable directory (a bare file name) to the gallery.
  static void saveToGallary(const std::string& fileName);

 private:
  // Calls the activity's static void method `name` of `signature`, each argument as a Java
  // string. False, and nothing happens, when the activity lacks the method. The program's link
  // picks the one definition: app/BridgeStandIn.cpp (the C++ stand-in, AppActivity's table: the
  // desktop program and the tests) or app/jni/BridgeJni.cpp (the Java activity over JNI).
  static bool callActivity(const char* name, const char* signature,
                           const std::vector<std::string>& args = {});
};
