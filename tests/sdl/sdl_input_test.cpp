// Window events through Platform::pollEvents: SDL events pushed into the queue, heard by
// listeners of a running scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "sdl_fixture.h"

namespace eng::sdl::testing {
namespace {

// A 200 x 100 window showing a 400 x 400 design area: x doubles, y quadruples and flips.
class SdlInputTest : public PlatformTest {
 protected:
  // The queue is emptied before the listeners are added, so events from opening the window can't
  // reach `heard` or `keys`. Both listeners are registered with the scene that `start` set
  // running, and the tests then only push events, poll, and read the two vectors.
  SdlInputTest() {
    start(200, 100, {400, 400});
    platform->pollEvents(director);  // whatever SDL queued when the window opened
    auto l = TouchListener::create();
    l->onBegan = [this](Touch* t) {
      heard.push_back({'b', t->location});
      return true;
    };
    l->onMoved = [this](Touch* t) { heard.push_back({'m', t->location}); };
    l->onEnded = [this](Touch* t) { heard.push_back({'e', t->location}); };
    l->onCancelled = [this](Touch* t) { heard.push_back({'c', t->location}); };
    director.events().addListener(l.get(), scene.get());
    auto k = KeyListener::create();
    k->onKeyPressed = [this](int code) { keys.push_back("down " + std::to_string(code)); };
    k->onKeyReleased = [this](int code) { keys.push_back("up " + std::to_string(code)); };
    director.events().addListener(k.get(), scene.get());
  }

  struct Heard {
    char what;  // b began, m moved, e ended, c cancelled
    Vec2 at;
  };
  // What the listener heard, as "b(100,300) m(...)".
  std::string log() const {
    // Coordinates are rounded, not truncated, so that a float error in the mapping, such as
    // 299.99997, still prints as 300. With nothing heard the result is an empty string, which the
    // tables below use for "no touch".
    std::string out;
    for (const Heard& h : heard) {
      if (!out.empty()) out += ' ';
      out += h.what;
      out += "(" + std::to_string(static_cast<int>(std::lround(h.at.x))) + "," +
             std::to_string(static_cast<int>(std::lround(h.at.y))) + ")";
    }
    return out;
  }

  // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
  // number on failure, so just 1 will do. SDL copies the event, so the by-value parameter may go
  // out of scope. ASSERT needs a void function and leaves only this helper, not the test that
  // called it.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Positions are window pixels with y down. The default `which` of 0 stands for a real mouse;
  // SDL_TOUCH_MOUSEID marks one that SDL derived from a finger.
  static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the fields have to be written through the member that belongs to
    // the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which;
      // The left button is reported as held in every motion, even where no press came before it. A
      // motion must therefore not start a touch on the strength of its state.
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    push(e);
  }
  // SDL gives finger positions as fractions of the window, not pixels: (0.25, 0.25) is pixel (50,
  // 25) here, the same point as in the mouse tests.
  static void finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device, e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
    push(e);
  }
  // For a size change `data1` and `data2` are the new width and height; the other events used here
  // leave them at 0.
  static void window(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event, e.window.data1 = data1, e.window.data2 = data2;
    push(e);
  }
  static void key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
  static void app(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    push(e);
  }
  // False means that the caller's loop should stop. One call handles everything queued so far, so
  // a test can push a whole gesture and poll once.
  bool poll() { return platform->pollEvents(director); }

  // Both vectors keep growing from poll to poll, so a test that loops over cases has to clear them
  // before each one.
  std::vector<Heard> heard;
  std::vector<std::string> keys;
};

TEST_F(SdlInputTest, AMouseDragArrivesAsOneTouchInDesignUnits) {
  // Pixel (50, 25) becomes x = 50 * 2 = 100 and y = (100 - 25) * 4 = 300.
  mouse(SDL_MOUSEBUTTONDOWN, 50, 25);
  mouse(SDL_MOUSEMOTION, 100, 50);
  mouse(SDL_MOUSEBUTTONUP, 150, 75);
  EXPECT_TRUE(poll());
  EXPECT_EQ(log(), "b(100,300) m(200,200) e(300,100)");
}

