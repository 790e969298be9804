#include "harness/options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/dish_routes.h"

namespace {

// The longest run a flag may ask for: about four months of game time.
constexpr double kLongestRun = 1e7;

// A finite decimal number and nothing else ("nan", "inf" and "12abc" are not).
bool parseNumber(const std::string& s, double* out) {
  if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (!end || *end != '\0' || !std::isfinite(v) || errno == ERANGE) return false;
  *out = v;
  return true;
}

// A whole number of digits only: no sign, no point, no exponent, no more than 64 bits.
bool parseUnsigned(const std::string& s, uint64_t* out) {
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0') return false;
  *out = v;
  return true;
}

bool parseSize(const std::string& s, int* w, int* h) {
  const size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  if (!parseUnsigned(s.substr(0, x), &a) || !parseUnsigned(s.substr(x + 1), &b)) return false;
  // No display is larger than 8192 a side: a window of 16384x16384 ran at 2.5 frames a second
  // in 3.8 GB.
  if (a < 64 || b < 64 || a > 8192 || b > 8192) return false;
  *w = static_cast<int>(a), *h = static_cast<int>(b);
  return true;
}

}  // namespace

const char* usage() {
  // Within 80 columns: a terminal's width, and the manual page made from this text.
  return "usage: chaatcart [options]\n"
         "  --portrait            portrait window (768x1024)\n"
         "  --window WxH          window size in pixels (default 1024x768)\n"
         "  --fullscreen          fill the screen, keeping the orientation of the window\n"
         "                        size; F11 toggles full screen while playing\n"
         "  --headless            no window on screen; runs as fast as it can and draws\n"
         "                        only the frames that --screenshot-at asks for; needs\n"
         "                        --until, --script, --autoplay or --monkey to end\n"
         "  --mute                no sound device\n"
         "  --assets DIR          pictures, particles and sounds (default: the generated\n"
         "                        pack)\n"
         "  --home DIR            writable directory (default: $CHAATCART_HOME or\n"
         "                        ~/.local/share/chaatcart)\n"
         "  --script FILE         replay timed touches and keys (JSON lines)\n"
         "  --autoplay DISH       the game plays a dish by itself to the replay button:\n"
         "                        bhel, pani, samosa, sev, or all (the four in turn);\n"
         "                        fails if a prop to touch or watch is cut off or hidden\n"
         "  --until SECONDS       stop after this much game time\n"
         "  --trace FILE          write what happened (JSON lines)\n"
         "  --layout-report FILE  write where every prop is at each scene entry and touch\n"
         "                        begin (JSON lines)\n"
         "  --screenshot-at T     save a PNG of the window at game time T (repeatable)\n"
         "  --screenshot-dir DIR  where screenshots go, made if missing (default: .)\n"
         "  --banner RATIO        report an advert banner after launch, like a phone\n"
         "  --seed N              fixed random seed\n"
         "  --monkey SEED         random play from this seed, with checks after every\n"
         "                        frame, handing over to the bot now and then\n"
         "                        (--autoplay DISH picks its dish); needs --until;\n"
         "                        prints frames per scene\n"
         "  --more-apps-url URL   where the more-apps button leads\n"
         "  --gallery DIR         where camera pictures go (default:\n"
         "                        ~/Pictures/Chaat Cart)\n"
         "  --stats FILE          write the time of every frame (CSV) and print a summary\n"
         "                        at the end: p50, p99 and worst frame of each screen,\n"
         "                        memory by kind at each scene change, peak memory\n"
         "  --replays N           with --autoplay: press replay N times per dish\n"
         "                        (default 1)\n"
         "  --unpaced             a window draws every frame at once, without waiting for\n"
         "                        its time (to measure)\n"
         "  --renderer NAME       software or opengl (default: software where the only\n"
         "                        OpenGL draws on the processor, else SDL's own choice)\n"
         "  --decoder-threads N   threads that decode pictures ahead of their first frame\n"
         "                        (default: a few in a window, none headless)\n"
         "  --language CODE       speak this language from now on (kept): en hi mr gu\n"
         "                        bn ta te kn ml pa; default: the system's language\n"
         "  --plain-drawing       the software renderer blends and scales every picture\n"
         "                        on every frame (its pixels are the same; to compare\n"
         "                        screenshots)\n"
         "  --version             print the version and exit\n"
         "  -h, --help            print this help and exit\n";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      *out = args[++i];
      return true;
    };
    // A finite number from lo to hi.
    auto number = [&](double* out, double lo, double hi, const char* what) {
      std::string v;
      if (!value(&v)) return false;
      if (!parseNumber(v, out) || *out < lo || *out > hi) {
        *error = a + " wants " + what + ", not " + v;
        return false;
      }
      return true;
    };
    auto whole = [&](uint64_t* out) {
      std::string v;
      if (!value(&v)) return false;
      if (!parseUnsigned(v, out)) {
        *error = a + " wants a whole number from 0 to 18446744073709551615, not " + v;
        return false;
      }
      return true;
    };
    double d = 0;
    std::string v;
    if (a == "--help" || a == "-h") {
      error->clear();
      return std::nullopt;
    } else if (a == "--version") {
      o.version = true;
      return o;
    } else if (a == "--portrait") {
      o.width = 768, o.height = 1024;
    } else if (a == "--window") {
      if (!value(&v)) return std::nullopt;
      if (!parseSize(v, &o.width, &o.height)) {
        *error = "--window wants WxH, e.g. 1280x800: " + v;
        return std::nullopt;
      }
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--assets") {
      if (!value(&o.assets)) return std::nullopt;
    } else if (a == "--home") {
      if (!value(&o.home)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(&o.script)) return std::nullopt;
    } else if (a == "--trace") {
      if (!value(&o.trace)) return std::nullopt;
    } else if (a == "--layout-report") {
      if (!value(&o.layoutReport)) return std::nullopt;
    } else if (a == "--autoplay") {
      if (!value(&o.autoplay)) return std::nullopt;
      if (!dishRoute(o.autoplay) && o.autoplay != "all") {
        *error = "--autoplay plays: bhel, pani, samosa, sev or all";
        return std::nullopt;
      }
    } else if (a == "--until") {
      if (!number(&d, 0, kLongestRun, "seconds of game time from 0 to 10000000")) {
        return std::nullopt;
      }
      o.until = d;
    } else if (a == "--screenshot-at") {
      if (!number(&d, 0, kLongestRun, "a game time in seconds from 0 to 10000000")) {
        return std::nullopt;
      }
      o.screenshotAt.push_back(d);
    } else if (a == "--screenshot-dir") {
      if (!value(&o.screenshotDir)) return std::nullopt;
    } else if (a == "--banner") {
      // The scene shrinks to the ratio: below a half there is no game left to touch.
      if (!number(&d, kSmallestBannerRatio, 1, "a ratio from 0.5 to 1")) return std::nullopt;
      o.banner = static_cast<float>(d);
    } else if (a == "--seed") {
      uint64_t n = 0;
      if (!whole(&n)) return std::nullopt;
      o.seed = n;
    } else if (a == "--monkey") {
      uint64_t n = 0;
      if (!whole(&n)) return std::nullopt;
      o.monkey = n;
    } else if (a == "--more-apps-url") {
      if (!value(&o.moreAppsUrl)) return std::nullopt;
    } else if (a == "--gallery") {
      if (!value(&o.gallery)) return std::nullopt;
    } else if (a == "--stats") {
      if (!value(&o.stats)) return std::nullopt;
    } else if (a == "--replays") {
      uint64_t n = 0;
      if (!whole(&n)) return std::nullopt;
      if (n < 1 || n > 100000) {
        *error = "--replays wants a whole number from 1 to 100000";
        return std::nullopt;
      }
      o.replays = static_cast<int>(n);
    } else if (a == "--unpaced") {
      o.unpaced = true;
    } else if (a == "--decoder-threads") {
      uint64_t n = 0;
      if (!whole(&n)) return std::nullopt;
      if (n > 16) {
        *error = "--decoder-threads wants a whole number from 0 to 16";
        return std::nullopt;
      }
      o.decoderThreads = static_cast<int>(n);
    } else if (a == "--language") {
      if (!value(&o.language)) return std::nullopt;
    } else if (a == "--plain-drawing") {
      o.plainDrawing = true;
    } else if (a == "--renderer") {
      if (!value(&o.renderer)) return std::nullopt;
      if (o.renderer != "software" && o.renderer != "opengl") {
        *error = "--renderer is software or opengl";
        return std::nullopt;
      }
    } else {
      *error = "unknown argument: " + a;
      return std::nullopt;
    }
  }
  if (o.monkey && !o.until) {
    *error = "--monkey needs --until SECONDS (how long it plays)";
    return std::nullopt;
  }
  // Without a window nobody can close it: something in the run has to end it.
  if (o.headless && !o.until && o.script.empty() && o.autoplay.empty()) {
    *error =
        "--headless needs --until SECONDS, --script FILE or --autoplay DISH: nothing else ends "
        "a run without a window";
    return std::nullopt;
  }
  return o;
}

bool checkAssetFolder(const std::string& dir, std::string* error, std::string* warning) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (!fs::exists(status)) {
    *error = "the asset folder " + dir + " does not exist";
    return false;
  }
  if (!fs::is_directory(status)) {
    *error = "the asset folder " + dir + " is not a folder";
    return false;
  }
  bool anyFile = false;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) {
      anyFile = true;
      break;
    }
  }
  if (ec) {
    *error = "the asset folder " + dir + " cannot be read: " + ec.message();
    return false;
  }
  warning->clear();
  if (!anyFile) {
    *warning = "the asset folder " + dir +
               " holds no files: every picture will be a placeholder, and there will be no "
               "sound and no particles";
  }
  return true;
}

bool makeScreenshotFolder(const std::string& dir, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    *error = "cannot make the screenshot folder " + dir + ": " + ec.message();
    return false;
  }
  if (!fs::is_directory(dir, ec)) {
    *error = "the screenshot folder " + dir + " is not a folder";
    return false;
  }
  return true;
}
