// The real program against what a user may hand it: folders where files belong, a missing or
// empty art folder, a gallery that cannot be written, and two copies on one writable directory.
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "desktop/options.h"
#include "engine/kv_store.h"
#include "support/child_process.h"
#include "support/game_fixture.h"
#include "support/run_program.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

using ProgramFaultsTest = GameTest;

// Both ways the path can be wrong are tried: nothing there at all, and a plain file in its place.
// Paths are made by joining strings onto home, so home has to end in a separator for them to land
// inside it.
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
    // The run has to stop at the folder check; going on would add complaints about single pictures
    // to the one useful line.
    EXPECT_EQ(run.errLinesWith("picture"), 0) << "nothing else: " << run.err;
  }
}

TEST_F(ProgramFaultsTest, AnEmptyAssetFolderIsSaidOnceAndBhelPuriCanStillBePlayedOnPlaceholders) {
  fs::create_directories(home + "scratch");
  fs::create_directories(home + "empty");
  for (const char* orientation : {"--window", "--portrait"}) {
    std::vector<std::string> args = {"--headless", "--mute",       "--home",     home,
                                     "--assets",   home + "empty", "--autoplay", "bhel"};
    // "--window" is only a label for the failure message and is not passed on; the first round
    // runs with the base arguments alone.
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
  // The folder has the name of a proper script, so only a check of what the path is can turn it
  // down.
  fs::create_directories(home + "script.jsonl");
  const ProgramRun run =
      runCapturing({"--headless", "--mute", "--home", home, "--script", home + "script.jsonl"},
                   home + "scratch");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errLinesWith("is a folder, not a file"), 1) << run.err;
}

TEST_F(ProgramFaultsTest, AWritableDirectoryThatCannotBeMadeIsSaidOnceAndTheGamePlaysOn) {
  fs::create_directories(home + "scratch");
  // A regular file as the parent makes "a-file/home" impossible to create even for root, whom
  // permission bits would not stop.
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
  // Read and execute stay, so the store can still be found and loaded. Without write, no file can
  // be created, renamed or removed in the directory. The store file keeps its own mode, so an
  // overwrite in place is caught only by the byte comparison at the end.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The outcome comes back as text, empty for success, and is checked here in the parent.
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
  // Write permission returns before the checks, since the directory's contents could not be
  // removed without it.
  fs::permissions(dir, fs::perms::all);
  EXPECT_EQ(report, "");
  std::ifstream after(dir + "/UserDefault.kv", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);
}

// --- hostile files: in the pack and in the writable directory --------------------------------

// A copy of the pack in `dir`, to spoil.
void copyPack(const std::string& dir) {
  fs::create_directories(dir);
  fs::copy(CHAATCART_ASSET_DIR, dir, fs::copy_options::recursive);
}

std::vector<char> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
  fs::remove(path);
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A PNG whose chunks are whole, with right check sums, and whose pixels do not decode: bytes of
// its first IDAT changed and that chunk's check sum made again.
std::vector<char> undecodable(std::vector<char> png) {
  auto be32 = [&](size_t at) {
    const auto* u = reinterpret_cast<const unsigned char*>(png.data()) + at;
    return (uint32_t{u[0]} << 24) | (uint32_t{u[1]} << 16) | (uint32_t{u[2]} << 8) | u[3];
  };
  for (size_t at = 8; at + 12 <= png.size(); at += 12 + be32(at)) {
    if (std::string(png.data() + at + 4, 4) != "IDAT") continue;
    const uint32_t length = be32(at);
    for (uint32_t i = length / 3; i < length / 3 + 40 && i < length; ++i) png[at + 8 + i] ^= 0x5a;
    const auto* chunk = reinterpret_cast<const Bytef*>(png.data() + at + 4);
    const uint32_t sum = static_cast<uint32_t>(crc32(0, chunk, length + 4));
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<char>(sum >> (24 - 8 * i));
    break;
  }
  return png;
}

// The program under a wall-clock bound that only a hang exceeds (a named pipe once blocked its
// open for ever): killed past it, it has no exit status.
ProgramRun runBounded(const std::vector<std::string>& args, const std::string& scratch) {
  std::vector<std::string> bounded = {"-s", "KILL", "120", CHAATCART_PROGRAM};
  bounded.insert(bounded.end(), args.begin(), args.end());
  return runCapturing(bounded, scratch, "/usr/bin/timeout");
}

