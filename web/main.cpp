// The web program: the game in a browser page, stepped at exactly 1/60 s a game frame.
//
// The page (web/index.html) preloads the pack, turns its URL parameters into the program's
// arguments (?autoplay=bhel&seed=1 is --autoplay bhel --seed 1, as on the desktop) and hears what
// the game reports through Module.onGameEvent(event, fields):
//   scene {name, t}           a screen entered, at that game time
//   first-frame {}            the first frame was drawn
//   stats {fps, drawn, maxMs, meanMs, frames, frameMaxMs, overBudget, budgetMs,
//          sceneFrameMaxMs, sceneOverBudget, sceneBudgetMs, maxTriangles, maxCalls, scene, t}
//                             once a second: the animation frames, the frames drawn and their
//                             cost in C++ (one animation frame's work), the game frames stepped,
//                             the costliest of them alone and how many went over a game frame's
//                             budget (the same for frames that built a scene, and the first
//                             frame), what was drawn
//   screenshot {file}         a --screenshot-at picture was saved in the page's file system
//   memory {scene, t, wasmBytes, heapInUse, heapFootprint, heapPeak}
//                             after the first frame and each frame that built a scene, and as
//                             the run ends: the program's memory (WebAssembly memory only grows,
//                             so its size is its peak so far), what the heap holds in use, its
//                             footprint now and at most
//   ended {status, reason, scenes, endedAt}   the run is over: the game quit (the back key on
//                             the main screen), the bot's run ended, or --until was reached
//   error {kind, message}     the game cannot start: "arguments" (they could not be used),
//                             "webgl" (the browser draws no WebGL)
// --stats FILE writes the time of every game frame in the page's file system, as the desktop's
// does (CSV, FILE.summary as well at the end; the browser draws the frame and shows it after the
// callback, so the present is 0 and the frame is the game's own work).
// Web-only arguments: --speed N runs N game frames per animation frame whatever the clock says
// (tests fast-forward a bot's run with it; without it the game follows the real time), and
// --hold N holds the game once it has stepped N frames (at least 1, so that it shows; tests then
// put fingers down and let it run to the next frame with chaatcart_run_to_frame).
// The page fetches the rest of the pack after the first frame: until the pictures of a scene
// have arrived the game waits (behind the fade if there is one: the fade holds at black).
#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include <algorithm>  // Required for: std::min
#include <cmath>      // Required for: std::lround
#include <cstdio>     // Required for: std::fopen, std::fread
#include <cstdlib>    // Required for: std::atoi
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/VoiceLanguage.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/voices.h"
#include "engine/web/platform.h"
#include "engine/web/storage.h"
#include "harness/harness.h"
#include "harness/options.h"
#include "harness/run_loop.h"
#include "harness/stats.h"
#include "harness/trace.h"
#include "web/activity.h"

