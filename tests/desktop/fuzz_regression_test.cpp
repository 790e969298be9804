// Every input the fuzzers were seeded with or found a crash with, run through the same entries,
// so that a fixed crash stays fixed (tests/fuzz/regressions/<target>/ holds the finds).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "fuzz/targets.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The files of tests/fuzz/<kind>/<target>/.
std::vector<fs::path> inputs(const std::string& kind, const std::string& target) {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(CHAATCART_FUZZ_DIR) / kind / target;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().filename() != "README.md") files.push_back(e.path());
  return files;
}

int replay(const std::string& target, const std::vector<fs::path>& files) {
  const Entry run = entry(target);
  int n = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    std::ifstream in(f, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++n;
  }
  return n;
}

class FuzzRegressionTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FuzzRegressionTest, EveryKeptInputAndSeedPassesItsTarget) {
  const std::string target = GetParam();
  ASSERT_NE(entry(target), nullptr);
  replay(target, inputs("regressions", target));
  replay(target, inputs("corpus", target));
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzRegressionTest,
                         ::testing::Values("particles", "store", "script", "picture"),
                         [](const auto& info) { return std::string(info.param); });

// The pack's particle files and pictures seed those two fuzzers: they pass as they are.
TEST(FuzzPackTest, ThePacksParticleFilesAndPicturesPassTheirTargets) {
  for (const auto& [target, ext] : {std::pair{"particles", ".plist"}, {"picture", ".png"}}) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(CHAATCART_ASSET_DIR))
      if (e.path().extension() == ext) files.push_back(e.path());
    EXPECT_GT(replay(target, files), 10) << target;
  }
}

}  // namespace
}  // namespace fuzz
