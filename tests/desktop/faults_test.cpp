// The real program against what a user may hand it: folders where files belong, a missing or
// empty art folder, a gallery that cannot be written, and two copies on one writable directory.
#include <filesystem>
#include <fstream>

#include "desktop/options.h"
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
