/*
 * Runs a Java VM inside the test process and wraps the JNI calls the tests make into Java. startVm
 * must succeed first: it fills the VM and environment pointers that the other JNI helpers use
 * unchecked, and stopVm clears them. A call into Java looks up the class, then the static method,
 * invokes it, and turns a pending exception into a test failure through takeException. Text the VM
 * prints takes a separate path: a hook appends it to a buffer under a mutex, and takeVmOutput
 * empties that buffer.
 */
#include "java_vm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <utility>

namespace jnitest {

namespace {

JavaVM* gVm = nullptr;
// Belongs to the thread that created the VM, since a JNIEnv is valid on its own thread only.
// Helpers using it must run there.
JNIEnv* gEnv = nullptr;
std::mutex gOutputMutex;
std::string gOutput;

// Everything the VM prints comes here (the JVM's "vfprintf" hook), from any of its threads.
jint JNICALL vmPrint(FILE* stream, const char* format, va_list args) {
  // Longer messages are cut to 4095 characters, though the returned count is the full length.
  char line[4096];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(line, sizeof line, format, copy);
  va_end(copy);
  {
    std::lock_guard<std::mutex> lock(gOutputMutex);
    gOutput += line;
  }
  std::fputs(line, stream ? stream : stderr);
  return n;
}

// Returns a local reference the caller must delete, or null after reporting the failure. Reading
// the exception also clears it, so later JNI calls stay legal.
jclass findClass(const char* name) {
  jclass c = gEnv->FindClass(name);
  if (!c) ADD_FAILURE() << "no class " << name << ": " << takeException();
  return c;
}

// A null class passes through silently because findClass has already reported it.
jmethodID staticMethod(jclass c, const char* name, const char* signature) {
  jmethodID m = c ? gEnv->GetStaticMethodID(c, name, signature) : nullptr;
  if (c && !m) ADD_FAILURE() << "no method " << name << signature << ": " << takeException();
  return m;
}

// The bytes are JNI's modified UTF-8, where NUL and characters beyond 16 bits are encoded
// differently from standard UTF-8. A null string gives the same result as an empty one.
std::string utf8(jstring s) {
  if (!s) return "";
  const char* chars = gEnv->GetStringUTFChars(s, nullptr);
  std::string text = chars ? chars : "";
  if (chars) gEnv->ReleaseStringUTFChars(s, chars);
  return text;
}

void expectNoException(const char* what) {
  const std::string thrown = takeException();
  if (!thrown.empty()) ADD_FAILURE() << what << " threw " << thrown;
}

// A static method of a test class that returns an object (a local reference, or null).
jobject callObject(const char* cls, const char* name, const char* signature) {
  jclass c = findClass(cls);
  jmethodID m = staticMethod(c, name, signature);
  jobject result = m ? gEnv->CallStaticObjectMethod(c, m) : nullptr;
  expectNoException(name);
  if (c) gEnv->DeleteLocalRef(c);
  return result;
}

bool callBool(const char* cls, const char* name) {
  jclass c = findClass(cls);
  jmethodID m = staticMethod(c, name, "()Z");
  // A failed lookup also yields false, so only the recorded test failure tells it from a Java
  // false.
  const bool result = m && gEnv->CallStaticBooleanMethod(c, m) == JNI_TRUE;
  expectNoException(name);
  if (c) gEnv->DeleteLocalRef(c);
  return result;
}

std::string callString(const char* cls, const char* name) {
  auto s = static_cast<jstring>(callObject(cls, name, "()Ljava/lang/String;"));
  std::string text = utf8(s);
  if (s) gEnv->DeleteLocalRef(s);
  return text;
}

constexpr char kActivity[] = "org/chaatcart/app/AppActivity";
constexpr char kCalls[] = "org/chaatcart/app/Calls";

}  // namespace

bool startVm(Activity activity, std::string* error) {
  // Both variants use the same class name, so this folder alone decides which one loads.
  const std::string classes =
      std::string(CHAATCART_JNI_CLASSES) + (activity == Activity::kFull ? "/full" : "/older");
  // The options keep raw pointers into these two strings, which must therefore outlive
  // JNI_CreateJavaVM.
  std::string classPath = "-Djava.class.path=" + classes;
  std::string libraryPath = std::string("-Djava.library.path=") + CHAATCART_JNI_LIBRARY_DIR;
  JavaVMOption options[] = {
      {classPath.data(), nullptr},
      {libraryPath.data(), nullptr},
      {const_cast<char*>("-Xcheck:jni"), nullptr},
      // A collection on System.gc() is then a full one, done before it returns.
      {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
      {const_cast<char*>("-Xmx64m"), nullptr},
      {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrint)},
  };
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(std::size(options));
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &args) != JNI_OK) {
    *error = "JNI_CreateJavaVM failed";
    return false;
  }
  // Loading the activity loads the library (its static block), as the shell does.
  const std::string variant = callString(kActivity, "variant");
  const std::string expected = activity == Activity::kFull ? "full" : "older";
  if (variant != expected) {
    *error = "the test activity is \"" + variant + "\", not \"" + expected + "\"";
    return false;
  }
  return true;
}

