// The window's desktop habits: F11 and full screen, resizing, and the icon it carries. (Closing
// is in sdl_input_test.cpp.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/sdl/sdl_audio.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

class SdlWindowTest : public PlatformTest {
 protected:
  ~SdlWindowTest() override { setLogObserver(nullptr); }

  // A platform like the program's: a window of 640 x 480 showing the landscape design area.
  void open(const std::string& icon = "") {
    PlatformOptions o;
    o.width = 640, o.height = 480;
    o.headless = true;
    o.mute = true;
    o.icon = icon;
    platform = std::make_unique<Platform>(o);
    platform->attach(director);
    director.setDesignResolution({1024, 768});
    scene = Scene::create();
    director.runWithScene(scene.get());
    platform->pollEvents(director);  // whatever SDL queued when the window opened
  }
  static void key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void pressF11(bool repeat = false) {
    key(SDL_KEYDOWN, SDLK_F11, repeat);
    key(SDL_KEYUP, SDLK_F11);
    EXPECT_TRUE(platform->pollEvents(director));
  }
  void watchLog() {
    setLogObserver([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::kWarning) warnings.push_back(line);
    });
  }
  std::vector<std::string> warnings;
};

// The program checks for a display before it opens its window: the video SDL started for the
// check is the window's (starting it twice cost 30 ms before the first frame), and goes with it.
TEST_F(SdlWindowTest, TheDisplaysCheckHandsItsVideoToTheWindow) {
  std::string why;
  ASSERT_TRUE(hasDisplay(&why)) << why;  // SDL_VIDEODRIVER asks for the dummy driver
  EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "kept for the window";
  ASSERT_TRUE(hasDisplay(&why)) << "a second look keeps one start, not two";
  {
    PlatformOptions o;
    o.width = 64, o.height = 48;
    o.mute = true;
    Platform window(o);
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    EXPECT_FALSE(window.rendererName().empty());
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "stopped with the window";
}

// A program about to exit leaves the picture decoder's threads to the exit: joining them waits
// for threads at the lowest priority, which a busy machine may not run for a long while.
TEST_F(SdlWindowTest, AtTheProgramsEndThePictureDecodersThreadsAreLeftToTheExit) {
  auto threads = [] {
    int n = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task"))
      ++n;
    return n;
  };
  const int before = threads();
  PlatformOptions o;
  o.width = 64, o.height = 48;
  o.headless = true;
  o.mute = true;
  o.decoderThreads = 2;
  {
    Platform ending(o);
    EXPECT_EQ(threads(), before + 2);
    ending.leaveThreadsForTheExit();
  }
  EXPECT_EQ(threads(), before + 2) << "not joined";
  SdlAudio::leaveDeviceOpenAtEnd(false);  // the rest of this test program closes its audio
  {
    Platform closing(o);
    EXPECT_EQ(threads(), before + 4);
  }
  EXPECT_EQ(threads(), before + 2) << "a platform's own end joins its threads";
}

TEST_F(SdlWindowTest, F11TogglesFullScreenAndAHeldKeyDoesNotFlickerIt) {
  open();
  struct Step {
    const char* name;
    bool repeat;
    bool fullscreen;  // after it
  } steps[] = {
      {"the first press fills the screen", false, true},
      {"the key held down repeats: nothing changes", true, true},
      {"the second press gives the window back", false, false},
      {"a repeat while windowed changes nothing either", true, false},
      {"and a third press fills it again", false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    pressF11(s.repeat);
    EXPECT_EQ(platform->isFullscreen(), s.fullscreen);
  }
}

TEST_F(SdlWindowTest, FullScreenAndBackKeepsTheDesignAreaAndTellsTheDirectorTheSize) {
  open();
  platform->setFullscreen(true);
  EXPECT_TRUE(platform->pollEvents(director));
  ASSERT_TRUE(platform->isFullscreen());
  // The window takes the screen's size, and the director hears of it.
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0) << SDL_GetError();
  ASSERT_NE(screen.w, 640);
  EXPECT_EQ(director.windowSize(),
            (Size{static_cast<float>(screen.w), static_cast<float>(screen.h)}));
  EXPECT_EQ(director.designSize(), (Size{1024, 768}));

  platform->setFullscreen(false);
  EXPECT_TRUE(platform->pollEvents(director));
  EXPECT_FALSE(platform->isFullscreen());
  // NOTE: SDL's dummy driver keeps the screen's size after full screen (a real desktop hands the
  // old size back through the window manager), so only the design area is checked here.
  EXPECT_EQ(director.designSize(), (Size{1024, 768}));
  // Asking twice for what already is changes nothing.
  platform->setFullscreen(false);
  EXPECT_FALSE(platform->isFullscreen());
}

TEST_F(SdlWindowTest, AResizedWindowStretchesTheSameDesignAreaOverIt) {
  open();
  platform->resizeWindow(600, 900);
  EXPECT_TRUE(platform->pollEvents(director));
  EXPECT_EQ(director.windowSize(), (Size{600, 900}));
  EXPECT_EQ(director.designSize(), (Size{1024, 768}));
  const Vec2 corner = director.convertToGL({600, 0});
  EXPECT_NEAR(corner.x, 1024, 1e-3);
  EXPECT_NEAR(corner.y, 768, 1e-3);
}

TEST_F(SdlWindowTest, TheWindowCarriesTheIconPictureItIsGiven) {
  assets.writePng("icon.png", 48, 48, [](int x, int y) {
    return Color4B{255, static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 5), 255};
  });
  watchLog();
  open("icon.png");
  EXPECT_EQ(platform->iconSize(), (Size{48, 48}));
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The icon is a picture like any other: a crafted one of 65535 x 65535 once took 16 GB.
TEST_F(SdlWindowTest, AnIconThatIsMissingOrNoPictureTheGameTakesLeavesTheWindowWithoutOne) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void()> make;
    const char* why;
  };
  const auto paint = [](int, int) { return Color4B{255, 0, 0, 255}; };
  const Case cases[] = {
      {"missing", "no-such-icon.png", [] {}, "no such file"},
      {"too wide", "wide.png", [&] { assets.writePng("wide.png", 4097, 1, paint); },
       "4097x1 pixels"},
      {"too tall", "tall.png", [&] { assets.writePng("tall.png", 1, 4097, paint); },
       "1x4097 pixels"},
      {"a named pipe", "pipe.png", [&] { ::mkfifo(assets.path("pipe.png").c_str(), 0644); },
       "a named pipe"},
      {"larger than any picture file", "large.png",
       [&] { assets.writeBytes("large.png", std::vector<char>(kLargestPictureFile + 1, 'x')); },
       "larger than the 16 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    watchLog();
    platform.reset();
    open(c.file);
    EXPECT_EQ(platform->iconSize(), (Size{0, 0}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no window icon"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
    warnings.clear();
  }
}

}  // namespace
}  // namespace eng::sdl::testing
