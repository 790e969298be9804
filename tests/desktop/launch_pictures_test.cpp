// The pictures a launch showed in its first frame, kept for the next launch to decode while its
// window opens: the names of the pictures the cache holds, read back as asset paths, written
// only when they change, and nothing but plain file names taken from the file.
#include "desktop/launch_pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/paths.h"
#include "engine/texture.h"

namespace game::testing {
namespace {

// A cache whose pictures are only names.
class NamesCache : public eng::TextureCache {
 protected:
  eng::RefPtr<eng::Texture> load(const std::string& name, std::string&) override {
    return eng::make<eng::Texture>(name, 1, 1);
  }
};

class LaunchPicturesTest : public ::testing::Test {
 protected:
  LaunchPicturesTest() {
    dir_ =
        std::filesystem::temp_directory_path() / ("chaatcart-launch-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_ / "home");
    eng::setWritableDirectory((dir_ / "home").string());
    eng::setAssetDirectory((dir_ / "assets").string());
  }
  ~LaunchPicturesTest() override {
    eng::setWritableDirectory("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  static std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(LaunchPicturesTest, TheFirstFramesPicturesAreKeptForTheNextLaunch) {
  EXPECT_TRUE(launchPicturePaths().empty()) << "the first launch has none";
  NamesCache cache;
  cache.get("MS_background.png");
  cache.get("video ads.png");
  keepLaunchPictures(cache);
  EXPECT_EQ(launchPicturePaths(), (std::vector<std::string>{eng::assetPath("MS_background.png"),
                                                            eng::assetPath("video ads.png")}));
  // The same list again: the file is left as it is.
  const std::string file = launchPicturesFile();
  const auto written = std::filesystem::last_write_time(file);
  std::filesystem::last_write_time(file, written - std::chrono::hours(1));
  keepLaunchPictures(cache);
  EXPECT_EQ(std::filesystem::last_write_time(file), written - std::chrono::hours(1));
  // Another list replaces it whole.
  cache.get("Sound-OFF.png");
  keepLaunchPictures(cache);
  EXPECT_EQ(contents(file), "MS_background.png\nSound-OFF.png\nvideo ads.png\n");
}

TEST_F(LaunchPicturesTest, OnlyPlainFileNamesAreTakenFromTheList) {
  std::ofstream(launchPicturesFile()) << "home.png\n../../etc/passwd\n/abs.png\nsub/dir.png\n..\n"
                                      << "\nlast.png\nno end of line.png";
  EXPECT_EQ(launchPicturePaths(),
            (std::vector<std::string>{eng::assetPath("home.png"), eng::assetPath("last.png")}));
}

}  // namespace
}  // namespace game::testing