namespace {

EM_JS(void, pageReport, (const char* event, const char* fields), {
  if (Module['onGameEvent'])
    Module['onGameEvent'](UTF8ToString(event), JSON.parse(UTF8ToString(fields)));
});

// navigator.languages as a LANGUAGE list ("hi-IN:en-US"), most wanted first.
EM_JS(void, browserLanguagesJs, (char* out, int size), {
  var list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                 : [navigator.language || ""];
  stringToUTF8(list.join(":"), out, size);
});

const char* browserLanguages(const char* variable) {
  static char list[512];
  if (std::string(variable) != "LANGUAGE") return nullptr;
  if (!list[0]) browserLanguagesJs(list, sizeof list);
  return list;
}

void report(const char* event, const nlohmann::json& fields = nlohmann::json::object()) {
  pageReport(event, fields.dump().c_str());
}

constexpr int kMostFramesAtOnce = 4;  // after a stall the game catches up this much, no more
// A game frame's own work (its step, and its drawing when drawn) stays within two frames of a
// 60 Hz screen: at worst one frame shown late. It is about 1 to 6 ms; a shared, overloaded machine
// has been seen to stretch it to 17 to 23 ms, which one frame's budget would count against the
// game. A frame that builds the next scene decodes that scene's pictures as well (40 to 100 ms
// here, in the browser's one thread): it may take several frames' time, at the start of the fade
// that hides it, but never the fade's whole first half.
constexpr double kFrameBudgetMs = 2000.0 / 60;
constexpr double kSceneFrameBudgetMs = 200.0;

struct Game {
  Game(Options options, FrameStats::Clock::time_point started)
      : opts(std::move(options)), stats(opts.stats, started) {}
  Options opts;
  FrameStats stats;  // --stats: every game frame's own work
  int speed = 0;     // game frames per animation frame; 0: follow the clock
  eng::Director director;
  std::unique_ptr<Trace> trace;
  std::unique_ptr<RunLoop> run;
  std::unique_ptr<eng::web::Platform> platform;
  std::vector<std::string> scenes;
  double lastNow = 0, backlog = 0;
  int storeFlushes = 0;
  bool drawnOnce = false;
  bool ended = false;
  double stopAtFrame = -1;     // the game holds once it has stepped this many frames (tests)
  bool sceneEntered = false;   // the frame being stepped built a scene
  eng::RenderQueue heldQueue;  // what a held frame draws
  // This second's frames, for the stats report.
  double statsFrom = 0, costTotal = 0, costMax = 0, frameCostMax = 0, sceneFrameCostMax = 0;
  int drawn = 0, animationFrames = 0, gameFrames = 0, overBudget = 0, sceneOverBudget = 0;
  int trianglesMax = 0, callsMax = 0;
};

Game* gGame = nullptr;

double nowMs() { return emscripten_get_now(); }

// The program's memory: the WebAssembly memory (it grows and never gives back, so its size is
// the most it has needed), and what the heap holds in use, its footprint and its highest
// footprint. mallinfo() walks the heap: only at a scene change and on the page's asking.
nlohmann::json memoryFields() {
  const struct mallinfo heap = mallinfo();
  return {{"wasmBytes", emscripten_get_heap_size()},
          {"heapInUse", heap.uordblks},
          {"heapFootprint", heap.arena},
          {"heapPeak", heap.usmblks}};
}

void reportMemory(Game& g) {
  nlohmann::json fields = memoryFields();
  fields["scene"] = g.scenes.empty() ? "" : g.scenes.back();
  fields["t"] = g.director.time();
  report("memory", fields);
}

// The run is over: what the desktop does before it exits, but the page stays with its last frame.
// `reason`: "quit" (the game closed itself), "autoplay" (the bot's run is over) or "until".
void endRun(Game& g, const char* reason) {
  g.ended = true;
  g.director.mainQueue().drain();
  g.director.store().flush();
  eng::web::persistWritableDirectory();
  g.trace->write("end");
  // The sound stops with the run, as when the desktop program exits.
  appShutdown();
  reportMemory(g);
  if (g.stats.isOpen()) {
    g.stats.summary(stdout);
    if (FILE* f = std::fopen((g.opts.stats + ".summary").c_str(), "w")) {
      g.stats.summary(f);
      std::fclose(f);
    }
  }
  const int status = g.run->finish();
  nlohmann::json fields = {{"status", status}, {"reason", reason}, {"scenes", g.scenes}};
  if (const Autoplay* bot = g.run->bot()) fields["endedAt"] = bot->endedAt();
  report("ended", fields);
}

void reportStats(Game& g, double now) {
  if (g.statsFrom == 0) g.statsFrom = now;
  if (now - g.statsFrom < 1000) return;
  report("stats", {{"fps", g.animationFrames * 1000.0 / (now - g.statsFrom)},
                   {"drawn", g.drawn},
                   {"maxMs", g.costMax},
                   {"meanMs", g.drawn ? g.costTotal / g.drawn : 0},
                   {"frames", g.gameFrames},
                   {"frameMaxMs", g.frameCostMax},
                   {"overBudget", g.overBudget},
                   {"budgetMs", kFrameBudgetMs},
                   {"sceneFrameMaxMs", g.sceneFrameCostMax},
                   {"sceneOverBudget", g.sceneOverBudget},
                   {"sceneBudgetMs", kSceneFrameBudgetMs},
                   {"maxTriangles", g.trianglesMax},
                   {"maxCalls", g.callsMax},
                   {"scene", g.scenes.empty() ? "" : g.scenes.back()},
                   {"t", g.director.time()}});
  g.statsFrom = now;
  g.costTotal = g.costMax = g.frameCostMax = g.sceneFrameCostMax = 0;
  g.trianglesMax = g.callsMax = 0;
  g.drawn = g.animationFrames = g.gameFrames = g.overBudget = g.sceneOverBudget = 0;
}

// The game waits for pictures still on their way: at the black of a fade (its old scene gone,
// the new one not yet shown), or at once outside a fade. The first half of a fade goes on.
bool waitsForPictures(Game& g) {
  if (!g.platform->waitingForPictures()) return false;
  return !g.director.inTransition() || g.director.fadeAmount() > 0.95f;
}

bool holds(Game& g) {
  return (g.stopAtFrame >= 0 && g.director.frameCount() >= g.stopAtFrame) || waitsForPictures(g);
}

// One animation frame of the browser: as many game frames as are due, the last one drawn.
EM_BOOL animationFrame(double now, void*) {
  Game& g = *gGame;
  if (g.ended) return EM_FALSE;
  const double started = nowMs();
  int frames = g.speed;
  if (frames == 0) {
    g.backlog += g.lastNow == 0 ? RunLoop::kFrame : (now - g.lastNow) / 1000;
    g.lastNow = now;
    // After a long stall (a hidden page) the game goes on from here rather than rushing.
    if (g.backlog > kMostFramesAtOnce * RunLoop::kFrame) g.backlog = RunLoop::kFrame;
    frames =
        std::min(kMostFramesAtOnce, static_cast<int>(std::lround(g.backlog / RunLoop::kFrame)));
    g.backlog -= frames * RunLoop::kFrame;
  }
  g.platform->beginFrame(g.director);
  bool drew = false;
  if (holds(g)) frames = 0;
  bool stepped = false;  // a frame stepped and not drawn yet
  for (int i = 0; i < frames && !g.ended; ++i) {
    if (holds(g)) {
      // The frame the game holds on is shown as it stands.
      if (stepped) {
        g.director.buildQueue(g.heldQueue);
        if (eng::RenderBackend* r = g.director.renderer())
          r->render(g.heldQueue, g.director.designToWindow());
        drew = true;
      }
      break;
    }
    const double frameStarted = nowMs();
    g.stats.beginFrame(g.director);
    g.sceneEntered = false;
    if (g.director.hasEnded()) {
      endRun(g, "quit");
      break;
    }
    if (!g.run->beforeFrame(g.director, g.trace.get())) {
      endRun(g, "autoplay");
      break;
    }
    if (i == frames - 1 || g.run->shotDue(g.director) || g.run->untilDue(g.director)) {
      g.director.frame(RunLoop::kFrame);
      drew = true;
      stepped = false;
    } else {
      g.director.step(RunLoop::kFrame);
      stepped = true;
    }
    const double frameCost = nowMs() - frameStarted;
    ++g.gameFrames;
    // The first frame drawn puts every picture of the main screen on the GPU: a set-up frame too.
    if (g.sceneEntered || !g.drawnOnce) {
      g.sceneFrameCostMax = std::max(g.sceneFrameCostMax, frameCost);
      if (frameCost > kSceneFrameBudgetMs) ++g.sceneOverBudget;
    } else {
      g.frameCostMax = std::max(g.frameCostMax, frameCost);
      if (frameCost > kFrameBudgetMs) ++g.overBudget;
    }
    g.run->takeScreenshots(g.director, g.trace.get(), [&g](const std::string& path) {
      if (!g.platform->screenshot(path)) return false;
      report("screenshot", {{"file", path}});
      return true;
    });
    g.stats.beforePresent();
    g.stats.endFrame(g.director, 0);
    // (the main screen was set up before the first frame)
    if (g.sceneEntered || g.director.frameCount() == 1) reportMemory(g);
    if (g.run->pastUntil(g.director)) endRun(g, "until");
  }
  // A flushed store is kept in the browser's storage too.
  if (const int flushes = g.director.store().flushCount(); flushes != g.storeFlushes) {
    eng::web::persistWritableDirectory();
    g.storeFlushes = flushes;
  }
  ++g.animationFrames;
  if (drew) {
    const double cost = nowMs() - started;
    g.costTotal += cost;
    g.costMax = std::max(g.costMax, cost);
    ++g.drawn;
    g.trianglesMax = std::max(g.trianglesMax, g.platform->lastTriangles());
    g.callsMax = std::max(g.callsMax, g.platform->lastDrawCalls());
    if (!g.drawnOnce) {
      g.drawnOnce = true;
      report("first-frame");
    }
  }
  reportStats(g, now);
  return g.ended ? EM_FALSE : EM_TRUE;
}

// The pictures the page fetches after the first frame, with their sizes (the pack's first part
// lists them).
void expectPictures(eng::web::Platform& platform) {
  const std::string list = eng::assetPath("pictures-later.json");
  FILE* f = std::fopen(list.c_str(), "rb");
  if (!f) return;
  std::string text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  std::fclose(f);
  const nlohmann::json later = nlohmann::json::parse(text, nullptr, false);
  eng::PictureSizes sizes;
  if (later.is_object()) {
    for (const auto& [name, size] : later.items()) {
      if (size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number())
        sizes[name] = {size[0].get<int>(), size[1].get<int>()};
    }
  }
  platform.picturesComing(std::move(sizes));
}

// The writable directory is back from the browser's storage: the game starts.
void launch() {
  Game& g = *gGame;
  g.trace = std::make_unique<Trace>(g.opts.trace);
  g.trace->attach(g.director);
  g.stats.attach(g.director);
  // The page hears the scene chain (after the trace's own hook).
  g.director.onSceneEntered = [&g, traced = g.director.onSceneEntered](eng::Scene* scene) {
    if (traced) traced(scene);
    g.scenes.push_back(scene->name());
    g.sceneEntered = true;
    report("scene", {{"name", scene->name()}, {"t", g.director.time()}});
  };

  // The browser's languages, in the order the user prefers them, are the system's.
  applyVoiceLanguage(g.opts.language, g.director.store(), systemVoiceLanguage(browserLanguages));
  eng::web::PlatformOptions popts;
  popts.mute = g.opts.mute;
  g.platform = std::make_unique<eng::web::Platform>(popts);
  if (!g.platform->hasGraphics()) {
    report("error", {{"kind", "webgl"}, {"message", "no WebGL"}});
    return;
  }
  g.platform->attach(g.director);
  expectPictures(*g.platform);
  g.director.setAudio(std::make_unique<eng::SpokenAudio>(g.director.takeAudio(), eng::voices()));
  setUpGame(g.director, *g.trace, g.platform->onBackground, g.platform->onForeground, [&g] {
    WebActivitySettings activity;
    activity.moreAppsUrl = g.opts.moreAppsUrl;
    activity.trace = g.trace.get();
    installWebActivity(activity);
  });
  emscripten_request_animation_frame_loop(animationFrame, nullptr);
}

}  // namespace

