// What the game asked of the test activity, for the test program to read back through JNI.
package org.chaatcart.app;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.List;

public final class Calls {
  private static final List<String> calls = new ArrayList<>();
  private static Thread lastThread;
  private static String lastText;
  private static WeakReference<String> lastTextHeld = new WeakReference<>(null);

  private Calls() {}

  // Notes a call as "name(arg,arg)" with the thread it came on; the text argument is kept
  // weakly as well, so that a test can tell whether the native side still holds it.
  static synchronized void record(String method, String... args) {
    calls.add(method + "(" + String.join(",", args) + ")");
    lastThread = Thread.currentThread();
    if (args.length > 0) {
      lastText = new String(args[0]);
      lastTextHeld = new WeakReference<>(args[0]);
    }
  }

  // The calls since the last take, oldest first.
  public static synchronized String[] take() {
    String[] taken = calls.toArray(new String[0]);
    calls.clear();
    return taken;
  }

  public static synchronized String lastThreadName() {
    return lastThread == null ? "" : lastThread.getName();
  }

  public static synchronized boolean lastThreadAlive() {
    return lastThread != null && lastThread.isAlive();
  }

  // A copy of the last text argument, as Java got it.
  public static synchronized String lastText() {
    return lastText;
  }

  // True once nothing holds the last text argument the game passed (after a full collection).
  public static boolean lastTextReleased() {
    System.gc();
    synchronized (Calls.class) {
      return lastTextHeld.get() == null;
    }
  }

  // Runs `body` on `threads` Java threads of the fixture's own at once, `rounds` times on each,
  // and returns when all of them have ended.
  static void onOwnThreads(int threads, int rounds, Runnable body) throws InterruptedException {
    List<Thread> started = new ArrayList<>();
    for (int t = 0; t < threads; ++t) {
      Thread thread = new Thread(() -> {
        for (int r = 0; r < rounds; ++r) body.run();
      }, "activity-callbacks-" + t);
      thread.start();
      started.add(thread);
    }
    for (Thread thread : started) thread.join();
  }
}
