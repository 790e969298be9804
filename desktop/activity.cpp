#include "desktop/activity.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/AppActivity.h"
#include "desktop/trace.h"
#include "engine/log.h"
#include "engine/paths.h"

namespace fs = std::filesystem;

// A variable set to an empty string counts as unset; without HOME the folder is relative to the
// current directory.
std::string defaultGalleryDir() {
  if (const char* dir = std::getenv("CHAATCART_GALLERY"); dir && *dir) return dir;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/Pictures/Chaat Cart";
}

namespace {

// Creates `path` only if nothing is there yet and fills it; false if it exists or fails.
bool writeNew(const fs::path& path, const std::string& bytes) {
  // O_EXCL makes the check and the creation one step, so a picture already there is never
  // overwritten, even if another process creates it at the same moment.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      // A half-written picture must not stay behind: the caller takes a file at this path for a
      // name clash.
      fs::remove(path);
      return false;
    }
    // write may take fewer bytes than asked, so the next round starts after those already written.
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

std::string copyToGallery(const std::string& name, const std::string& galleryDir, std::time_t now) {
  if (!eng::isBareFileName(name)) {
    eng::logWarning("gallery: refusing \"%s\": not a plain file name", name.c_str());
    return {};
  }
  // Read as the pictures of the pack are: a plain file, opened without waiting, within the limit.
  std::vector<char> picture;
  std::string why;
  if (!eng::readWholeFile(eng::writableDirectory() + name, picture, &why,
                          eng::kLargestPictureFile)) {
    eng::logWarning("gallery: no picture %s in the writable directory (%s)", name.c_str(),
                    why.c_str());
    return {};
  }
  const std::string bytes(picture.begin(), picture.end());
  std::error_code ec;
  fs::create_directories(galleryDir, ec);

  char stamp[32];
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
  for (int n = 1; n < 1000; ++n) {
    std::string file = std::string("Chaat Cart ") + stamp;
    if (n > 1) file += " (" + std::to_string(n) + ")";
    const fs::path target = fs::path(galleryDir) / (file + ".png");
    if (writeNew(target, bytes)) {
      eng::logf(eng::LogLevel::kInfo, "gallery: saved %s", target.c_str());
      return target.string();
    }
    if (!fs::exists(target)) break;  // not a name clash: the folder cannot be written
  }
  eng::logWarning("gallery: could not save into %s", galleryDir.c_str());
  return {};
}

void installDesktopActivity(const DesktopActivitySettings& settings) {
  AppActivity& activity = AppActivity::instance();
  auto note = [trace = settings.trace](const std::string& method,
                                       const std::vector<std::string>& args) {
    if (trace) trace->write("activity", {{"method", method}, {"args", args}});
  };
  // What a stand-in does is said once per run, at its first call; every call is in the trace.
  auto once = [](const char* line) {
    return [line, said = std::make_shared<bool>(false)] {
      if (*said) return;
      *said = true;
      eng::logf(eng::LogLevel::kInfo, "%s", line);
    };
  };
  auto adverts = once(
      "activity: no adverts on the desktop: requestNewInterstitial, ShowFullScreenAd and "
      "ShowRewardedVideo do nothing here");
  for (const char* name : {"requestNewInterstitial", "ShowFullScreenAd", "ShowRewardedVideo"}) {
    activity.define(name, "()V", [note, name, adverts](const std::vector<std::string>& args) {
      note(name, args);
      adverts();
    });
  }
  auto noAddress =
      once("activity: openURL does nothing: no more-apps address set (--more-apps-url)");
  activity.define("openURL", "()V",
                  [note, settings, noAddress](const std::vector<std::string>& args) {
                    note("openURL", args);
                    if (settings.moreAppsUrl.empty() || !settings.openUrl) {
                      noAddress();
                      return;
                    }
                    settings.openUrl(settings.moreAppsUrl);
                  });
  auto noShare = once("activity: openShare does nothing: no share sheet on the desktop");
  activity.define("openShare", "()V", [note, noShare](const std::vector<std::string>& args) {
    note("openShare", args);
    noShare();
  });
  const std::string gallery =
      settings.galleryDir.empty() ? defaultGalleryDir() : settings.galleryDir;
  activity.define("saveToGallary", "(Ljava/lang/String;)V",
                  [note, gallery](const std::vector<std::string>& args) {
                    note("saveToGallary", args);
                    if (!args.empty()) copyToGallery(args[0], gallery, std::time(nullptr));
                  });
}
