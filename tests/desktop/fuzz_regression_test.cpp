// Every input the fuzzers were seeded with or found a crash with, run through the same entries,
// so that a fixed crash stays fixed (tests/fuzz/regressions/<target>/ holds the finds).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "engine/sdl/picture_decoder.h"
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

// The targets keep a director between inputs, as a fuzzer wants; the tests after these must
// not find it.
class FuzzRegressionTest : public ::testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { releaseTargets(); }
};

class FuzzPackTest : public ::testing::Test {
 protected:
  void TearDown() override { releaseTargets(); }
};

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
TEST_F(FuzzPackTest, ThePacksParticleFilesAndPicturesPassTheirTargets) {
  for (const auto& [target, ext] : {std::pair{"particles", ".plist"}, {"picture", ".png"}}) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(CHAATCART_ASSET_DIR))
      if (e.path().extension() == ext) files.push_back(e.path());
    EXPECT_GT(replay(target, files), 10) << target;
  }
}

// Random changes to a PNG break the check sum of the chunk they land in, and the decoder never
// sees the picture: the picture target's mutator makes the sums of what it changed right again.
TEST(FuzzPictureMutatorTest, MostMutantsPassTheCheckSumsAndReachTheDecoder) {
  std::ifstream in(std::string(CHAATCART_ASSET_DIR) + "/setting_Menu.png", std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  ASSERT_GT(png.size(), 100u);
  // Stands in for libFuzzer's own mutations: a few bytes changed, some added or dropped.
  static std::mt19937 random(17);
  const Mutate mutate = [](uint8_t* data, size_t size, size_t maxSize) -> size_t {
    if (size > 0)
      for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i)
        data[random() % size] ^= static_cast<uint8_t>(1 + random() % 255);
    if (random() % 4 == 0 && size < maxSize) return std::min(maxSize, size + 1 + random() % 8);
    if (random() % 4 == 0 && size > 1) return size - 1;
    return size;
  };
  const size_t maxSize = png.size() + 64;
  int badSums = 0;
  constexpr int kMutants = 400;
  for (int i = 0; i < kMutants; ++i) {
    std::vector<uint8_t> bytes = png;
    bytes.resize(maxSize);
    const size_t size = mutatePicture(bytes.data(), png.size(), maxSize, random(), mutate);
    ASSERT_LE(size, maxSize);
    int w = 0, h = 0;
    std::string why;
    if (!eng::sdl::checkPicture(bytes.data(), size, &w, &h, &why))
      badSums += why.find("check sum") != std::string::npos;
    picture(bytes.data(), size);  // and the target takes it
  }
  // One time in eight the whole file is changed as it comes; the rest keep their sums right.
  EXPECT_GT(badSums, 0) << "the check sums are fuzzed too";
  EXPECT_LT(badSums, kMutants / 4) << "mutants that stop at a check sum";
}

}  // namespace
}  // namespace fuzz