TEST_F(SdlInputTest, OnlyTheLeftButtonOfARealMouseMakesATouch) {
  struct Case {
    const char* name;
    std::function<void()> events;
    std::string want;
  } cases[] = {
      {"moving with no button down", [] { mouse(SDL_MOUSEMOTION, 10, 10); }, ""},
      {"the right button",
       [] {
         mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
         mouse(SDL_MOUSEMOTION, 20, 20);
         mouse(SDL_MOUSEBUTTONUP, 20, 20, SDL_BUTTON_RIGHT);
       },
       ""},
      {"a mouse that SDL made up from a finger",
       [] {
         mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
         mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
       },
       ""},
      {"a right click in the middle of a drag",
       [] {
         // The drag runs from the bottom-left pixel corner to the top-right one, design (0,0) to
         // (400,400). The right button's press and release between them must neither end the touch
         // nor begin another.
         mouse(SDL_MOUSEBUTTONDOWN, 0, 100);
         mouse(SDL_MOUSEBUTTONDOWN, 10, 100, SDL_BUTTON_RIGHT);
         mouse(SDL_MOUSEBUTTONUP, 10, 100, SDL_BUTTON_RIGHT);
         mouse(SDL_MOUSEBUTTONUP, 200, 0);
       },
       "b(0,0) e(400,400)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture. Each leaves no button down, so no touch runs over into the
    // next.
    heard.clear();
    c.events();
    poll();
    EXPECT_EQ(log(), c.want);
  }
}

TEST_F(SdlInputTest, TheFirstFingerDownIsTheTouchAndOthersAreIgnored) {
  finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
  finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);    // a second finger: ignored
  finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);  // still ignored
  finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
  // Finger 8 lifting must not end the touch, which belongs to finger 7 until that one lifts.
  finger(SDL_FINGERUP, 8, 0.8f, 0.8f);
  finger(SDL_FINGERUP, 7, 0.75f, 0.75f);
  // Finger 7 is already up, so no running touch hides this press: it has to be ignored for its
  // SDL_TOUCH_MOUSEID mark alone.
  mouse(SDL_MOUSEBUTTONDOWN, 50, 25, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // SDL's echo of it
  finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f, SDL_MOUSE_TOUCHID);  // a finger SDL made from the mouse
  poll();
  EXPECT_EQ(log(), "b(100,300) m(200,200) e(300,100)");
}

TEST_F(SdlInputTest, LosingTheWindowMidDragCancelsTheTouch) {
  struct Case {
    const char* name;
    std::function<void()> loss;
  } cases[] = {
      {"focus lost", [] { window(SDL_WINDOWEVENT_FOCUS_LOST); }},
      {"mouse left the window", [] { window(SDL_WINDOWEVENT_LEAVE); }},
      {"minimised", [] { window(SDL_WINDOWEVENT_MINIMIZED); }},
      {"the app went to the background", [] { app(SDL_APP_WILLENTERBACKGROUND); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    mouse(SDL_MOUSEBUTTONDOWN, 50, 25);
    mouse(SDL_MOUSEMOTION, 100, 50);
    // These events carry no pointer position, so the cancel is expected at the last place the
    // touch was heard, (200,200).
    c.loss();
    mouse(SDL_MOUSEMOTION, 150, 75);  // the rest of that drag is not heard
    mouse(SDL_MOUSEBUTTONUP, 150, 75);
    poll();
    EXPECT_EQ(log(), "b(100,300) m(200,200) c(200,200)");
    EXPECT_FALSE(director.events().touchActive());
    // The next press starts a fresh touch.
    heard.clear();
    // This press is queued ahead of the restore events, so a new touch must work even before the
    // window is reported as back.
    mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    mouse(SDL_MOUSEBUTTONUP, 0, 0);
    // Undoes the cases that hid the app, so that the next one starts from a visible window; after
    // the other cases it changes nothing that is checked.
    window(SDL_WINDOWEVENT_RESTORED);
    app(SDL_APP_DIDENTERFOREGROUND);
    poll();
    EXPECT_EQ(log(), "b(0,400) e(0,400)");
  }
  heard.clear();
  window(SDL_WINDOWEVENT_FOCUS_LOST);  // no touch in progress: nothing to cancel
  poll();
  EXPECT_EQ(log(), "");
}

TEST_F(SdlInputTest, EscapeBackspaceAndTheBackKeyAreTheBackKey) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    std::vector<std::string> want;
  } cases[] = {
      {"escape", SDLK_ESCAPE, {"down 6", "up 6"}},
      {"backspace", SDLK_BACKSPACE, {"down 6", "up 6"}},
      {"Android back", SDLK_AC_BACK, {"down 6", "up 6"}},
      {"a letter", SDLK_a, {}},
      {"return", SDLK_RETURN, {}},
  };
  // Two key-downs and one key-up go in, but a mapped key gives one "down" and one "up", both with
  // code 6. Unmapped keys give nothing at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys.clear();
    key(SDL_KEYDOWN, c.key);
    key(SDL_KEYDOWN, c.key, true);  // auto-repeat is not a new press
    key(SDL_KEYUP, c.key);
    poll();
    EXPECT_EQ(keys, c.want);
  }
}

