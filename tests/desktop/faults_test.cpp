// The real program against what a user may hand it: folders where files belong, a missing or
// empty art folder, a gallery that cannot be written, and two copies on one writable directory.
#include <filesystem>
#include <fstream>

#include "engine/kv_store.h"
#include "harness/options.h"
#include "support/child_process.h"
#include "support/game_fixture.h"
#include "support/run_program.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

using ProgramFaultsTest = GameTest;

TEST_F(ProgramFaultsTest, AMissingAssetFolderIsSaidOnceAndEndsTheRunWithStatusTwo) {
  fs::create_directories(home + "scratch");
  std::ofstream(home + "a-file") << "x";
  for (const std::string& assets : {home + "no-such-folder", home + "a-file"}) {
    const ProgramRun run =
        runCapturing({"--headless", "--mute", "--home", home, "--assets", assets, "--until", "1"},
                     home + "scratch");
    EXPECT_EQ(run.status, 2) << assets;
    EXPECT_EQ(run.errLinesWith("asset folder"), 1) << run.err;
    EXPECT_EQ(run.errLinesWith(assets), 1) << run.err;
    EXPECT_EQ(run.errLinesWith("picture"), 0) << "nothing else: " << run.err;
  }
}

TEST_F(ProgramFaultsTest, AnEmptyAssetFolderIsSaidOnceAndBhelPuriCanStillBePlayedOnPlaceholders) {
  fs::create_directories(home + "scratch");
  fs::create_directories(home + "empty");
  for (const char* orientation : {"--window", "--portrait"}) {
    std::vector<std::string> args = {"--headless", "--mute",       "--home",     home,
                                     "--assets",   home + "empty", "--autoplay", "bhel"};
    if (std::string(orientation) == "--portrait") args.push_back("--portrait");
    const ProgramRun run = runCapturing(args, home + "scratch");
    EXPECT_EQ(run.status, 0) << orientation << ": the bot did not finish on placeholders\n"
                             << run.err;
    EXPECT_EQ(run.errLinesWith("asset folder"), 1) << run.err;
    EXPECT_EQ(run.errLinesWith("holds no files"), 1) << run.err;
    // Each picture is named once, with the size of its placeholder.
    EXPECT_EQ(run.errLinesWith("picture \"BV1_knife.png\" cannot be used (no such file); showing "
                               "a 260x100 placeholder"),
              1)
        << run.err;
  }
}

TEST_F(ProgramFaultsTest, AScriptThatIsAFolderEndsTheRunWithOneClearLine) {
  fs::create_directories(home + "scratch");
  fs::create_directories(home + "script.jsonl");
  const ProgramRun run =
      runCapturing({"--headless", "--mute", "--home", home, "--script", home + "script.jsonl"},
                   home + "scratch");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errLinesWith("is a folder, not a file"), 1) << run.err;
}

TEST_F(ProgramFaultsTest, AWritableDirectoryThatCannotBeMadeIsSaidOnceAndTheGamePlaysOn) {
  fs::create_directories(home + "scratch");
  std::ofstream(home + "a-file") << "x";
  const ProgramRun run = runCapturing({"--headless", "--mute", "--home", home + "a-file/home",
                                       "--autoplay", "bhel", "--banner", "0.9"},
                                      home + "scratch");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.errLinesWith("cannot create the writable directory"), 1) << run.err;
  EXPECT_EQ(run.errLinesWith("keeps its values in memory"), 1) << run.err;
}

TEST_F(ProgramFaultsTest, AReadOnlyWritableDirectoryKeepsTheLastGoodStoreWhole) {
  const std::string dir = home + "read-only";
  fs::create_directories(dir);
  fs::create_directories(home + "scratch");
  fs::permissions(home + "scratch", fs::perms::all);
  fs::permissions(home, fs::perms::all);
  {
    eng::KvStore good(dir + "/UserDefault.kv");
    good.setFloat("AdScaleRatio", 0.5f);
    good.setBool("isVideoCompleted", true);
    ASSERT_TRUE(good.flush());
  }
  std::ifstream in(dir + "/UserDefault.kv", std::ios::binary);
  const std::string before(std::istreambuf_iterator<char>(in), {});
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string report = testsupport::inChild(
      [&]() -> std::string {
        const ProgramRun run = runCapturing(
            {"--headless", "--mute", "--home", dir, "--autoplay", "bhel", "--banner", "0.9"},
            home + "scratch");
        if (run.status != 0) return "status " + std::to_string(run.status) + ": " + run.err;
        if (run.errLinesWith("keeps its values in memory") != 1) return "warnings: " + run.err;
        return {};
      },
      true);
  fs::permissions(dir, fs::perms::all);
  EXPECT_EQ(report, "");
  std::ifstream after(dir + "/UserDefault.kv", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);
}

TEST(AssetFolderCheck, ExistingFoldersPassEmptyOnesWarnAndTheRestFail) {
  const fs::path dir =
      fs::temp_directory_path() / ("chaatcart-assetcheck-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "empty");
  fs::create_directories(dir / "full");
  std::ofstream(dir / "full" / "x.png") << "x";
  std::ofstream(dir / "file") << "x";
  std::string error, warning;
  EXPECT_TRUE(checkAssetFolder((dir / "full").string(), &error, &warning));
  EXPECT_EQ(warning, "");
  EXPECT_TRUE(checkAssetFolder((dir / "empty").string(), &error, &warning));
  EXPECT_NE(warning.find("holds no files"), std::string::npos) << warning;
  EXPECT_FALSE(checkAssetFolder((dir / "missing").string(), &error, &warning));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  EXPECT_FALSE(checkAssetFolder((dir / "file").string(), &error, &warning));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game::testing
