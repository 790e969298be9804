// A real Java VM for the JNI tests, started once per process with one of the two test
// activities, and a few calls into the test activity's classes.
//
// The VM runs with -Xcheck:jni: its warnings about the native side's JNI use (a call made with
// an exception pending, too many local references) are collected with everything else it prints.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace jnitest {

enum class Activity { kFull, kOlder };

// Starts the VM with the activity's classes on the class path and the library's folder on the
// library path, then loads the activity (which loads the library). False, with a reason, if
// anything fails.
bool startVm(Activity activity, std::string* error);
void stopVm();
// The main thread's environment (the thread that started the VM).
JNIEnv* env();
// What the VM printed since the last call.
std::string takeVmOutput();

// The described Java exception pending on the main thread ("" if none); it is cleared.
std::string takeException();

// Static methods of org.chaatcart.app.AppActivity and org.chaatcart.app.Calls. A Java exception
// is cleared and reported as a test failure.
void callActivity(const char* name, const char* signature, ...);
bool callActivityBool(const char* name);
std::string callActivityString(const char* name);
// Calls.take(): the calls since the last take, as "name(arg)".
std::vector<std::string> takeCalls();
std::string lastThreadName();
bool lastThreadAlive();
// Calls.lastText(), in UTF-16 as Java holds it.
std::u16string lastText();
// Calls.lastTextReleased(): nothing holds the last text argument any more.
bool lastTextReleased();

}  // namespace jnitest
