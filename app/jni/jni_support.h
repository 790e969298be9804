// The Java side of the app shell, seen from the native library: the Java VM the library runs in,
// a JNI environment for the calling thread, and the activity class the bridge calls.
//
// Every function may be called from any thread.
#pragma once

#include <jni.h>

#include <string>

namespace jni {

// The shell's activity, as JNI names classes.
inline constexpr char kActivityClass[] = "org/chaatcart/app/AppActivity";

// The VM, kept when Java loads the library (JNI_OnLoad); null before.
void setVm(JavaVM* vm);
JavaVM* vm();

// The calling thread's environment. A thread the VM does not know yet is attached, and detached
// again when it ends. Null when there is no VM or the attach fails.
JNIEnv* env();

// The activity class as a global reference, looked up by name once and kept (a thread that the
// VM attached later may not see the app's classes by name). Null, with no exception left
// pending, while the class cannot be found.
jclass activityClass(JNIEnv* env);
// Keeps the class the shell handed over (the native entry's own class) if none is kept yet.
void keepActivityClass(JNIEnv* env, jclass activity);

// A Java string of UTF-8 text (a local reference; the caller deletes it). Malformed bytes become
// U+FFFD. Null, with no exception left pending, if the VM is out of memory.
jstring newString(JNIEnv* env, const std::string& utf8);

// Clears a pending exception and logs it with `what` (the call that raised it). False if none
// was pending.
bool clearException(JNIEnv* env, const char* what);

}  // namespace jni
