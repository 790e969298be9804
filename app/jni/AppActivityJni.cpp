// What the Java activity calls in the native library: the library's load, the native entry the
// shell calls at start-up, and the three native methods of the activity, exported under their
// JNI names (class org.chaatcart.app.AppActivity, static methods).
//
// The native methods may come from any Java thread: each hands its work to the game's main
// thread (AppActivity's callbacks post it to the director's main queue).
#include "app/AppActivity.h"
#include "app/AppDelegate.h"
#include "app/jni/jni_support.h"

extern "C" {

// Java loaded the library: keep the VM, and find the activity class while the loading class's
// class loader is the one FindClass uses.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
  jni::setVm(vm);
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
  jni::activityClass(env);
  return JNI_VERSION_1_6;
}

// static native void nativeInit(): the shell starts the game (a new application object).
JNIEXPORT void JNICALL Java_org_chaatcart_app_AppActivity_nativeInit(JNIEnv* env, jclass activity) {
  jni::keepActivityClass(env, activity);
  appNativeInit();
}

// static native void callScaleMyView(float ratio): a banner is shown.
JNIEXPORT void JNICALL Java_org_chaatcart_app_AppActivity_callScaleMyView(JNIEnv*, jclass,
                                                                          jfloat ratio) {
  AppActivity::callScaleMyView(ratio);
}

// static native void callSetRewardedVideoClosed(boolean closed)
JNIEXPORT void JNICALL
Java_org_chaatcart_app_AppActivity_callSetRewardedVideoClosed(JNIEnv*, jclass, jboolean closed) {
  AppActivity::callSetRewardedVideoClosed(closed == JNI_TRUE);
}

// static native void callSetRewardedVideoCompleted(boolean completed)
JNIEXPORT void JNICALL Java_org_chaatcart_app_AppActivity_callSetRewardedVideoCompleted(
    JNIEnv*, jclass, jboolean completed) {
  AppActivity::callSetRewardedVideoCompleted(completed == JNI_TRUE);
}

}  // extern "C"
