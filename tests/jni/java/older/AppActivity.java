// An older test activity: it has no ShowFullScreenAd, its saveToGallary takes no name, and its
// openURL throws. Every other call is recorded as the full fixture does.
package org.chaatcart.app;

public final class AppActivity {
  static {
    System.loadLibrary("chaatcart");
  }

  private AppActivity() {}

  public static String variant() {
    return "older";
  }

  public static void launch() {
    nativeInit();
  }

  public static void requestNewInterstitial() {
    Calls.record("requestNewInterstitial");
  }

  public static void ShowRewardedVideo() {
    Calls.record("ShowRewardedVideo");
  }

  public static void openURL() {
    Calls.record("openURL");
    throw new IllegalStateException("no browser");
  }

  public static void openShare() {
    Calls.record("openShare");
  }

  public static void saveToGallary() {
    Calls.record("saveToGallary");
  }

  static native void nativeInit();

  static native void callScaleMyView(float ratio);

  static native void callSetRewardedVideoClosed(boolean closed);

  static native void callSetRewardedVideoCompleted(boolean completed);
}
