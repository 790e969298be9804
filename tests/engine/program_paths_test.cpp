// Finding folders next to the running program: how an installed game finds its asset pack.
#include "engine/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid

#include <filesystem>
#include <fstream>

namespace eng {
namespace {

namespace fs = std::filesystem;

// A scratch tree: prefix/bin, prefix/share/chaatcart/assets, and a plain file prefix/notadir.
class ProgramPathsTest : public ::testing::Test {
 protected:
  ProgramPathsTest() {
    // The root has no trailing slash, so each piece added to it starts with one.
    root = (fs::temp_directory_path() / ("chaatcart-paths-" + std::to_string(getpid()))).string();
    fs::remove_all(root);
    fs::create_directories(root + "/bin");
    fs::create_directories(root + "/share/chaatcart/assets");
    fs::create_directories(root + "/assets");
    std::ofstream(root + "/notadir") << "x";
  }
  ~ProgramPathsTest() override {
    // The error code overload reports a failed removal without throwing a filesystem error, which
    // would end the program if it escaped a destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string root;
};

TEST_F(ProgramPathsTest, TheFirstCandidateThatIsAFolderWinsInTheOrderGiven) {
  // Relative candidates start from this folder: "../assets" leaves bin and gives root +
  // "/assets/". The results are compared as text, so the ".." must be folded away and exactly one
  // slash must end the path, whether or not the candidate had one.
  const std::string bin = root + "/bin/";
  struct Case {
    const char* name;
    std::vector<std::string> candidates;
    std::string want;
  } cases[] = {
      {"the installed pack before the build tree's",
       {"../share/chaatcart/assets", "../assets"},
       root + "/share/chaatcart/assets/"},
      {"a missing folder is passed over", {"../share/nothing", "../assets"}, root + "/assets/"},
      {"a plain file is not a folder", {"../notadir", "../assets/"}, root + "/assets/"},
      {"an empty candidate is passed over", {"", "../assets"}, root + "/assets/"},
      {"an absolute candidate is taken as it is", {root + "/share"}, root + "/share/"},
      {"none of them", {"../nothing", "../notadir"}, ""},
      {"no candidates at all", {}, ""},
  };
  // The trace adds the case name to a failure, since all the cases share one expectation.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(firstDirectory(bin, c.candidates), c.want);
  }
}

TEST(ProgramDirectory, IsTheFolderThatHoldsTheRunningTestProgram) {
  const std::string dir = programDirectory();
  // This must stop the test on failure, because calling back() on an empty string is undefined.
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/') << dir;
  EXPECT_TRUE(fs::path(dir).is_absolute()) << dir;
  // On Linux this link leads to the running executable. Its file name is joined to the folder, and
  // equivalent() checks that both paths reach the same file, so a different spelling of the path
  // still passes.
  EXPECT_TRUE(fs::equivalent(dir + fs::read_symlink("/proc/self/exe").filename().string(),
                             "/proc/self/exe"))
      << dir;
}

}  // namespace
}  // namespace eng
