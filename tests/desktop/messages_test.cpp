// What the program says when a run cannot be what was asked: no display, a headless run that
// nothing would end, a screenshot folder that is not there; and --version, --help, and the
// desktop's stand-ins for the phone's adverts, each said once.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "desktop/options.h"
#include "support/game_fixture.h"
#include "support/run_program.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullptr, unsets) environment variables for one scope, then puts them back.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
    for (const auto& [name, value] : vars) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ProgramMessagesTest : public GameTest {
 protected:
  ProgramMessagesTest() { fs::create_directories(home + "scratch"); }
  ProgramRun run(const std::vector<std::string>& args) {
    return runCapturing(args, home + "scratch");
  }
};

TEST_F(ProgramMessagesTest, WithoutADisplayAWindowedRunSaysSoInOneLineAndStopsWithStatusTwo) {
  struct Case {
    const char* name;
    const char* display;  // DISPLAY, or nullptr for unset
    const char* why;      // what the line gives as the reason
  } cases[] = {
      {"nothing to connect to", nullptr, "DISPLAY and WAYLAND_DISPLAY are not set"},
      // A display that is not there: SDL falls back to its offscreen driver, which shows nothing.
      {"a display that does not answer", ":4242", "SDL found only its offscreen driver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnv env({{"DISPLAY", c.display},
                         {"WAYLAND_DISPLAY", nullptr},
                         {"SDL_VIDEODRIVER", nullptr},
                         {"XDG_RUNTIME_DIR", (home + "scratch").c_str()}});
    const ProgramRun r =
        run({"--mute", "--home", home, "--until", "1", "--trace", home + "trace.jsonl"});
    EXPECT_EQ(r.status, 2) << r.err;
    const std::string line = "chaatcart: no display to open a window on (" + std::string(c.why) +
                             "); --headless runs without one";
#ifdef __SANITIZE_ADDRESS__
    // LeakSanitizer adds its table of suppressions (SDL's look loads D-Bus) after it.
    EXPECT_EQ(r.errLinesWith("chaatcart"), 1) << r.err;
    EXPECT_EQ(r.errLinesWith(line), 1) << r.err;
#else
    EXPECT_EQ(linesOf(r.err), std::vector<std::string>{line}) << r.err;
#endif
    // It stopped before the game started: no trace was begun.
    EXPECT_FALSE(fs::exists(home + "trace.jsonl"));
  }
  // Headless needs no display; and SDL_VIDEODRIVER naming a driver that shows nothing is a
  // choice (dummy: the offscreen one would bring Mesa's OpenGL into a sanitizer build).
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless"}, std::vector<std::string>{}}) {
    const ScopedEnv env({{"DISPLAY", nullptr},
                         {"WAYLAND_DISPLAY", nullptr},
                         {"SDL_VIDEODRIVER", args.empty() ? "dummy" : nullptr}});
    std::vector<std::string> all = {"--mute", "--home", home, "--until", "0.1"};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramRun r = run(all);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.errLinesWith("no display"), 0) << r.err;
  }
}

TEST_F(ProgramMessagesTest, AHeadlessRunNeedsSomethingThatEndsIt) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{"--headless"}, false},
      {{"--headless", "--mute", "--seed", "3", "--trace", "t.jsonl"}, false},
      {{"--headless", "--until", "5"}, true},
      {{"--headless", "--script", "touches.jsonl"}, true},  // its back key may end it
      {{"--headless", "--autoplay", "bhel"}, true},
      {{"--headless", "--monkey", "1", "--until", "5"}, true},
      {{"--mute"}, true},  // a window: the player closes it
  };
  for (const Case& c : cases) {
    std::string error;
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    const auto o = parseOptions(c.args, &error);
    EXPECT_EQ(o.has_value(), c.ok) << joined << error;
    if (!c.ok) {
      // The message names what would end the run.
      for (const char* flag : {"--until", "--script", "--autoplay"})
        EXPECT_NE(error.find(flag), std::string::npos) << error;
    }
  }
  // The program itself: a usage error, before anything runs.
  const ProgramRun r = run({"--headless", "--mute", "--home", home});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errLinesWith("chaatcart: --headless needs --until SECONDS"), 1) << r.err;
  EXPECT_FALSE(fs::exists(home + "UserDefault.kv"));
}

TEST_F(ProgramMessagesTest, AMissingScreenshotFolderIsMadeAndOneThatCannotBeIsRefusedFirst) {
  // The README's example: --screenshot-dir shots, with no shots/ yet (and a folder inside it).
  const std::string shots = home + "shots/run1";
  ProgramRun r = run({"--headless", "--mute", "--home", home, "--until", "1", "--screenshot-at",
                      "0.5", "--screenshot-dir", shots});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_regular_file(shots + "/screenshot-000.500.png")) << r.err;

  // A file where the folder should be: nothing to save into, said before the run.
  std::ofstream(home + "taken") << "a file\n";
  for (const std::string& dir : {home + "taken", home + "taken/inside"}) {
    SCOPED_TRACE(dir);
    r = run({"--headless", "--mute", "--home", home, "--until", "1", "--screenshot-at", "0.5",
             "--screenshot-dir", dir, "--trace", home + "trace.jsonl"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.errLinesWith("chaatcart: cannot make the screenshot folder " + dir), 1) << r.err;
    EXPECT_FALSE(fs::exists(home + "trace.jsonl"));
  }
  // No screenshot asked for: no folder made.
  r = run({"--headless", "--mute", "--home", home, "--until", "0.1", "--screenshot-dir",
           home + "unused"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(home + "unused"));
}

TEST_F(ProgramMessagesTest, VersionAndHelpFitATerminal) {
  ProgramRun r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::regex_match(r.out, std::regex("chaatcart [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
  EXPECT_EQ(r.err, "");

  r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, usage());
  const std::vector<std::string> lines = linesOf(r.out);
  EXPECT_GT(lines.size(), 20u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  // Every flag the help names is one the program takes.
  const std::regex flag("^  (--[a-z-]+)");
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_search(line, m, flag) || m[1] == "--help") continue;
    std::string error;
    parseOptions({m[1]}, &error);
    EXPECT_EQ(error.find("unknown argument"), std::string::npos) << m[1];
  }
}

TEST_F(ProgramMessagesTest, TheAdvertStandInSaysWhatItDoesOncePerRun) {
  // A whole dish: every screen requests an advert, the level screen shows one.
  const ProgramRun r = run({"--headless", "--mute", "--home", home, "--autoplay", "bhel", "--trace",
                            home + "trace.jsonl"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(home + "trace.jsonl");
  int calls = 0, said = 0;
  for (std::string line; std::getline(in, line);) {
    for (const char* method : {"requestNewInterstitial", "ShowFullScreenAd", "ShowRewardedVideo"})
      calls += line.find("\"event\":\"activity\"") != std::string::npos &&
               line.find(std::string("\"method\":\"") + method + "\"") != std::string::npos;
    said += line.find("no adverts on the desktop") != std::string::npos;
  }
  EXPECT_GE(calls, 3);
  EXPECT_EQ(said, 1);
  EXPECT_EQ(r.errLinesWith("no adverts on the desktop"), 1) << r.err;
}

}  // namespace
}  // namespace game::testing
