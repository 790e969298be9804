// The game as a family computer gets it: `cmake --install` into a prefix, the launcher entry and
// metainfo that desktops read, and the Debian package, each run the way a parent would start it.
#include <gtest/gtest.h>
#include <unistd.h>  // Required for: getpid

#include <algorithm>
#include <cstdlib>
#include <ctime>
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
  // And once as a scalable picture: paths only, no embedded raster.
  const std::string svg =
      readText(prefix / "share/icons/hicolor/scalable/apps" / (kAppId + ".svg"));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
  EXPECT_NE(svg.find("<path"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  // The manual page in section 6, gzipped, and the licence beside the README.
  const std::string man = readText(prefix / "share/man/man6/chaatcart.6.gz");
  ASSERT_GT(man.size(), 2u);
  EXPECT_EQ(man.substr(0, 2), "\x1f\x8b");
  EXPECT_NE(readText(prefix / "share/doc/chaatcart/copyright").find("License: Expat"),
            std::string::npos);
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
  // One main category, so that a menu lists the game once: not even a hint.
  EXPECT_EQ(out, "");
  std::map<std::string, std::string> entry;
  std::istringstream lines(readText(desktop));
  for (std::string line; std::getline(lines, line);)
    if (const size_t eq = line.find('='); eq != std::string::npos)
      entry[line.substr(0, eq)] = line.substr(eq + 1);
  const std::map<std::string, std::string> want = {
      {"Type", "Application"}, {"Name", "Chaat Cart"}, {"Exec", "chaatcart"},
      {"Icon", kAppId},        {"Terminal", "false"},  {"Categories", "Game;KidsGame;"}};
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
  EXPECT_NE(xml.find("<project_license>MIT AND CC0-1.0</project_license>"), std::string::npos);
  // The advert button is rated; the video and interstitial requests are adverts to a parent.
  EXPECT_NE(xml.find("<content_attribute id=\"money-advertising\">mild</content_attribute>"),
            std::string::npos)
      << xml;
  // Every screenshot it names was made by the program, at the size it states.
  std::vector<std::string> shots;
  const std::string open = "<image type=\"source\" width=\"1024\" height=\"768\">";
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    const size_t start = at + open.size(), end = xml.find("</image>", start);
    const std::string url = xml.substr(start, end - start);
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    shots.push_back(url.substr(url.rfind('/') + 1));
  }
  EXPECT_GE(shots.size(), 3u) << xml;
  for (const std::string& shot : shots)
    EXPECT_EQ(pngSize(fs::path(CHAATCART_BUILD_DIR) / "screenshots" / shot),
              std::make_pair(1024, 768))
        << shot;
}

class DebianPackageTest : public InstallTest {
 protected:
  // Packs this build tree into root/folder; the .deb's path, or empty (with a failure).
  std::string pack(const std::string& folder) {
    std::string out;
    EXPECT_EQ(runProcess({CHAATCART_CPACK, "--config",
                          std::string(CHAATCART_BUILD_DIR) + "/CPackConfig.cmake", "-G", "DEB",
                          "-B", (root / folder).string()},
                         &out),
              0)
        << out;
    std::vector<fs::path> debs;
    for (const auto& e : fs::directory_iterator(root / folder, ec_))
      if (e.path().extension() == ".deb") debs.push_back(e.path());
    EXPECT_EQ(debs.size(), 1u) << out;
    return debs.size() == 1 ? debs[0].string() : std::string();
  }
  std::error_code ec_;
};

TEST_F(DebianPackageTest, NeedsOnlyRuntimeLibrariesHoldsTheGameAndPlaysFromAScratchRoot) {
  std::string out;
  const std::string deb = pack("package");
  ASSERT_FALSE(deb.empty());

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
  // Debian keeps games in /usr/games.
  for (const std::string& file :
       {std::string("./usr/games/chaatcart"), std::string("./usr/share/man/man6/chaatcart.6.gz"),
        std::string("./usr/share/doc/chaatcart/copyright"),
        std::string("./usr/share/doc/chaatcart/changelog.gz"),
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
  EXPECT_EQ(readText(scratch / "usr/games/chaatcart").find(CHAATCART_BUILD_DIR), std::string::npos);
#endif
  const PlayedRun run = play(scratch / "usr/games/chaatcart", 6);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.scenes, (std::vector<std::string>{"MainScreen", "LevelScreen"}));
  EXPECT_EQ(run.assets(), (scratch / "usr/share/chaatcart/assets/").string());
  EXPECT_EQ(run.warnings(), std::vector<std::string>{});
}

// What a distribution's packager runs on a package before taking it: no error, no warning.
TEST_F(DebianPackageTest, LintianFindsNoErrorAndNoWarning) {
  const std::string deb = pack("package");
  ASSERT_FALSE(deb.empty());
  std::string out;
  const int status = runProcess({"lintian", "--fail-on", "error,warning", deb}, &out);
  ASSERT_NE(status, -1) << "lintian did not run (scripts/deps.sh test installs it)";
  EXPECT_EQ(status, 0) << out;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
}

// Two packs of one tree are the same bytes, every file dated by the commit (SOURCE_DATE_EPOCH
// unset, as in a plain `cpack`).
TEST_F(DebianPackageTest, TwoPacksOfOneTreeAreTheSameBytesDatedByTheCommit) {
  const char* given = std::getenv("SOURCE_DATE_EPOCH");
  const std::string saved = given ? given : "";
  unsetenv("SOURCE_DATE_EPOCH");
  const std::string first = pack("first");
  // A file of the tree touched between the two: its time is not what the package carries.
  fs::last_write_time(fs::path(CHAATCART_BUILD_DIR) / "packaging/changelog.gz",
                      fs::file_time_type::clock::now());
  const std::string second = pack("second");
  if (given) setenv("SOURCE_DATE_EPOCH", saved.c_str(), 1);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_TRUE(readText(first) == readText(second)) << "the two packages differ";

  std::string commit;
  ASSERT_EQ(runProcess({"git", "-C", CHAATCART_SOURCE_DIR, "log", "-1", "--format=%ct"}, &commit),
            0)
      << commit;
  const long long epoch = std::stoll(commit);
  // "-rw-r--r-- root/root 1223480 2026-12-24 05:27 ./usr/games/chaatcart" in UTC.
  std::string listing;
  const char* tz = std::getenv("TZ");
  const std::string savedTz = tz ? tz : "";
  setenv("TZ", "UTC", 1);
  const int listed = runProcess({"dpkg-deb", "--contents", first}, &listing);
  if (tz)
    setenv("TZ", savedTz.c_str(), 1);
  else
    unsetenv("TZ");
  ASSERT_EQ(listed, 0) << listing;
  const std::time_t t = static_cast<std::time_t>(epoch);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, " %Y-%m-%d %H:%M ", &utc);
  std::istringstream entries(listing);
  int files = 0;
  for (std::string line; std::getline(entries, line); ++files)
    EXPECT_NE(line.find(stamp), std::string::npos) << line;
  EXPECT_GT(files, 200);
}

}  // namespace
}  // namespace game::testing
