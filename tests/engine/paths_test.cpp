// The writable directory and reading whole files.
#include "engine/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"

namespace eng::testing {
namespace {

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test programs running at the same time out of each other's
  // folders, and the removal clears anything left under a reused id.
  PathsTest() : dir(fs::temp_directory_path() / ("chaatcart-paths-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~PathsTest() override {
    // The writable directory and the log observer outlive the fixture. The observer also captures
    // a test's local counter by reference, so leaving it set would let a later message write to a
    // dead variable.
    setWritableDirectory("");
    setLogObserver(nullptr);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(PathsTest, AWritableDirectoryThatCannotBeMadeIsSaidOnce) {
  // The temporary stream closes at the end of this statement. A plain file now stands where a
  // parent folder is needed, so "a-file/home" cannot be created.
  std::ofstream(dir / "a-file") << "x";
  int warnings = 0;
  setLogObserver(
      [&](LogLevel level, const std::string&) { warnings += level == LogLevel::kWarning; });
  setWritableDirectory((dir / "a-file" / "home").string());
  // The path comes back with its slash even though the folder could not be made, and three calls
  // add one warning.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(writableDirectory(), (dir / "a-file" / "home").string() + "/");
  EXPECT_EQ(warnings, 1) << "the store, the camera and the gallery each ask";
  setWritableDirectory((dir / "fine").string());
  EXPECT_EQ(writableDirectory(), (dir / "fine").string() + "/");
  EXPECT_TRUE(fs::is_directory(dir / "fine"));
  EXPECT_EQ(warnings, 1);
}

TEST_F(PathsTest, ReadWholeFileReadsPlainFilesUpToTheirLimitAndSaysWhyNotForEverythingElse) {
  std::string big(200 * 1024, 'x');
  big[12345] = '\0';
  std::ofstream(dir / "big", std::ios::binary) << big;
  std::ofstream(dir / "empty");
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "zeros");
  std::vector<char> bytes;
  std::string why;
  ASSERT_TRUE(readWholeFile((dir / "big").string(), bytes, &why, big.size())) << why;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);
  ASSERT_TRUE(readWholeFile((dir / "empty").string(), bytes, &why, 0));
  EXPECT_TRUE(bytes.empty());
  struct Bad {
    const char* name;
    size_t largest;
    const char* why;
  };
  // A named pipe with no writer would block a plain open for ever, and a link to /dev/zero
  // would read for ever: the alarm turns a wait into a failure.
  ::alarm(20);
  for (const Bad& b :
       {Bad{"missing", 1000, "no such file"}, Bad{"big/below", 1000, "no such file"},
        Bad{"folder", 1000, "a folder, not a file"}, Bad{"pipe", 1000, "a named pipe, not a file"},
        Bad{"zeros", size_t{1} << 40, "a device, not a file"},
        Bad{"big", big.size() - 1,
            "a file of 200 kB, larger than the 199 kB such a file may be"}}) {
    EXPECT_FALSE(readWholeFile((dir / b.name).string(), bytes, &why, b.largest)) << b.name;
    EXPECT_EQ(why, b.why);
    EXPECT_TRUE(bytes.empty());
  }
  ::alarm(0);
}

}  // namespace
}  // namespace eng::testing