// --- what the page may call --------------------------------------------------------------------

// The browser's back button (the page calls this on popstate).
extern "C" EMSCRIPTEN_KEEPALIVE void chaatcart_back() {
  if (gGame && gGame->platform && !gGame->ended) gGame->platform->back();
}

// Game frames per animation frame from now on; 0 follows the clock again.
extern "C" EMSCRIPTEN_KEEPALIVE void chaatcart_set_speed(int speed) {
  if (!gGame) return;
  gGame->speed = std::max(0, speed);
  gGame->lastNow = 0;
  gGame->backlog = 0;
}

// The rest of the pack is in the file system: the pictures asked for already are filled in.
extern "C" EMSCRIPTEN_KEEPALIVE void chaatcart_pictures_arrived() {
  if (gGame && gGame->platform) gGame->platform->picturesArrived();
}

// The game holds once it has stepped `frames` frames (it draws on); below 0 it goes on. Tests
// put a finger down on the frame a trace had it.
extern "C" EMSCRIPTEN_KEEPALIVE void chaatcart_run_to_frame(double frames) {
  if (gGame) gGame->stopAtFrame = frames;
}

extern "C" EMSCRIPTEN_KEEPALIVE double chaatcart_game_frame() {
  return gGame ? static_cast<double>(gGame->director.frameCount()) : 0;
}

