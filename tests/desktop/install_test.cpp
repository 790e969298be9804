// The game as a family computer gets it: `cmake --install` into a prefix, the launcher entry and
// metainfo that desktops read, and the Debian package, each run the way a parent would start it.
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/process.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

const std::string kAppId = CHAATCART_APP_ID;

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Width and height from a PNG's header, 0 x 0 if it is not one.
std::pair<int, int> pngSize(const fs::path& path) {
  const std::string head = readText(path).substr(0, 24);
  if (head.size() < 24 || head.compare(1, 3, "PNG") != 0) return {0, 0};
  auto u32 = [&](size_t at) {
    int v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[at + i]);
    return v;
  };
  return {u32(16), u32(20)};
}

// What one headless run of an installed program showed.
struct PlayedRun {
  int status = -1;
  std::string output;
  std::vector<std::string> scenes;
  std::vector<std::string> logLines;  // "level: line"
  // The folder the program said it took its pictures and sounds from.
  std::string assets() const {
    for (const std::string& l : logLines)
      if (l.rfind("debug: assets from ", 0) == 0) return l.substr(19);
    return {};
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> w;
    for (const std::string& l : logLines)
      if (l.rfind("warning: ", 0) == 0 || l.rfind("error: ", 0) == 0) w.push_back(l);
    return w;
  }
};

class InstallTest : public ::testing::Test {
 protected:
  InstallTest()
      : root(fs::temp_directory_path() / ("chaatcart-install-" + std::to_string(getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "home");
    // The play button, tapped at 5 s: the level screen comes half a second later.
    std::ofstream(root / "play.jsonl") << "{\"t\":5,\"touch\":\"down\",\"x\":509,\"y\":355}\n"
                                          "{\"t\":5.05,\"touch\":\"up\",\"x\":509,\"y\":355}\n";
  }
  ~InstallTest() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // `cmake --install` of this build tree into prefix.
  void install(const fs::path& prefix) {
    std::string out;
    ASSERT_EQ(
        runProcess({CHAATCART_CMAKE, "--install", CHAATCART_BUILD_DIR, "--prefix", prefix.string()},
                   &out),
        0)
        << out;
  }

  // Runs a program headless, muted, with a fresh home, to game time `until`, with more args.
  PlayedRun play(const fs::path& program, double until, std::vector<std::string> more = {}) {
    PlayedRun r;
    const fs::path trace = root / "trace.jsonl";
    fs::remove(trace);
    std::vector<std::string> args = {program.string(),
                                     "--headless",
                                     "--mute",
                                     "--home",
                                     (root / "home").string(),
                                     "--script",
                                     (root / "play.jsonl").string(),
                                     "--trace",
                                     trace.string(),
                                     "--until",
                                     std::to_string(until)};
    args.insert(args.end(), more.begin(), more.end());
    r.status = runProcess(args, &r.output);
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
      const auto e = nlohmann::json::parse(line);
      if (e["event"] == "scene") r.scenes.push_back(e["name"]);
      if (e["event"] == "log")
        r.logLines.push_back(e["level"].get<std::string>() + ": " + e["line"].get<std::string>());
    }
    return r;
  }

  fs::path root;
};

TEST_F(InstallTest, TheInstalledProgramPlaysWithItsOwnPackToTheLevelScreen) {
  const fs::path prefix = root / "prefix";
  install(prefix);
  const PlayedRun run = play(prefix / "bin/chaatcart", 6);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.scenes, (std::vector<std::string>{"MainScreen", "LevelScreen"}));
  EXPECT_EQ(run.assets(), (prefix / "share/chaatcart/assets/").string());
  // Every picture and sound of both screens was found.
  EXPECT_EQ(run.warnings(), std::vector<std::string>{});
}

TEST_F(InstallTest, PutsEveryFileWhereDesktopsLookForIt) {
  const fs::path prefix = root / "prefix";
  install(prefix);
  const fs::path program = prefix / "bin/chaatcart";
  ASSERT_TRUE(fs::is_regular_file(program));
  EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const fs::path& file : {prefix / "share/applications" / (kAppId + ".desktop"),
                               prefix / "share/metainfo" / (kAppId + ".metainfo.xml")})
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  // The icon at every size a menu, dock or window list asks for, drawn at that size.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon = prefix / "share/icons/hicolor" / dir / "apps" / (kAppId + ".png");
    EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
  }
  // The whole pack, and nothing else in its folder.
  std::vector<std::string> built, installed;
  for (const auto& e : fs::directory_iterator(fs::path(CHAATCART_BUILD_DIR) / "assets"))
    built.push_back(e.path().filename());
  for (const auto& e : fs::directory_iterator(prefix / "share/chaatcart/assets"))
    installed.push_back(e.path().filename());
  std::sort(built.begin(), built.end());
  std::sort(installed.begin(), installed.end());
  EXPECT_GT(built.size(), 200u);
  EXPECT_EQ(installed, built);
}

TEST_F(InstallTest, AMovedInstallFindsItsPackInItsNewPlaceAndTheAssetsFlagStillWins) {
  install(root / "first");
  fs::rename(root / "first", root / "moved");
  fs::create_directories(root / "art");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    fs::path want;
  } cases[] = {
      {"its own pack, from where it lies now", {}, root / "moved/share/chaatcart/assets/"},
      {"the folder --assets names", {"--assets", (root / "art").string()}, root / "art/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlayedRun run = play(root / "moved/bin/chaatcart", 0.05, c.args);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.assets(), c.want.string());
  }
}

