// The bridge's way to the activity on a phone: the Java activity's static methods over JNI.
//
// Each call looks the method up by name and signature on the activity class. A method the
// activity lacks is skipped, its NoSuchMethodError cleared, so nothing is left pending for the
// next JNI call; an exception the method throws is cleared and logged the same way. The strings
// handed over are deleted as soon as the call returns.
#include <vector>

#include "app/BridgeClass.h"
#include "app/jni/jni_support.h"
#include "engine/log.h"

namespace {

// "(" + one "Ljava/lang/String;" per argument + ")V": the only shape the bridge passes.
std::string stringsSignature(size_t count) {
  std::string s = "(";
  for (size_t i = 0; i < count; ++i) s += "Ljava/lang/String;";
  return s + ")V";
}

}  // namespace

bool BridgeClass::callActivity(const char* name, const char* signature,
                               const std::vector<std::string>& args) {
  if (signature != stringsSignature(args.size())) {
    eng::logWarning("jni: %s%s does not fit %zu string arguments; not called", name, signature,
                    args.size());
    return false;
  }
  JNIEnv* env = jni::env();
  if (!env) return false;
  jclass activity = jni::activityClass(env);
  if (!activity) return false;

  jmethodID method = env->GetStaticMethodID(activity, name, signature);
  if (!method) {
    env->ExceptionClear();  // NoSuchMethodError
    eng::logDebug("jni: the activity has no %s%s; skipped", name, signature);
    return false;
  }

  std::vector<jvalue> values(args.size());
  bool ready = true;
  for (size_t i = 0; i < args.size() && ready; ++i) {
    values[i].l = jni::newString(env, args[i]);
    ready = values[i].l != nullptr;
  }
  if (ready) {
    env->CallStaticVoidMethodA(activity, method, values.data());
    jni::clearException(env, name);
  }
  for (const jvalue& v : values) {
    if (v.l) env->DeleteLocalRef(v.l);
  }
  return ready;
}
