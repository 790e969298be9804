/*
 * Gives native code a JNI environment on its own thread, a lasting reference to the activity
 * class, and Java strings and exception logging. setVm has to come first, since env returns null
 * without a VM. The atomic VM pointer and the mutex-guarded class are shared by all threads, while
 * an environment belongs to one thread.
 */
#include "app/jni/jni_support.h"

#include <atomic>
#include <mutex>

#include "engine/log.h"

namespace jni {

namespace {

std::atomic<JavaVM*> gVm{nullptr};

std::mutex gClassMutex;
jclass gActivity = nullptr;  // global reference, kept for the life of the process

// Detaches the thread it belongs to when that thread ends (only threads the library attached).
struct Detacher {
  JavaVM* vm = nullptr;
  ~Detacher() {
    if (vm) vm->DetachCurrentThread();
  }
};

// Android's jni.h declares the first parameter as JNIEnv**, the desktop JDK's as void**.
jint attach(JavaVM* vm, JNIEnv** env, JavaVMAttachArgs* args) {
#ifdef __ANDROID__
  return vm->AttachCurrentThread(env, args);
#else
  return vm->AttachCurrentThread(reinterpret_cast<void**>(env), args);
#endif
}

}  // namespace

void setVm(JavaVM* vm) { gVm = vm; }

JavaVM* vm() { return gVm; }

JNIEnv* env() {
  JavaVM* vm = gVm;
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (got == JNI_OK) return env;
  if (got != JNI_EDETACHED) return nullptr;

  char name[] = "chaatcart-native";
  JavaVMAttachArgs args{JNI_VERSION_1_6, name, nullptr};
  if (attach(vm, &env, &args) != JNI_OK) {
    eng::logWarning("jni: could not attach this thread to the Java VM");
    return nullptr;
  }
  // Created at this thread's first attach; Android's runtime aborts if a thread exits while still
  // attached.
  thread_local Detacher detacher;
  detacher.vm = vm;
  return env;
}

jclass activityClass(JNIEnv* env) {
  std::lock_guard<std::mutex> lock(gClassMutex);
  if (gActivity) return gActivity;
  jclass local = env->FindClass(kActivityClass);
  if (!local) {
    env->ExceptionClear();  // NoClassDefFoundError: try again on the next call
    eng::logWarning("jni: no class %s", kActivityClass);
    return nullptr;
  }
  // FindClass returns a local reference, which is valid only on this thread and until control
  // returns to Java, so a global one is kept.
  gActivity = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return gActivity;
}

void keepActivityClass(JNIEnv* env, jclass activity) {
  std::lock_guard<std::mutex> lock(gClassMutex);
  if (!gActivity && activity) gActivity = static_cast<jclass>(env->NewGlobalRef(activity));
}

namespace {

// Appends one code point as UTF-16.
void put(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
    return;
  }
  // U+1F600 leaves 0xF600 here: the top ten bits give 0xD83D, the low ten 0xDE00.
  c -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (c >> 10));
  out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
}

// Decodes by hand because NewStringUTF expects modified UTF-8, which encodes code points past
// U+FFFF differently.
std::u16string utf16(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    int extra = 0;
    // least is the smallest code point that needs this length: C0 80 decodes to 0, below 0x80, and
    // so becomes U+FFFD.
    char32_t c = 0, least = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, least = 0x10000;
    } else {
      put(out, 0xFFFD);
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k <= static_cast<size_t>(extra) && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k) {
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    // k counts the bytes used. E2 82 41 stops at k = 2, gives one U+FFFD, and the 41 is then read
    // as its own character.
    const bool whole = k == static_cast<size_t>(extra) + 1;
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if (!whole || c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    put(out, c);
    i += k;
  }
  return out;
}

}  // namespace

jstring newString(JNIEnv* env, const std::string& utf8) {
  const std::u16string text = utf16(utf8);
  jstring s =
      env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
  if (!s) clearException(env, "NewString");
  return s;
}

bool clearException(JNIEnv* env, const char* what) {
  jthrowable thrown = env->ExceptionOccurred();
  if (!thrown) return false;
  // Must precede the lookups below, as most JNI calls are not allowed while an exception is
  // pending; thrown still refers to it.
  env->ExceptionClear();
  std::string text = "(no description)";
  jclass object = env->FindClass("java/lang/Object");
  jmethodID toString =
      object ? env->GetMethodID(object, "toString", "()Ljava/lang/String;") : nullptr;
  jstring description =
      toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
  // A failed lookup or a toString that throws leaves a new exception, and the default text is
  // logged instead.
  if (env->ExceptionCheck()) env->ExceptionClear();
  if (description) {
    if (const char* chars = env->GetStringUTFChars(description, nullptr)) {
      text = chars;
      env->ReleaseStringUTFChars(description, chars);
    } else {
      env->ExceptionClear();  // out of memory
    }
    env->DeleteLocalRef(description);
  }
  if (object) env->DeleteLocalRef(object);
  env->DeleteLocalRef(thrown);
  eng::logWarning("jni: %s threw %s", what, text.c_str());
  return true;
}

}  // namespace jni