// A picture in use is still on its way.
extern "C" EMSCRIPTEN_KEEPALIVE int chaatcart_waiting_for_pictures() {
  return gGame && gGame->platform && gGame->platform->waitingForPictures() ? 1 : 0;
}

// The program's memory now, as the "memory" report has it: a JSON object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chaatcart_memory() {
  static std::string answer;
  answer = memoryFields().dump();
  return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE double chaatcart_game_time() {
  return gGame ? gGame->director.time() : 0;
}

// Where the middle of the running screen's node of that name is, in canvas pixels: "[x,y]", or
// "null" when there is no such node (tests tap the real buttons with it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* chaatcart_where_is(const char* name) {
  static std::string answer;
  answer = "null";
  eng::Scene* scene = gGame ? gGame->director.runningScene() : nullptr;
  eng::Node* node = scene ? scene->findByName(name) : nullptr;
  if (node && node->parent()) {
    const eng::Rect box = node->boundingBox();
    const eng::Vec2 middle{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    const eng::Vec2 at = gGame->director.layerToWindow(node->parent(), middle);
    answer = nlohmann::json::array({at.x, at.y}).dump();
  }
  return answer.c_str();
}

// Where a point of the running screen's layer is, in canvas pixels: "[x,y]", or "null" with no
// screen (tests put real fingers where a trace's strokes were, in the layer's units).
extern "C" EMSCRIPTEN_KEEPALIVE const char* chaatcart_layer_to_window(double x, double y) {
  static std::string answer;
  answer = "null";
  eng::Scene* scene = gGame ? gGame->director.runningScene() : nullptr;
  if (scene) {
    eng::Node* layer = scene->children().empty() ? scene : scene->children().front().get();
    const eng::Vec2 at =
        gGame->director.layerToWindow(layer, {static_cast<float>(x), static_cast<float>(y)});
    answer = nlohmann::json::array({at.x, at.y}).dump();
  }
  return answer.c_str();
}

