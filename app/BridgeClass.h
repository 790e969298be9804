// The game's calls into the app shell's activity (adverts, videos, links, share, gallery).
#pragma once

#include <string>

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
};
