// The bridge's way to the activity on the desktop and in the tests: the C++ stand-in, whose
// method table the program (or the test) fills.
#include "app/AppActivity.h"
#include "app/BridgeClass.h"

bool BridgeClass::callActivity(const char* name, const char* signature,
                               const std::vector<std::string>& args) {
  return AppActivity::instance().callStaticVoidMethod(name, signature, args);
}
