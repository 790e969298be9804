// Particle files are parsed once and kept while they stay as they were.
#include "engine/particle_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/paths.h"

namespace eng::testing {
namespace {

// Builds the smallest file with two settings that a test can tell apart. Numbers with equally many
// digits and names of equal length give files of equal size.
std::string plist(int maxParticles, const char* picture) {
  return "<plist><dict><key>maxParticles</key><integer>" + std::to_string(maxParticles) +
         "</integer><key>textureFileName</key><string>" + picture + "</string></dict></plist>";
}

class ParticleCacheTest : public ::testing::Test {
 protected:
  ParticleCacheTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("chaatcart-particle-cache-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  ~ParticleCacheTest() override {
    // The error code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string write(const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    std::ofstream(path) << text;
    return path.string();
  }
  std::filesystem::path dir_;
};

TEST_F(ParticleCacheTest, AnUnchangedFileIsNotReadAgain) {
  const std::string path = write("burst.plist", plist(40, "a.png"));
  const auto written = std::filesystem::last_write_time(path);
  ParticleDefinition d;
  std::string error;
  ASSERT_TRUE(loadParticleDefinitionOnce(path, d, error)) << error;
  EXPECT_EQ(d.maxParticles, 40);
  // Same size and same time: the kept definition comes back (the new text is not read). The
  // inode is the same too, as the file is rewritten in place.
  write("burst.plist", plist(50, "b.png"));
  // Rewriting gave the file a new time. Restoring the old one leaves the text as the sole
  // difference, and that is not looked at.
  std::filesystem::last_write_time(path, written);
  ASSERT_TRUE(loadParticleDefinitionOnce(path, d, error));
  EXPECT_EQ(d.maxParticles, 40);
  EXPECT_EQ(d.textureFileName, "a.png");
}

TEST_F(ParticleCacheTest, AChangedFileIsReadAgainAndABrokenOneKeepsItsFault) {
  const std::string path = write("burst.plist", plist(40, "a.png"));
  ParticleDefinition d;
  std::string error;
  ASSERT_TRUE(loadParticleDefinitionOnce(path, d, error));
  // Two more digits and ten more letters make the file 12 bytes longer, so the change shows even
  // if the clock of the file system is too coarse to tell the writes apart.
  write("burst.plist", plist(1200, "longer-name.png"));
  ASSERT_TRUE(loadParticleDefinitionOnce(path, d, error));
  EXPECT_EQ(d.maxParticles, 1200);
  EXPECT_EQ(d.textureFileName, "longer-name.png");

  write("burst.plist", "<plist><dict><key>maxParticles</key></dict></plist>");
  // The second pass asks again about an unchanged broken file. The message was cleared first, so
  // it must be supplied afresh, not left over.
  for (int i = 0; i < 2; ++i) {
    error.clear();
    EXPECT_FALSE(loadParticleDefinitionOnce(path, d, error));
    EXPECT_NE(error.find("has no value"), std::string::npos) << error;
  }
  std::filesystem::remove(path);
  // A kept result does not outlive its file: the message is now about the absent file, not the
  // earlier parse error.
  EXPECT_FALSE(loadParticleDefinitionOnce(path, d, error));
  EXPECT_EQ(error, "no such file");
}

// The main screen reads every particle file of the pack ahead: what a scene then gets is what the
// file says, read before (a rewrite that keeps the file's size and time is not seen), and a broken
// file's fault is kept, said by no one until a system of it is made.
TEST_F(ParticleCacheTest, FilesReadAheadGiveWhatTheFileSays) {
  const std::string burst = write("burst.plist", plist(40, "a.png"));
  const std::string rain = write("rain.plist", plist(7, "drop.png"));
  const std::string broken = write("broken.plist", "<plist><dict><key>maxParticles</key>");
  write("notes.txt", "not a particle file");
  const std::string before = assetDirectory();
  setAssetDirectory(dir_.string());
  std::vector<std::string> said;
  setLogObserver([&](LogLevel, const std::string& line) { said.push_back(line); });
  // The folder opened, then one a call: three files (the text file is not one).
  int calls = 1;
  while (loadParticleDefinitionsAhead(1)) ASSERT_LT(++calls, 5);
  EXPECT_EQ(calls, 4);
  EXPECT_FALSE(loadParticleDefinitionsAhead(1));
  setLogObserver(nullptr);
  setAssetDirectory(before);
  EXPECT_TRUE(said.empty());

  for (const std::string& path : {burst, rain}) {
    SCOPED_TRACE(path);
    ParticleDefinition direct, kept;
    std::string error;
    ASSERT_TRUE(loadParticleDefinition(path, direct, error)) << error;
    // Read ahead: a rewrite of the same size and time is not read.
    const auto written = std::filesystem::last_write_time(path);
    const std::string text = path == burst ? plist(50, "b.png") : plist(8, "drip.png");
    std::ofstream(path) << text;
    std::filesystem::last_write_time(path, written);
    ASSERT_TRUE(loadParticleDefinitionOnce(path, kept, error)) << error;
    EXPECT_EQ(kept.maxParticles, direct.maxParticles);
    EXPECT_EQ(kept.textureFileName, direct.textureFileName);
  }
  ParticleDefinition d;
  std::string direct, kept;
  EXPECT_FALSE(loadParticleDefinition(broken, d, direct));
  EXPECT_FALSE(loadParticleDefinitionOnce(broken, d, kept));
  EXPECT_EQ(kept, direct);
}

}  // namespace
}  // namespace eng::testing
