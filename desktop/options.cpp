#include "desktop/options.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool parseNumber(const std::string& s, double* out) {
  char* end = nullptr;
  *out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

bool parseSize(const std::string& s, int* w, int* h) {
  int a = 0, b = 0;
  char x = 0, rest = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) {
    return false;
  }
  if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
  *w = a, *h = b;
  return true;
}

}  // namespace

const char* usage() {
  return "usage: chaatcart [options]\n"
         "  --portrait            portrait window (768x1024)\n"
         "  --window WxH          window size in pixels (default 1024x768)\n"
         "  --fullscreen          fill the screen, keeping the orientation of the window size;\n"
         "                        F11 toggles full screen while playing\n"
         "  --headless            no window on screen; runs as fast as it can and draws only\n"
         "                        the frames that --screenshot-at asks for\n"
         "  --mute                no sound device\n"
         "  --assets DIR          pictures, particles and sounds (default: the generated pack)\n"
         "  --home DIR            writable directory (default: $CHAATCART_HOME or\n"
         "                        ~/.local/share/chaatcart)\n"
         "  --script FILE         replay timed touches and keys (JSON lines)\n"
         "  --autoplay DISH       the game plays a dish by itself to the replay button:\n"
         "                        bhel, pani, samosa, sev, or all (the four in turn)\n"
         "  --until SECONDS       stop after this much game time\n"
         "  --trace FILE          write what happened (JSON lines)\n"
         "  --screenshot-at T     save a PNG of the window at game time T (repeatable)\n"
         "  --screenshot-dir DIR  where screenshots go (default: .)\n"
         "  --banner RATIO        report an advert banner after launch, like a phone\n"
         "  --seed N              fixed random seed\n"
         "  --more-apps-url URL   where the more-apps button leads\n"
         "  --gallery DIR         where camera pictures go (default: ~/Pictures/Chaat Cart)\n"
         "  --stats FILE          write the time of every frame (CSV) and print a summary at\n"
         "                        the end: p50, p99 and worst frame of each screen, peak memory\n"
         "  --replays N           with --autoplay: press replay N times per dish (default 1)\n"
         "  --unpaced             a window draws every frame at once, without waiting for its\n"
         "                        time (to measure)\n"
         "  --renderer NAME       software or opengl (default: software where the only OpenGL\n"
         "                        draws on the processor, else SDL's own choice)\n"
         "  --decoder-threads N   threads that decode pictures ahead of their first frame\n"
         "                        (default: a few in a window, none headless)\n"
         "  --plain-drawing       the software renderer blends and scales every picture on every\n"
         "                        frame (its pixels are the same; to compare screenshots)\n";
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
    auto number = [&](double* out) {
      std::string v;
      if (!value(&v)) return false;
      if (!parseNumber(v, out)) {
        *error = a + ": not a number: " + v;
        return false;
      }
      return true;
    };
    double d = 0;
    std::string v;
    if (a == "--help" || a == "-h") {
      error->clear();
      return std::nullopt;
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
    } else if (a == "--autoplay") {
      if (!value(&o.autoplay)) return std::nullopt;
      if (o.autoplay != "bhel" && o.autoplay != "pani" && o.autoplay != "samosa" &&
          o.autoplay != "sev" && o.autoplay != "all") {
        *error = "--autoplay plays: bhel, pani, samosa, sev or all";
        return std::nullopt;
      }
    } else if (a == "--until") {
      if (!number(&d)) return std::nullopt;
      o.until = d;
    } else if (a == "--screenshot-at") {
      if (!number(&d)) return std::nullopt;
      o.screenshotAt.push_back(d);
    } else if (a == "--screenshot-dir") {
      if (!value(&o.screenshotDir)) return std::nullopt;
    } else if (a == "--banner") {
      if (!number(&d)) return std::nullopt;
      if (d <= 0 || d > 1) {
        *error = "--banner wants a ratio in (0, 1]";
        return std::nullopt;
      }
      o.banner = static_cast<float>(d);
    } else if (a == "--seed") {
      if (!number(&d)) return std::nullopt;
      o.seed = static_cast<uint64_t>(d);
    } else if (a == "--more-apps-url") {
      if (!value(&o.moreAppsUrl)) return std::nullopt;
    } else if (a == "--gallery") {
      if (!value(&o.gallery)) return std::nullopt;
    } else if (a == "--stats") {
      if (!value(&o.stats)) return std::nullopt;
    } else if (a == "--replays") {
      if (!number(&d)) return std::nullopt;
      if (d < 1 || d > 100000 || d != static_cast<int>(d)) {
        *error = "--replays wants a whole number from 1";
        return std::nullopt;
      }
      o.replays = static_cast<int>(d);
    } else if (a == "--unpaced") {
      o.unpaced = true;
    } else if (a == "--decoder-threads") {
      if (!number(&d)) return std::nullopt;
      if (d < 0 || d > 16 || d != static_cast<int>(d)) {
        *error = "--decoder-threads wants a whole number from 0 to 16";
        return std::nullopt;
      }
      o.decoderThreads = static_cast<int>(d);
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
  return o;
}
