// The desktop program's pieces: its command line, script replay, trace and gallery.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/AppActivity.h"
#include "desktop/activity.h"
#include "desktop/options.h"
#include "desktop/script.h"
#include "desktop/trace.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "support/child_process.h"
#include "support/game_fixture.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// The values that may be absent (until, banner, seed) are read through a dereference, while the
// plain ones have defaults. --portrait turns the default 1024x768 window round, and a repeated
// --screenshot-at adds to the list in the order given.
TEST(DesktopOptions, ReadsEveryFlagAndRefusesNonsense) {
  std::string error;
  auto o = parseOptions({"--portrait", "--headless", "--mute", "--trace", "t.jsonl", "--until",
                         "12.5", "--screenshot-at", "3", "--screenshot-at", "7.25", "--banner",
                         "0.9", "--assets", "/art", "--home", "/h", "--seed", "7"},
                        &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->width, 768);
  EXPECT_EQ(o->height, 1024);
  EXPECT_TRUE(o->headless && o->mute);
  EXPECT_EQ(o->trace, "t.jsonl");
  EXPECT_DOUBLE_EQ(*o->until, 12.5);
  EXPECT_EQ(o->screenshotAt, (std::vector<double>{3, 7.25}));
  EXPECT_FLOAT_EQ(*o->banner, 0.9f);
  EXPECT_EQ(o->assets, "/art");
  EXPECT_EQ(*o->seed, 7u);

  o = parseOptions({"--window", "1280x800"}, &error);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->width, 1280);
  EXPECT_EQ(o->height, 800);

  // The first element spells out its type, which fixes the element type of the whole braced list.
  // The cases cover a malformed value, a size too small, a missing value, a value out of range, an
  // unknown name and an unknown flag.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--window", "big"},
                                              {"--window", "10x10"},
                                              {"--until"},
                                              {"--until", "soon"},
                                              {"--banner", "3"},
                                              {"--autoplay", "pizza"},
                                              {"--fly"}}) {
    EXPECT_FALSE(parseOptions(bad, &error)) << bad[0];
    EXPECT_FALSE(error.empty()) << bad[0];
  }
}

// The size must stay as requested in full screen, because its shape still tells portrait from
// landscape: --fullscreen with --portrait keeps 768x1024 even though no window of that size is
// shown.
TEST(DesktopOptions, FullScreenIsOffUnlessAskedAndKeepsTheWindowSizeItsOrientationComesFrom) {
  std::string error;
  struct Case {
    std::vector<std::string> args;
    bool fullscreen;
    int width, height;
  } cases[] = {
      {{}, false, 1024, 768},
      {{"--fullscreen"}, true, 1024, 768},
      {{"--fullscreen", "--portrait"}, true, 768, 1024},
      {{"--window", "1280x800", "--fullscreen"}, true, 1280, 800},
  };
  for (const Case& c : cases) {
    const auto o = parseOptions(c.args, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->fullscreen, c.fullscreen) << c.args.size() << " arguments";
    EXPECT_EQ(o->width, c.width);
    EXPECT_EQ(o->height, c.height);
  }
  EXPECT_NE(std::string(usage()).find("--fullscreen"), std::string::npos);
}