TEST_F(InstallTest, TheLauncherEntryAndTheMetainfoValidate) {
  const fs::path prefix = root / "prefix";
  install(prefix);
  const fs::path desktop = prefix / "share/applications" / (kAppId + ".desktop");
  const fs::path metainfo = prefix / "share/metainfo" / (kAppId + ".metainfo.xml");

  std::string out;
  EXPECT_EQ(runProcess({"desktop-file-validate", desktop.string()}, &out), 0) << out;
  // Hints are fine (Game and Education are both main categories); errors and warnings are not.
  EXPECT_EQ(out.find("error:"), std::string::npos) << out;
  EXPECT_EQ(out.find("warning:"), std::string::npos) << out;
  std::map<std::string, std::string> entry;
  std::istringstream lines(readText(desktop));
  for (std::string line; std::getline(lines, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos)
      entry[line.substr(0, eq)] = line.substr(eq + 1);
  const std::map<std::string, std::string> want = {
      {"Type", "Application"}, {"Name", "Chaat Cart"}, {"Exec", "chaatcart"},
      {"Icon", kAppId},        {"Terminal", "false"},  {"Categories", "Game;KidsGame;Education;"}};
  for (const auto& [key, value] : want) EXPECT_EQ(entry[key], value) << key;

  EXPECT_EQ(runProcess({"appstreamcli", "validate", "--no-net", metainfo.string()}, &out), 0)
      << out;
  // The whole tree: the metainfo finds its launcher and its icon where they were installed.
  EXPECT_EQ(runProcess({"appstreamcli", "validate-tree", "--no-net", prefix.string()}, &out), 0)
      << out;
  const std::string xml = readText(metainfo);
  EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<binary>chaatcart</binary>"), std::string::npos) << xml;
}

using DebianPackageTest = InstallTest;

TEST_F(DebianPackageTest, NeedsOnlyRuntimeLibrariesHoldsTheGameAndPlaysFromAScratchRoot) {
  std::string out;
  ASSERT_EQ(runProcess({CHAATCART_CPACK, "--config",
                        std::string(CHAATCART_BUILD_DIR) + "/CPackConfig.cmake", "-G", "DEB", "-B",
                        (root / "package").string()},
                       &out),
            0)
      << out;
  std::vector<fs::path> debs;
  for (const auto& e : fs::directory_iterator(root / "package"))
    if (e.path().extension() == ".deb") debs.push_back(e.path());
  ASSERT_EQ(debs.size(), 1u) << out;
  const std::string deb = debs[0].string();

  auto field = [&](const char* name) {
    std::string value;
    EXPECT_EQ(runProcess({"dpkg-deb", "--field", deb, name}, &value), 0) << value;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  };
  EXPECT_EQ(field("Package"), "chaatcart");
  EXPECT_EQ(field("Section"), "games");
  // Depends: "libc6 (>= 2.35), libsdl2-2.0-0 (>= 2.24.0), ..." by package name.
  std::vector<std::string> depends;
  std::istringstream list(field("Depends"));
  for (std::string item; std::getline(list, item, ',');) {
    item.erase(0, item.find_first_not_of(' '));
    depends.push_back(item.substr(0, item.find(' ')));
  }
  for (const char* lib : {"libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0"})
    EXPECT_NE(std::find(depends.begin(), depends.end(), lib), depends.end()) << lib;
  for (const std::string& d : depends)
    EXPECT_FALSE(d.ends_with("-dev")) << "a build package as a dependency: " << d;

  std::string contents;
  ASSERT_EQ(runProcess({"dpkg-deb", "--contents", deb}, &contents), 0) << contents;
  for (const std::string& file : {std::string("./usr/bin/chaatcart"),
                                  std::string("./usr/share/chaatcart/assets/Ms_title.png"),
                                  std::string("./usr/share/chaatcart/assets/FoodBg.mp3"),
                                  "./usr/share/applications/" + kAppId + ".desktop",
                                  "./usr/share/metainfo/" + kAppId + ".metainfo.xml",
                                  "./usr/share/icons/hicolor/256x256/apps/" + kAppId + ".png"}) {
    EXPECT_NE(contents.find(" " + file + "\n"), std::string::npos) << file;
  }

  // Unpacked into a scratch root, as dpkg would lay it out under /.
  const fs::path scratch = root / "scratch";
  ASSERT_EQ(runProcess({"dpkg", "-x", deb, scratch.string()}, &out), 0) << out;
  // Nothing of this build tree is written into the packaged program. (A sanitizer build carries
  // the paths of its source files, generated ones among them, for its reports: not checked there.)
#ifndef __SANITIZE_ADDRESS__
  EXPECT_EQ(readText(scratch / "usr/bin/chaatcart").find(CHAATCART_BUILD_DIR), std::string::npos);
#endif
  const PlayedRun run = play(scratch / "usr/bin/chaatcart", 6);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.scenes, (std::vector<std::string>{"MainScreen", "LevelScreen"}));
  EXPECT_EQ(run.assets(), (scratch / "usr/share/chaatcart/assets/").string());
  EXPECT_EQ(run.warnings(), std::vector<std::string>{});
}

}  // namespace
}  // namespace game::testing