TEST_F(SdlInputTest, ClosingTheWindowOrEndingTheDirectorStopsTheLoop) {
  EXPECT_TRUE(poll());
  window(SDL_WINDOWEVENT_CLOSE);
  EXPECT_FALSE(poll());
  EXPECT_TRUE(poll()) << "the close was one event";
  app(SDL_QUIT);
  EXPECT_FALSE(poll());
  // No event is queued this time: the director having ended is enough to make the poll return
  // false.
  director.end();
  EXPECT_FALSE(poll());
}

TEST_F(SdlInputTest, BackgroundAndForegroundAreHeardOnceEach) {
  std::string heardApp;
  platform->onBackground = [&] { heardApp += "B"; };
  platform->onForeground = [&] { heardApp += "F"; };
  struct Case {
    const char* name;
    std::function<void()> events;
    std::string want;
  } cases[] = {
      {"minimise and restore",
       [] {
         window(SDL_WINDOWEVENT_MINIMIZED);
         window(SDL_WINDOWEVENT_RESTORED);
       },
       "BF"},
      {"the system's events",
       [] {
         app(SDL_APP_WILLENTERBACKGROUND);
         app(SDL_APP_DIDENTERFOREGROUND);
       },
       "BF"},
      {"both at once",
       [] {
         // Two events hide the app and two bring it back, yet one letter is wanted for each change
         // of state, not one for each event.
         window(SDL_WINDOWEVENT_MINIMIZED);
         app(SDL_APP_WILLENTERBACKGROUND);
         app(SDL_APP_DIDENTERFOREGROUND);
         window(SDL_WINDOWEVENT_RESTORED);
       },
       "BF"},
      {"restored from maximised (never hidden)", [] { window(SDL_WINDOWEVENT_RESTORED); }, ""},
  };
  // Each of the first three cases ends with the app visible again, which the last case relies on:
  // its restore finds nothing hidden and must stay silent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heardApp.clear();
    c.events();
    poll();
    EXPECT_EQ(heardApp, c.want);
  }
}

TEST_F(SdlInputTest, ASizeChangeMovesTheTouchMapping) {
  // Queued ahead of the mouse, so the press is already mapped with the new size: (100,100) gives
  // (100,300), where the old 200 x 100 mapping would give (200,0).
  window(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 400);
  mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  mouse(SDL_MOUSEBUTTONUP, 400, 0);
  poll();
  EXPECT_EQ(director.windowSize(), (Size{400, 400}));
  EXPECT_EQ(log(), "b(100,300) e(400,400)");
}

TEST(SdlPlatformTest, WithNoDisplayTheWindowFallsBackToHeadless) {
  useDummyDrivers();
  // The final 1 overwrites any value already set, so SDL is certain to be asked for a driver it
  // doesn't have.
  setenv("SDL_VIDEODRIVER", "no such driver", 1);  // as on a machine with no display
  std::vector<std::string> warnings;
  // The observer holds a reference to the local `warnings`, so it is removed before the test
  // returns. That happens after the inner block, so warnings from the platform's destruction count
  // too.
  setLogObserver([&](LogLevel l, const std::string& line) {
    if (l == LogLevel::kWarning) warnings.push_back(line);
  });
  // Declared outside the block so that it outlives the platform attached to it.
  Director director;
  {
    PlatformOptions o;
    o.width = 32, o.height = 24, o.mute = true;
    Platform platform(o);
    useDummyDrivers();
    platform.attach(director);
    EXPECT_EQ(platform.rendererName(), "software");
    EXPECT_EQ(director.windowSize(), (Size{32, 24}));
    EXPECT_TRUE(platform.pollEvents(director));
  }
  setLogObserver(nullptr);
  // ASSERT rather than EXPECT, because the next line indexes the first element.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("running headless"), std::string::npos) << warnings[0];
}

// The program's own loop, as the game's main writes it.
TEST_F(SdlInputTest, TheMainLoopRunsUntilTheWindowCloses) {
  int frames = 0;
  while (platform->pollEvents(director)) {
    director.frame(kFrame);
    platform->present();
    // The close is pushed during the fifth frame and seen by the sixth poll, which ends the loop
    // with `frames` at 5.
    if (++frames == 5) window(SDL_WINDOWEVENT_CLOSE);
    // Stops the test if the close is never noticed, instead of letting it loop for ever.
    ASSERT_LT(frames, 100);
  }
  EXPECT_EQ(frames, 5);
  // An exact 5 also shows that the fixture's set-up added no frames to the director's count.
  EXPECT_EQ(director.frameCount(), 5u);
}

}  // namespace
}  // namespace eng::sdl::testing