TEST(DesktopOptions, NumbersMustBeFiniteInRangeAndWholeWhereCountedWithAClearError) {
  struct Bad {
    std::vector<std::string> args;
    const char* says;  // part of the error
  };
  const Bad cases[] = {
      {{"--until", "nan"}, "seconds of game time"},
      {{"--until", "inf"}, "seconds of game time"},
      {{"--until", "-5"}, "seconds of game time"},
      {{"--until", "1e300"}, "seconds of game time"},
      {{"--until", "1e999"}, "seconds of game time"},
      {{"--until", "12abc"}, "seconds of game time"},
      {{"--until", " 12"}, "seconds of game time"},
      {{"--screenshot-at", "nan"}, "game time"},
      {{"--screenshot-at", "-1"}, "game time"},
      {{"--banner", "nan"}, "ratio from 0.5 to 1"},
      {{"--banner", "1e-30"}, "ratio from 0.5 to 1"},
      {{"--banner", "0"}, "ratio from 0.5 to 1"},
      {{"--banner", "-0.9"}, "ratio from 0.5 to 1"},
      {{"--banner", "1.5"}, "ratio from 0.5 to 1"},
      {{"--seed", "-1"}, "whole number"},
      {{"--seed", "1e30"}, "whole number"},
      {{"--seed", "7.5"}, "whole number"},
      {{"--seed", "18446744073709551616"}, "whole number"},
      {{"--seed", "+3"}, "whole number"},
      {{"--seed", ""}, "whole number"},
      {{"--window", "-800x600"}, "WxH"},
      {{"--window", "800x600x2"}, "WxH"},
      {{"--window", "99999999999x600"}, "WxH"},
      {{"--window", "16384x16384"}, "WxH"},
      {{"--window", "8193x600"}, "WxH"},
      {{"--window", "600x8193"}, "WxH"},
  };
  for (const Bad& b : cases) {
    std::string error;
    EXPECT_FALSE(parseOptions(b.args, &error)) << b.args[0] << " " << b.args[1];
    EXPECT_NE(error.find(b.says), std::string::npos)
        << b.args[0] << " " << b.args[1] << ": " << error;
    EXPECT_NE(error.find(b.args[0]), std::string::npos) << "names the flag: " << error;
  }
  std::string error;
  auto o =
      parseOptions({"--seed", "18446744073709551615", "--until", "0", "--banner", "0.5"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(*o->seed, 18446744073709551615u);
  EXPECT_EQ(*o->until, 0);
  EXPECT_FLOAT_EQ(*o->banner, 0.5f);
  o = parseOptions({"--seed", "0", "--until", "1e3", "--banner", "1"}, &error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(*o->seed, 0u);
  EXPECT_EQ(*o->until, 1000);
}

TEST(DesktopScript, ParsesTouchesAndKeysInTimeOrderAndNamesBadLines) {
  Script s;
  std::string error;
  // The last row (2.6) is earlier than the one before it (9) and is still accepted, so a script
  // need not be written in time order. The comment and the blank line do not count, which leaves 3
  // events.
  ASSERT_TRUE(
      s.parse("# a comment\n"
              "{\"t\":2.5,\"touch\":\"down\",\"x\":849,\"y\":250}\n"
              "\n"
              "{\"t\":9,\"key\":\"back\"}\n"
              "{\"t\":2.6,\"touch\":\"up\",\"x\":849,\"y\":250}\n",
              &error))
      << error;
  EXPECT_EQ(s.size(), 3u);

  struct Bad {
    const char* line;
    const char* why;
  };
  for (const Bad& b : {Bad{"{\"touch\":\"down\",\"x\":1,\"y\":2}", "time"},
                       Bad{"{\"t\":1,\"touch\":\"press\",\"x\":1,\"y\":2}", "down, move or up"},
                       Bad{"{\"t\":1,\"touch\":\"down\",\"x\":1}", "x and y"},
                       Bad{"{\"t\":1,\"key\":\"home\"}", "back"}, Bad{"[1,2]", "JSON object"},
                       Bad{"{\"t\":-1,\"key\":\"back\"}", "time"}, Bad{"{\"t\":1", "JSON"},
                       // Points beyond a million units, or not finite once read.
                       Bad{"{\"t\":1,\"touch\":\"down\",\"x\":1e37,\"y\":2}", "within"},
                       Bad{"{\"t\":1,\"touch\":\"down\",\"x\":1e20,\"y\":2}", "within"},
                       Bad{"{\"t\":1,\"touch\":\"move\",\"x\":5,\"y\":-2000000}", "within"},
                       Bad{"{\"t\":1,\"touch\":\"up\",\"x\":1e39,\"y\":2}", "within"},
                       Bad{"{\"t\":1e30,\"key\":\"back\"}", "time"}}) {
    Script bad;
    EXPECT_FALSE(bad.parse(std::string("{\"t\":0,\"key\":\"back\"}\n") + b.line, &error)) << b.line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find(b.why), std::string::npos) << error;
  }
}

// A screen that records what reaches it, in its own (squeezed) layer.
class ScriptTest : public GameTest {
 protected:
  ScriptTest() {
    scene = eng::Scene::create();
    layer = eng::Layer::create();
    // The squeeze makes the layer's x units differ from the scene's. An injection that ignored it
    // would deliver a wrong x with a correct y; without the scale such a mistake would go unseen.
    layer->setScaleX(0.8f);
    scene->addChild(layer.get());
    show(scene);
    auto listener = eng::TouchListener::create();
    listener->onBegan = [this](eng::Touch* t) {
      // Stored in the layer's own space, so the points can be compared directly with the x and y
      // written in the script.
      seen.push_back(layer->convertToNodeSpace(t->location));
      return true;
    };
    listener->onEnded = [this](eng::Touch* t) {
      seen.push_back(layer->convertToNodeSpace(t->location));
    };
    director.events().addListener(listener.get(), layer.get());
    auto keys = eng::KeyListener::create();
    keys->onKeyReleased = [this](int code) { this->keys.push_back(code); };
    director.events().addListener(keys.get(), layer.get());
  }
  eng::RefPtr<eng::Scene> scene;
  eng::RefPtr<eng::Layer> layer;
  std::vector<eng::Vec2> seen;
  std::vector<int> keys;
};

TEST_F(ScriptTest, EventsArriveOnTheirFrameInTheScreenLayersUnits) {
  Script s;
  std::string error;
  ASSERT_TRUE(
      s.parse("{\"t\":0.5,\"touch\":\"down\",\"x\":100,\"y\":200}\n"
              "{\"t\":0.55,\"touch\":\"up\",\"x\":900,\"y\":700}\n"
              "{\"t\":1,\"key\":\"back\"}\n",
              &error));
  for (int frame = 0; frame < 70; ++frame) {
    // Due events go in before the step, so they are handled within the same frame.
    s.injectDue(director, nullptr);
    director.step(kFrame);
    // At 60 frames a second, frame 29 injects at 29/60 = 0.483 s, just before the touch at 0.5 s;
    // that one goes in on frame 30, the release at 0.55 s on frame 33 and the key at 1 s on frame
    // 60. The 70 frames leave a margin for rounding.
    if (frame == 29) {
      EXPECT_TRUE(seen.empty()) << "too early";
    }
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_POINT_NEAR(seen[0], (eng::Vec2{100, 200}));
  EXPECT_POINT_NEAR(seen[1], (eng::Vec2{900, 700}));
  EXPECT_EQ(keys, std::vector<int>{eng::kKeyBack});
  EXPECT_TRUE(s.empty());
}

TEST_F(GameTest, TraceWritesOneJsonObjectPerLineWithTimeFrameAndEvent) {
  const std::string path = home + "trace.jsonl";
  {
    // The inner block destroys the trace before the file is read, so all lines have been written
    // out by then. The audio wrapper is declared after the trace it reports to and so is destroyed
    // before it.
    Trace trace(path);
    trace.attach(director);
    TracingAudio traced(director.takeAudio(), trace);
    // Three steps of 1/60 s give the frame number 3 and the time 0.05 expected on the first line.
    frames(3);
    const unsigned id = traced.playEffect("Knife.mp3", true, 1, 0, 1);
    traced.stopEffect(id);
    traced.setMusicVolume(0.5f);
    director.events().setEnabled(false);
    eng::logDebug("view done");
  }
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  // parse() throws on a line that is not one complete JSON value, so a broken line fails the test
  // here.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["event"], "sound");
  EXPECT_EQ(lines[0]["file"], "Knife.mp3");
  EXPECT_EQ(lines[0]["channel"], "effect");
  EXPECT_EQ(lines[0]["frame"], 3);
  EXPECT_NEAR(lines[0]["t"].get<double>(), 0.05, 1e-4);
  EXPECT_EQ(lines[1]["event"], "stop");
  // The stop line names no file; the id is what links it to the sound that was started.
  EXPECT_EQ(lines[1]["id"], lines[0]["id"]);
  EXPECT_EQ(lines[2]["event"], "musicVolume");
  EXPECT_EQ(lines[3]["event"], "dispatch");
  EXPECT_EQ(lines[3]["enabled"], false);
  EXPECT_EQ(lines[4]["event"], "log");
  EXPECT_EQ(lines[4]["line"], "view done");
}

class GalleryTest : public GameTest {
 protected:
  GalleryTest() : gallery(home + "gallery") {
    // Written to home because copyToGallery takes a bare name and looks for it there. The content
    // is plain text: the copy is compared byte by byte and is not decoded as a picture.
    std::ofstream(home + "saveImage.png", std::ios::binary) << "picture bytes";
  }
  std::string gallery;
};

TEST_F(GalleryTest, CopiesUnderATimestampedNameAndNeverOverwrites) {
  // One fixed time for both copies forces the same timestamped name, so the second has to take the
  // " (2)" suffix instead of replacing the first.
  const std::time_t now = 1798000000;
  const std::string first = copyToGallery("saveImage.png", gallery, now);
  const std::string second = copyToGallery("saveImage.png", gallery, now);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_NE(second.find(" (2).png"), std::string::npos) << second;
  EXPECT_EQ(fs::path(first).parent_path(), fs::path(gallery));
  std::ifstream copy(first);
  std::string bytes((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "picture bytes");
}

TEST_F(GalleryTest, RefusesNamesThatAreNotBareFileNames) {
  // The file outside home really exists, so an empty result for "../escape.png" comes from the
  // refusal of the name and not from a missing source.
  std::ofstream(home + "../escape.png") << "x";
  for (const char* name : {"../escape.png", "sub/saveImage.png", "/etc/passwd", "..", ""}) {
    EXPECT_EQ(copyToGallery(name, gallery, 0), "") << name;
  }
  // The gallery may be absent or empty; either way nothing was copied.
  EXPECT_FALSE(fs::exists(gallery) && !fs::is_empty(gallery));
  fs::remove(home + "../escape.png");
}

// The camera's picture is in the writable directory, where anything may stand in its place: a
// named pipe once would have hung the game at the camera button.
TEST_F(GalleryTest, APictureThatIsNotAPlainFileIsNotCopiedAndTheGameDoesNotWait) {
  fs::remove(home + "saveImage.png");
  ASSERT_EQ(::mkfifo((home + "saveImage.png").c_str(), 0644), 0);
  ::alarm(20);  // a wait on the pipe fails the test
  EXPECT_EQ(copyToGallery("saveImage.png", gallery, 0), "");
  ::alarm(0);
  EXPECT_FALSE(fs::exists(gallery) && !fs::is_empty(gallery));
}

TEST_F(GalleryTest, AGalleryThatCannotBeWrittenReportsNothingAsSaved) {
  // A gallery under a plain file cannot even be made; a read-only one cannot take a file.
  std::ofstream(home + "a-file") << "x";
  fs::create_directories(home + "read-only");
  // Reading and listing stay allowed and writing is taken from all three groups, so the folder can
  // be found but no file can be made in it.
  fs::permissions(home + "read-only", fs::perms::owner_read | fs::perms::owner_exec |
                                          fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
  // Home is opened up and the picture made readable to all, so that whichever user the child runs
  // as, the gallery is the one thing standing in the way of the copy.
  fs::permissions(home, fs::perms::all);
  fs::permissions(home + "saveImage.png",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (const std::string& gallery : {home + "a-file/Chaat Cart", home + "read-only"}) {
    // The child gives its verdict back as text, empty when all is well, and the expectation is
    // made in this process, where the test framework records it. The log observer is set within
    // the child too.
    const std::string report = testsupport::inChild(
        [&]() -> std::string {
          std::vector<std::string> lines;
          eng::setLogObserver(
              [&](eng::LogLevel, const std::string& line) { lines.push_back(line); });
          const std::string saved = copyToGallery("saveImage.png", gallery, 1798000000);
          if (!saved.empty()) return "reported as saved: " + saved;
          int warnings = 0;
          for (const auto& l : lines) {
            // The failure message itself does not trip this search: "could not save" contains
            // "save" but not "saved".
            if (l.find("saved") != std::string::npos) return "the log says: " + l;
            // The comparison adds 1 for a matching line and 0 for others; exactly one warning is
            // wanted, neither silence nor repeats.
            warnings += l.find("could not save") != std::string::npos;
          }
          if (warnings != 1) return std::to_string(warnings) + " warnings";
          return {};
        },
        true);
    EXPECT_EQ(report, "") << gallery;
  }
  EXPECT_TRUE(fs::is_empty(home + "read-only"));
  // Gives back write permission, so the later clean-up of home does not meet a read-only folder.
  fs::permissions(home + "read-only", fs::perms::all);
}

TEST_F(GalleryTest, TheDesktopActivityHandsTheCameraPictureToTheGallery) {
  DesktopActivitySettings settings;
  settings.galleryDir = gallery;
  std::vector<std::string> opened;
  // Stands in for the system's browser: the address is noted and true reports success.
  settings.openUrl = [&](const std::string& url) {
    opened.push_back(url);
    return true;
  };
  settings.moreAppsUrl = "https://example.org/more";
  installDesktopActivity(settings);
  AppActivity& activity = AppActivity::instance();
  EXPECT_TRUE(
      activity.callStaticVoidMethod("saveToGallary", "(Ljava/lang/String;)V", {"saveImage.png"}));
  // The distance from the folder's iterator to the end iterator is the number of entries, so
  // exactly one picture was saved.
  EXPECT_EQ(std::distance(fs::directory_iterator(gallery), fs::directory_iterator()), 1);
  EXPECT_TRUE(activity.callStaticVoidMethod("openURL", "()V"));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/more"});
  // Calls for ads and sharing must be answered with true on the desktop as well, although this
  // test expects no visible effect from them.
  for (const char* m :
       {"requestNewInterstitial", "ShowFullScreenAd", "ShowRewardedVideo", "openShare"}) {
    EXPECT_TRUE(activity.callStaticVoidMethod(m, "()V")) << m;
  }
  // A method is matched by name and signature together: openURL is known without arguments, and
  // the form that takes a string is refused.
  EXPECT_FALSE(activity.callStaticVoidMethod("openURL", "(Ljava/lang/String;)V"));
}

}  // namespace
}  // namespace game::testing