void stopVm() {
  if (gVm) gVm->DestroyJavaVM();
  gVm = nullptr;
  gEnv = nullptr;
}

JNIEnv* env() { return gEnv; }

std::string takeVmOutput() {
  std::lock_guard<std::mutex> lock(gOutputMutex);
  // Copying out and emptying happen under one lock, so a line printed meanwhile lands in this
  // result or the next, never in neither.
  return std::exchange(gOutput, {});
}

std::string takeException() {
  jthrowable thrown = gEnv->ExceptionOccurred();
  if (!thrown) return "";
  // Must precede the lookups below: JNI forbids most calls while an exception is pending.
  gEnv->ExceptionClear();
  jclass object = gEnv->FindClass("java/lang/Object");
  jmethodID toString = gEnv->GetMethodID(object, "toString", "()Ljava/lang/String;");
  auto description = static_cast<jstring>(gEnv->CallObjectMethod(thrown, toString));
  // toString can itself throw. That second exception is dropped and the text becomes
  // "(undescribed)".
  if (gEnv->ExceptionCheck()) gEnv->ExceptionClear();
  std::string text = description ? utf8(description) : "(undescribed)";
  if (description) gEnv->DeleteLocalRef(description);
  gEnv->DeleteLocalRef(object);
  gEnv->DeleteLocalRef(thrown);
  return text;
}

// The compiler cannot check the arguments against the signature. Variadic promotion applies: an F
// parameter travels as a double, a Z as an int.
void callActivity(const char* name, const char* signature, ...) {
  jclass c = findClass(kActivity);
  jmethodID m = staticMethod(c, name, signature);
  if (m) {
    va_list args;
    va_start(args, signature);
    gEnv->CallStaticVoidMethodV(c, m, args);
    va_end(args);
  }
  expectNoException(name);
  if (c) gEnv->DeleteLocalRef(c);
}

bool callActivityBool(const char* name) { return callBool(kActivity, name); }

std::string callActivityString(const char* name) { return callString(kActivity, name); }

std::vector<std::string> takeCalls() {
  auto array = static_cast<jobjectArray>(callObject(kCalls, "take", "()[Ljava/lang/String;"));
  std::vector<std::string> calls;
  if (!array) return calls;
  const jsize n = gEnv->GetArrayLength(array);
  for (jsize i = 0; i < n; ++i) {
    auto s = static_cast<jstring>(gEnv->GetObjectArrayElement(array, i));
    calls.push_back(utf8(s));
    // Freed on each pass, otherwise a long list would pile up local references on a thread that
    // never returns to Java.
    gEnv->DeleteLocalRef(s);
  }
  gEnv->DeleteLocalRef(array);
  return calls;
}

std::string lastThreadName() { return callString(kCalls, "lastThreadName"); }

bool lastThreadAlive() { return callBool(kCalls, "lastThreadAlive"); }

std::u16string lastText() {
  auto s = static_cast<jstring>(callObject(kCalls, "lastText", "()Ljava/lang/String;"));
  if (!s) return u"";
  const jchar* chars = gEnv->GetStringChars(s, nullptr);
  // The explicit length keeps embedded NULs: "a\0b.png" arrives as 7 units, not 1.
  std::u16string text(reinterpret_cast<const char16_t*>(chars),
                      static_cast<size_t>(gEnv->GetStringLength(s)));
  gEnv->ReleaseStringChars(s, chars);
  gEnv->DeleteLocalRef(s);
  return text;
}

bool lastTextReleased() { return callBool(kCalls, "lastTextReleased"); }

}  // namespace jnitest
