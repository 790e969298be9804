// assetgen: writes the placeholder asset pack (every picture, sound and particle file that
// manifest.tsv lists) into one folder.
//
//   assetgen --out DIR [--manifest FILE] [--jobs N] [--only NAME]... [--sheet FILE]
//   assetgen --icons DIR --icon-name NAME [--manifest FILE]
//
// The second form draws the game's icon (the app_icon row) at every launcher size, into an icon
// theme's folders: DIR/16x16/apps/NAME.png ... DIR/512x512/apps/NAME.png
// (and DIR/scalable/apps/NAME.svg, the same drawing as paths).
// Pictures are drawn with cairo, particle files written directly, sounds made by espeak-ng,
// sox and lame, all jobs spread over N threads. Every random choice is seeded from the file
// name, so two runs write the same pack.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "manifest.h"
#include "particles.h"
#include "pictures.h"
#include "run.h"
#include "sheet.h"
#include "sounds.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

struct Options {
  std::string manifest = manifestPath();
  std::string out;
  int jobs = 0;
  std::set<std::string> only;
  std::string sheet;
  std::string icons;
  std::string iconName;
};

void usage() {
  std::fprintf(stderr,
               "usage: assetgen --out DIR [--manifest FILE] [--jobs N] [--only NAME]... "
               "[--sheet FILE]\n"
               "       assetgen --icons DIR --icon-name NAME [--manifest FILE]\n");
}

bool parseArgs(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* into) {
      if (i + 1 >= argc) return false;
      *into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--out") {
      if (!value(&o->out)) return false;
    } else if (a == "--manifest") {
      if (!value(&o->manifest)) return false;
    } else if (a == "--sheet") {
      if (!value(&o->sheet)) return false;
    } else if (a == "--icons") {
      if (!value(&o->icons)) return false;
    } else if (a == "--icon-name") {
      if (!value(&o->iconName)) return false;
    } else if (a == "--jobs") {
      if (!value(&v)) return false;
      o->jobs = std::atoi(v.c_str());
    } else if (a == "--only") {
      if (!value(&v)) return false;
      o->only.insert(v);
    } else {
      return false;
    }
  }
  if (!o->icons.empty()) return o->out.empty() && !o->iconName.empty();
  return !o->out.empty();
}

// Writes through a temporary name, so that a reader never sees half a file.
bool writeFile(const std::string& path, const std::string& text, std::string* error) {
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    if (!out) {
      *error = "cannot write " + tmp;
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    *error = "cannot rename " + tmp + ": " + ec.message();
    return false;
  }
  return true;
}

// True when a program of that name is on the PATH.
bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return true;
    start = end + 1;
  }
  return false;
}

// Without espeak-ng, sox or lame the pack still builds: every sound is a quarter second of
// silence, written as WAV (the game's audio reads a file by its content, not its name).
std::string silentWav() {
  const uint32_t rate = 22050, samples = rate / 4, bytes = samples * 2;
  std::string w;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(static_cast<char>(v & 0xff));
    w.push_back(static_cast<char>(v >> 8));
  };
  w += "RIFF";
  u32(36 + bytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(bytes);
  w.append(bytes, '\0');
  return w;
}

bool makeSound(const Entry& e, const std::string& tmpDir, const std::string& outDir, int index,
               std::string* error) {
  const std::string stem = tmpDir + "/s" + std::to_string(index);
  const std::string part = stem + "-out.mp3";
  static const bool toolsThere = onPath("espeak-ng") && onPath("sox") && onPath("lame");
  if (!toolsThere) return writeFile((fs::path(outDir) / e.name).string(), silentWav(), error);
  std::vector<Command> cmds;
  if (!soundCommands(e, stem, part, &cmds, error)) return false;
  for (const Command& c : cmds) {
    if (!runProgram(c, stem + ".log", error)) return false;
  }
  std::error_code ec;
  fs::rename(part, fs::path(outDir) / e.name, ec);
  if (ec) {
    *error = "cannot move the sound into place: " + ec.message();
    return false;
  }
  return true;
}