int main(int argc, char** argv) {
  const auto started = FrameStats::Clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  // The page's own: --speed N, and --hold N (the game holds after N frames, for tests).
  int speed = 0;
  double hold = -1;
  for (size_t i = 0; i + 1 < args.size();) {
    if (args[i] == "--speed") {
      speed = std::max(0, std::atoi(args[i + 1].c_str()));
    } else if (args[i] == "--hold") {
      hold = std::max(1, std::atoi(args[i + 1].c_str()));
    } else {
      ++i;
      continue;
    }
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
  }
  std::string error;
  const auto parsed = parseOptions(args, &error);
  if (!parsed) {
    report("error", {{"kind", "arguments"},
                     {"message", error.empty() ? "--help is not for the page" : error}});
    eng::logf(eng::LogLevel::kError, "%s", error.c_str());
    return 2;
  }
  gGame = new Game(*parsed, started);
  Game& g = *gGame;
  g.speed = speed;
  g.stopAtFrame = hold;
  eng::setAssetDirectory(g.opts.assets.empty() ? "/assets" : g.opts.assets);
  const std::string home = g.opts.home.empty() ? "/chaatcart" : g.opts.home;
  eng::setWritableDirectory(home);
  g.run = std::make_unique<RunLoop>(g.opts);
  if (!g.run->loadScript(&error)) {
    report("error", {{"kind", "arguments"}, {"message", error}});
    eng::logf(eng::LogLevel::kError, "%s", error.c_str());
    return 2;
  }
  if (g.opts.seed) g.director.random().seed(*g.opts.seed);
  eng::web::openWritableDirectory(home, launch);
  return 0;
}
