// A test stand-in of the app shell's activity: each static method the game calls records the
// call; the native methods are the game's; helpers call those back from Java threads of the
// fixture's own.
package org.chaatcart.app;

public final class AppActivity {
  static {
    System.loadLibrary("chaatcart");
  }

  private static volatile boolean bannersDone;

  private AppActivity() {}

  public static String variant() {
    return "full";
  }

  // The shell's start-up: the native entry.
  public static void launch() {
    nativeInit();
  }

  // [the game's calls]

  public static void requestNewInterstitial() {
    Calls.record("requestNewInterstitial");
  }

  public static void ShowFullScreenAd() {
    Calls.record("ShowFullScreenAd");
  }

  public static void ShowRewardedVideo() {
    Calls.record("ShowRewardedVideo");
  }

  public static void openURL() {
    Calls.record("openURL");
  }

  public static void openShare() {
    Calls.record("openShare");
  }

  public static void saveToGallary(String name) {
    Calls.record("saveToGallary", name);
  }

  // [the game's native methods]

  static native void nativeInit();

  static native void callScaleMyView(float ratio);

  static native void callSetRewardedVideoClosed(boolean closed);

  static native void callSetRewardedVideoCompleted(boolean completed);

  // [callbacks from the fixture's own threads; each returns when its threads have ended]

  public static void scaleFromOwnThreads(int threads, int rounds, float ratio)
      throws InterruptedException {
    Calls.onOwnThreads(threads, rounds, () -> callScaleMyView(ratio));
  }

  public static void videoClosedFromOwnThreads(int threads, int rounds, boolean closed)
      throws InterruptedException {
    Calls.onOwnThreads(threads, rounds, () -> callSetRewardedVideoClosed(closed));
  }

  public static void videoCompletedFromOwnThreads(int threads, int rounds, boolean completed)
      throws InterruptedException {
    Calls.onOwnThreads(threads, rounds, () -> callSetRewardedVideoCompleted(completed));
  }

  // Starts one thread that reports a banner for each ratio in turn, and returns at once;
  // bannersDone() tells when it has ended.
  public static void startBanners(float[] ratios) {
    bannersDone = false;
    Thread thread = new Thread(() -> {
      for (float ratio : ratios) callScaleMyView(ratio);
      bannersDone = true;
    }, "activity-banners");
    thread.start();
  }

  public static boolean bannersDone() {
    return bannersDone;
  }
}