// The sizes a desktop's menus, docks and window lists look for in the hicolor theme.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// Draws the app_icon row at every size into DIR/NxN/apps/NAME.png, and into
// DIR/scalable/apps/NAME.svg.
int writeIcons(const std::vector<Entry>& entries, const Options& opt) {
  const auto row = std::find_if(entries.begin(), entries.end(), [](const Entry& e) {
    return e.kind == Kind::Picture && e.shape == "app_icon";
  });
  if (row == entries.end()) {
    std::fprintf(stderr, "assetgen: %s has no app_icon picture\n", opt.manifest.c_str());
    return 1;
  }
  for (int size : kIconSizes) {
    Entry e = *row;
    e.width = e.height = size;
    const fs::path dir =
        fs::path(opt.icons) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string error;
    if (ec || !drawPicture(e, (dir / (opt.iconName + ".png")).string(), &error)) {
      std::fprintf(stderr, "assetgen: icon %dx%d: %s\n", size, size,
                   ec ? ec.message().c_str() : error.c_str());
      return 1;
    }
  }
  // And once as a scalable picture, drawn at the window icon's size.
  const fs::path dir = fs::path(opt.icons) / "scalable" / "apps";
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string error;
  if (ec || !drawPictureSvg(*row, (dir / (opt.iconName + ".svg")).string(), &error)) {
    std::fprintf(stderr, "assetgen: scalable icon: %s\n",
                 ec ? ec.message().c_str() : error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parseArgs(argc, argv, &opt)) {
    usage();
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<Entry> entries;
  std::string error;
  if (!loadManifest(opt.manifest, &entries, &error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  if (!opt.icons.empty()) return writeIcons(entries, opt);
  // A particle file is useless without its texture: check before drawing anything.
  for (const Entry& e : entries) {
    if (e.kind != Kind::Particle) continue;
    const Entry* tex = findEntry(entries, e.text);
    if (!tex || tex->kind != Kind::Picture) {
      std::fprintf(stderr, "assetgen: %s:%d: texture '%s' is not a picture of the manifest\n",
                   opt.manifest.c_str(), e.line, e.text.c_str());
      return 1;
    }
  }
  for (const std::string& name : opt.only) {
    if (!findEntry(entries, name)) {
      std::fprintf(stderr, "assetgen: --only %s: no such row in %s\n", name.c_str(),
                   opt.manifest.c_str());
      return 1;
    }
  }
  std::error_code ec;
  fs::create_directories(opt.out, ec);
  const std::string tmpDir = (fs::path(opt.out) / ".assetgen-tmp").string();
  fs::remove_all(tmpDir, ec);
  fs::create_directories(tmpDir, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot create %s: %s\n", tmpDir.c_str(), ec.message().c_str());
    return 1;
  }

  // Sounds first: they wait on other programs, so they start while pictures are drawn.
  std::vector<std::function<bool(std::string*)>> jobs;
  int counts[4] = {0, 0, 0, 0};
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      if (!opt.only.empty() && !opt.only.count(e.name)) continue;
      if ((pass == 0) != (e.kind == Kind::Sound)) continue;
      const std::string out = (fs::path(opt.out) / e.name).string();
      const std::string where = opt.manifest + ":" + std::to_string(e.line) + ": " + e.name + ": ";
      ++counts[static_cast<int>(e.kind)];
      switch (e.kind) {
        case Kind::Sound:
          jobs.push_back([&e, &opt, tmpDir, i, where](std::string* err) {
            bool ok = makeSound(e, tmpDir, opt.out, static_cast<int>(i), err);
            if (!ok) *err = where + *err;
            return ok;
          });
          break;
        case Kind::Picture:
          jobs.push_back([&e, out, where](std::string* err) {
            bool ok = drawPicture(e, out, err);
            if (!ok) *err = where + *err;
            return ok;
          });
          break;
        case Kind::Particle:
          jobs.push_back([&e, out, where](std::string* err) {
            Emitter em;
            bool ok = makeEmitter(e, &em, err) && writeFile(out, plistText(em), err);
            if (!ok) *err = where + *err;
            return ok;
          });
          break;
        case Kind::Runtime:
          break;  // written by the game itself
      }
    }
  }
  if (!(onPath("espeak-ng") && onPath("sox") && onPath("lame"))) {
    std::fprintf(stderr,
                 "assetgen: espeak-ng, sox or lame is missing: every sound of the pack is "
                 "silent (install them and rebuild for voices and effects)\n");
  }
  int threads = opt.jobs > 0 ? opt.jobs : static_cast<int>(std::thread::hardware_concurrency());
  if (threads < 1) threads = 4;
  std::vector<std::string> failures = runJobs(jobs, threads);
  fs::remove_all(tmpDir, ec);
  for (const std::string& f : failures) std::fprintf(stderr, "assetgen: %s\n", f.c_str());
  if (!failures.empty()) return 1;

  if (!opt.sheet.empty() && !writeContactSheet(entries, opt.out, opt.sheet, &error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %d pictures, %d sounds, %d particle files in %s (%.1f s, %d threads)\n",
              counts[0], counts[1], counts[2], opt.out.c_str(), secs, threads);
  return 0;
}
