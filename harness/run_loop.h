// One run of the game as its options ask, frame by frame: the script's touches and keys, the
// autoplay bot, screenshots at given game times and the game-time limit. The desktop program
// and the web page share it; each draws, shows and paces its frames its own way.
//
//   RunLoop run(options);  run.loadScript(&error);      // before the game starts
//   each frame:  if (!run.beforeFrame(director, &trace)) stop;
//                run.shotDue(director) ? director.frame(dt) : director.step(dt)   // or always draw
//                run.takeScreenshots(director, &trace, save);
//                if (run.pastUntil(director)) stop;
//   at the end:  status = run.finish();
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/director.h"
#include "harness/autoplay.h"
#include "harness/options.h"
#include "harness/script.h"

class Trace;

// Where the screenshot at game time t goes: "<dir>/screenshot-0012.500.png".
std::string screenshotName(const std::string& dir, double t);

class RunLoop {
 public:
  static constexpr double kFrame = 1.0 / 60;
  // Seconds of game time a stuck bot may use from its last meal (a dish takes about two
  // minutes, a replay a few seconds).
  static constexpr double kAutoplayLimit = 900;

  explicit RunLoop(const Options& options);
  // Reads the options' script, if any. False with *error when it cannot be used.
  bool loadScript(std::string* error);

  // Before each frame: sends the script's events that are due and lets the bot act. False once
  // the run is over: the bot reached the replay or got stuck past the limit (unless --until
  // sets the end instead).
  bool beforeFrame(eng::Director& director, Trace* trace);
  // A screenshot falls due in the coming frame, so it must be drawn.
  bool shotDue(const eng::Director& director) const;
  // After the frame: saves every screenshot now due through `save` (path -> saved), traced.
  void takeScreenshots(const eng::Director& director, Trace* trace,
                       const std::function<bool(const std::string&)>& save);
  // The --until time has been reached.
  bool pastUntil(const eng::Director& director) const;
  // The coming frame reaches the --until time: it is the last one, to be drawn where a program
  // draws only some frames.
  bool untilDue(const eng::Director& director) const;

  // Says how the bot's run ended (stdout, or stderr when it got stuck). The exit status: 1 for
  // a bot that did not reach the replay, else 0.
  int finish() const;
  const Autoplay* bot() const { return bot_ ? &*bot_ : nullptr; }

 private:
  const Options& options_;
  Script script_;
  std::optional<Autoplay> bot_;
  std::vector<double> shots_;
  size_t nextShot_ = 0;
};
