// The app shell's activity: static methods the game calls by name and signature, and the native
// methods the activity calls back.
//
// This class is the C++ stand-in of the Java activity, for the desktop program and the tests:
// each fills the method table with what it can do (the desktop program logs adverts, opens links
// and copies pictures to a gallery folder); a method it lacks is simply not there, and calling it
// does nothing. The phone's library calls the Java activity over JNI instead (app/jni/), and the
// Java activity reaches the native methods below through their JNI exports.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class AppActivity {
 public:
  using Method = std::function<void(const std::vector<std::string>& args)>;

  static AppActivity& instance();

  void define(const std::string& name, const std::string& signature, Method method);
  void clear() { methods_.clear(); }
  // Looks the static void method up and calls it. False (and nothing happens) when the lookup
  // fails.
  bool callStaticVoidMethod(const std::string& name, const std::string& signature,
                            const std::vector<std::string>& args = {});

  // Native methods, callable from any thread: the work is handed to the main thread and runs
  // at the start of the next frame.
  static void callScaleMyView(float ratio);
  static void callSetRewardedVideoClosed(bool closed);
  static void callSetRewardedVideoCompleted(bool completed);

 private:
  std::map<std::pair<std::string, std::string>, Method> methods_;
};