TEST_F(ProgramFaultsTest, AHostileFileInThePackOrTheHomeIsOneWarningAndTheGamePlaysOn) {
  struct Case {
    const char* name;
    std::function<void(const std::string& pack, const std::string& home)> spoil;
    const char* warning;  // the one warning
  };
  const Case cases[] = {
      {"a named pipe for a picture",
       [](const std::string& pack, const std::string&) {
         fs::remove(pack + "/MS_background.png");
         ::mkfifo((pack + "/MS_background.png").c_str(), 0644);
       },
       "picture \"MS_background.png\" cannot be used (a named pipe, not a file)"},
      {"a named pipe for the store",
       [](const std::string&, const std::string& home) {
         ::mkfifo((home + "/UserDefault.kv").c_str(), 0644);
       },
       "UserDefault.kv cannot be used (a named pipe, not a file); starting empty"},
      {"the store a link to /dev/zero",
       [](const std::string&, const std::string& home) {
         fs::create_symlink("/dev/zero", home + "/UserDefault.kv");
       },
       "UserDefault.kv cannot be used (a device, not a file); starting empty"},
      {"a store of 2 MB",
       [](const std::string&, const std::string& home) {
         std::ofstream(home + "/UserDefault.kv") << "chaatcart-store 1\n"
                                                 << std::string(2 << 20, 'x');
       },
       "UserDefault.kv cannot be used (a file of 2 MB, larger than the 1 MB such a file may be); "
       "starting empty (the old file is kept as"},
      {"a particle file of 2 MB",
       [](const std::string& pack, const std::string&) {
         std::ofstream(pack + "/PhaseCompleteParticle.plist") << std::string(2 << 20, ' ');
       },
       "particle file \"PhaseCompleteParticle.plist\" cannot be used (a file of 2 MB"},
      {"music of 5 MB",
       [](const std::string& pack, const std::string&) {
         std::vector<char> mp3 = bytesOf(pack + "/FoodBg.mp3");
         ASSERT_GT(mp3.size(), 1000u);
         while (mp3.size() < (5u << 20)) mp3.insert(mp3.end(), mp3.begin(), mp3.end());
         writeBytes(pack + "/FoodBg.mp3", mp3);
       },
       "music \"FoodBg.mp3\" cannot be used (a file of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = home + "case", pack = dir + "/pack", runHome = dir + "/home";
    fs::remove_all(dir);
    copyPack(pack);
    fs::create_directories(runHome);
    c.spoil(pack, runHome);
    // Sound on (the dummy driver), a frame drawn, and bhel puri played to its end: every file
    // of the main screen and of the dish is read.
    const ProgramRun run =
        runBounded({"--headless", "--assets", pack, "--home", runHome, "--autoplay", "bhel",
                    "--screenshot-at", "2", "--screenshot-dir", dir},
                   dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.errLinesWith(c.warning), 1) << run.err;
    EXPECT_EQ(run.errLinesWith("warning"), 1) << run.err;
  }
  fs::remove_all(home + "case");
}

// Each scene that names a picture loads it anew once the one before has let it go: a picture
// that would not decode was said again every time. And a pack of valid pictures of the wrong
// size played on in silence, every hit test shrunk with them.
TEST_F(ProgramFaultsTest, APictureThatWillNotDecodeOrHasTheWrongSizeIsSaidOnceARun) {
  const std::string pack = home + "pack";
  copyPack(pack);
  writeBytes(pack + "/setting_Menu.png", undecodable(bytesOf(pack + "/setting_Menu.png")));
  fs::remove(pack + "/BV1_knife.png");
  fs::copy_file(pack + "/BV1_Fruit2.png", pack + "/BV1_knife.png");  // 220x90
  std::vector<std::string> args = {"--headless",       "--mute",      "--assets",   pack,
                                   "--home",           home + "run",  "--autoplay", "all",
                                   "--screenshot-dir", home + "shots"};
  fs::create_directories(home + "shots");
  // A frame drawn every 15 s, through the four dishes.
  for (int t = 5; t < 400; t += 15) {
    args.push_back("--screenshot-at");
    args.push_back(std::to_string(t));
  }
  const ProgramRun run = runBounded(args, home + "shots");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.errLinesWith("picture \"setting_Menu.png\" cannot be used (a damaged PNG"), 1)
      << run.err;
  EXPECT_EQ(run.errLinesWith("picture \"BV1_knife.png\" is "), 1) << run.err;
  EXPECT_EQ(run.errLinesWith("not the 260x100 the pack's manifest gives"), 1) << run.err;
  EXPECT_EQ(run.errLinesWith("warning"), 2) << run.err;
}

TEST(AssetFolderCheck, ExistingFoldersPassEmptyOnesWarnAndTheRestFail) {
  // The process id keeps test processes running side by side apart; the removal below clears what
  // an earlier process with the same id may have left.
  const fs::path dir =
      fs::temp_directory_path() / ("chaatcart-assetcheck-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "empty");
  fs::create_directories(dir / "full");
  std::ofstream(dir / "full" / "x.png") << "x";
  std::ofstream(dir / "file") << "x";
  // All four calls share these strings. The full folder goes first, while warning is still empty,
  // so the comparison with "" shows that the call put nothing there.
  std::string error, warning;
  EXPECT_TRUE(checkAssetFolder((dir / "full").string(), &error, &warning));
  EXPECT_EQ(warning, "");
  // An empty folder passes with a warning, which fits the run above that plays on with
  // placeholders.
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
