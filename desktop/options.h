// The program's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The smallest banner ratio --banner takes (the scene keeps at least half its height).
constexpr double kSmallestBannerRatio = 0.5;

struct Options {
  int width = 1024, height = 768;
  bool fullscreen = false;  // fill the screen (F11 toggles); the orientation stays --window's
  bool headless = false;
  bool mute = false;
  std::string assets;           // asset folder; the generated pack when empty
  std::string home;             // writable directory; the usual data folder when empty
  std::string script;           // timed touches and keys to replay
  std::string trace;            // where to write what happened
  std::string layoutReport;     // where to write what each screen shows where
  std::optional<double> until;  // stop after this many seconds of game time
  std::vector<double> screenshotAt;
  std::string screenshotDir = ".";
  std::optional<float> banner;     // report a banner of this height ratio after launch
  std::string autoplay;            // a dish the bot plays by itself ("bhel")
  std::optional<uint64_t> seed;    // a fixed random seed (repeatable runs)
  std::optional<uint64_t> monkey;  // the monkey plays, from this seed (needs until)
  std::string moreAppsUrl;         // where the more-apps button leads
  std::string gallery;             // the gallery folder; ~/Pictures/Chaat Cart when empty
  std::string stats;               // where to write the time of every frame (CSV)
  int replays = 1;                 // the bot presses replay this many times per dish
  bool unpaced = false;            // a window draws each frame as soon as the last is shown
  std::string renderer;            // "software" or "opengl"; empty: the one that suits the machine
  int decoderThreads = -1;         // threads decoding pictures ahead; -1: a window's usual number
  bool plainDrawing = false;       // the software renderer draws without its short ways
  std::string language;            // the voice's language (kept); the system's when empty
  bool version = false;            // --version: print it and stop (the other flags unread)
};

// Parses argv. On a bad or unknown argument returns nothing and fills *error; --help gives an
// empty error.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error);
const char* usage();

// Looks at the asset folder before the game starts. False, with *error, for one that does not
// exist or is not a folder (the game cannot run without its art); true otherwise, with a
// *warning for a folder that holds no files at all (every picture will be a placeholder).
bool checkAssetFolder(const std::string& dir, std::string* error, std::string* warning);

// Makes the screenshot folder (and its parents) if it is not there. False, with *error, when it
// cannot be made or something else of that name is in the way: the run would save nothing.
bool makeScreenshotFolder(const std::string& dir, std::string* error);
