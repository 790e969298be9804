#include "web/activity.h"

#include <emscripten.h>

#include "app/AppActivity.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/web/storage.h"
#include "harness/trace.h"

namespace {

EM_JS(void, openInNewTab, (const char* url),
      { window.open(UTF8ToString(url), '_blank', 'noopener'); });

// Only web addresses are opened.
bool isWebAddress(const std::string& url) {
  // rfind with position 0 can match only at the start, making this a prefix test; an empty address
  // fails it.
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

// Uses local time, with hyphens in the clock part because Windows does not allow colons in file
// names.
std::string downloadName(std::time_t now) {
  char stamp[32];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
  return std::string("Chaat Cart ") + stamp + ".png";
}

void installWebActivity(const WebActivitySettings& settings) {
  AppActivity& activity = AppActivity::instance();
  // Copies the Trace pointer, not the Trace, so that object must live as long as the handlers can
  // be called.
  auto note = [trace = settings.trace](const std::string& method,
                                       const std::vector<std::string>& args) {
    if (trace) trace->write("activity", {{"method", method}, {"args", args}});
  };
  for (const char* name : {"requestNewInterstitial", "ShowFullScreenAd", "ShowRewardedVideo"}) {
    activity.define(name, "()V", [note, name](const std::vector<std::string>& args) {
      note(name, args);
      eng::logf(eng::LogLevel::kInfo, "activity: %s (no adverts in the browser)", name);
    });
  }
  activity.define(
      "openURL", "()V", [note, url = settings.moreAppsUrl](const std::vector<std::string>& args) {
        note("openURL", args);
        if (!isWebAddress(url)) {
          eng::logf(eng::LogLevel::kInfo, "activity: openURL (no more-apps address set)");
          return;
        }
        openInNewTab(url.c_str());
      });
  activity.define("openShare", "()V", [note](const std::vector<std::string>& args) {
    note("openShare", args);
    eng::logf(eng::LogLevel::kInfo, "activity: openShare (no share sheet in the browser)");
  });
  activity.define(
      "saveToGallary", "(Ljava/lang/String;)V", [note](const std::vector<std::string>& args) {
        note("saveToGallary", args);
        // The argument is joined straight onto the writable directory below, so it has to be a
        // name without a path.
        if (args.empty() || !eng::isBareFileName(args[0])) {
          eng::logWarning("download: refusing a picture that is not a plain file name");
          return;
        }
        const std::string name = downloadName(std::time(nullptr));
        if (eng::web::offerDownload(eng::writableDirectory() + args[0], name, "image/png"))
          eng::logf(eng::LogLevel::kInfo, "download: offered %s", name.c_str());
      });
}
