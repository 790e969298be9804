// assetgen: writes the placeholder asset pack (every picture, sound and particle file that
// manifest.tsv lists) into one folder.
//
//   assetgen --out DIR [--manifest FILE] [--jobs N] [--only NAME]... [--sheet FILE] [--cache DIR]
//   assetgen --icons DIR --icon-name NAME [--manifest FILE]
//
// The second form draws the game's icon (the app_icon row) at every launcher size, into an icon
// theme's folders: DIR/16x16/apps/NAME.png ... DIR/512x512/apps/NAME.png
// (and DIR/scalable/apps/NAME.svg, the same drawing as paths).
// Pictures are drawn with cairo, particle files written directly, sounds made by Festival,
// espeak-ng, sox and lame, all jobs spread over N threads. Spoken clips are made in every
// language of the voice table (voices.h) into DIR/voices/<code>/; with --cache, a clip whose
// words and programs are the same as last time is kept, not spoken again. Every random choice is
// seeded from the file name, so two runs write the same pack.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "manifest.h"
#include "particles.h"
#include "pictures.h"
#include "run.h"
#include "sheet.h"
#include "sounds.h"
#include "voices.h"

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
  std::string cache;  // remembers what each spoken clip was made from
};

void usage() {
  std::fprintf(stderr,
               "usage: assetgen --out DIR [--manifest FILE] [--jobs N] [--only NAME]... "
               "[--sheet FILE] [--cache DIR]\n"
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
    } else if (a == "--cache") {
      if (!value(&o->cache)) return false;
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

// What a spoken clip is made from: its programs and their arguments, with the job's own
// temporary names left out. The same key means the same clip.
std::string clipKey(const std::vector<Command>& cmds) {
  std::string key = "assetgen voice 1\n";
  for (const Command& c : cmds) {
    for (const std::string& w : c) key += w + "\x1f";
    key += "\n";
  }
  return key;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The language spoken where its synthesiser is missing: espeak-ng's voice for it.
VoiceLanguage withEspeak(const VoiceLanguage& lang) {
  VoiceLanguage l = lang;
  l.synth = Synth::Espeak;
  l.voice = (lang.code == "en" ? "en-us" : lang.code) + "+f3";
  l.tempo = 1;
  l.pitchCents = 0;
  return l;
}

// One spoken clip in one language, into DIR/voices/<code>/; English is also the clip at the top
// of the pack. Kept as it is when the cache says it was made from the same words and programs.
struct VoiceClip {
  const Entry* entry = nullptr;
  const VoiceLanguage* lang = nullptr;
  std::string where;  // the row, for messages
  std::string words, raw, part;
  std::vector<Command> cmds;
  std::string key;
  fs::path target, keyFile;
  bool kept = false;     // the pack's clip was made from the same key: nothing to do
  bool batched = false;  // its words were spoken by its language's Festival run
};

bool planVoice(const Entry& e, const VoiceLanguage& lang, const std::string& tmpDir,
               const Options& opt, const std::string& jobName, VoiceClip* clip,
               std::string* error) {
  clip->entry = &e;
  clip->lang = &lang;
  clip->target = fs::path(opt.out) / "voices" / lang.code / e.name;
  const std::string stem = tmpDir + "/" + jobName;
  clip->words = spokenWords(e.name, lang.code);
  clip->raw = stem + "-raw.wav";
  clip->part = stem + "-out.mp3";
  std::vector<Command> keyCmds;
  if (!voiceCommands(e, lang, stem, clip->part, &clip->cmds, error) ||
      !voiceCommands(e, lang, "@tmp", "@out", &keyCmds, error))
    return false;
  clip->key = clipKey(keyCmds);
  if (!opt.cache.empty()) clip->keyFile = fs::path(opt.cache) / lang.code / (e.name + ".key");
  std::error_code ec;
  clip->kept = !clip->keyFile.empty() && fs::is_regular_file(clip->target, ec) &&
               fs::is_regular_file(clip->keyFile, ec) && readText(clip->keyFile) == clip->key;
  return true;
}

bool makeVoice(const VoiceClip& clip, const Options& opt, std::string* error) {
  std::error_code ec;
  if (!clip.kept) {
    const std::string log = clip.part + ".log";
    for (size_t i = clip.batched ? 1 : 0; i < clip.cmds.size(); ++i) {
      if (!runProgram(clip.cmds[i], log, error)) return false;
    }
    fs::rename(clip.part, clip.target, ec);
    if (ec) {
      *error = "cannot move the clip into place: " + ec.message();
      return false;
    }
    if (!clip.keyFile.empty()) {
      fs::create_directories(clip.keyFile.parent_path(), ec);
      if (!writeFile(clip.keyFile.string(), clip.key, error)) return false;
    }
  }
  if (clip.lang->code == voiceLanguages().front().code) {
    fs::copy_file(clip.target, fs::path(opt.out) / clip.entry->name,
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
      *error = "cannot copy the English clip to the top of the pack: " + ec.message();
      return false;
    }
  }
  return true;
}

// Festival loads its voice for each run, which takes longer than a clip: the clips of one
// Festival language that must be spoken share runs, a few at a time so the runs go in parallel.
std::vector<std::function<bool(std::string*)>> festivalRuns(std::vector<VoiceClip>& clips,
                                                            const std::string& tmpDir) {
  constexpr size_t kClipsPerRun = 12;
  std::map<const VoiceLanguage*, std::vector<VoiceClip*>> waiting;
  for (VoiceClip& c : clips) {
    if (!c.kept && c.lang->synth == Synth::Festival) waiting[c.lang].push_back(&c);
  }
  std::vector<std::function<bool(std::string*)>> runs;
  int n = 0;
  for (auto& [lang, list] : waiting) {
    for (size_t from = 0; from < list.size(); from += kClipsPerRun) {
      std::vector<std::pair<std::string, std::string>> said;
      std::string names;
      for (size_t i = from; i < std::min(list.size(), from + kClipsPerRun); ++i) {
        said.emplace_back(list[i]->words, list[i]->raw);
        list[i]->batched = true;
        names += (names.empty() ? "" : ", ") + list[i]->entry->name;
      }
      const Command cmd = festivalCommand(*lang, said);
      const std::string log = tmpDir + "/festival-" + std::to_string(n++) + ".log";
      const std::string what = lang->name + " (" + names + "): ";
      runs.push_back([cmd, log, what](std::string* err) {
        const bool ok = runProgram(cmd, log, err);
        if (!ok) *err = what + *err;
        return ok;
      });
    }
  }
  return runs;
}

// DIR/voices/<code>/index.txt: the clips each language's folder holds, one a line (the game reads
// it to know which clips are spoken, and in which languages).
bool writeVoiceIndexes(const std::vector<Entry>& entries, const std::string& outDir,
                       std::string* error) {
  for (const VoiceLanguage& lang : voiceLanguages()) {
    const fs::path dir = fs::path(outDir) / "voices" / lang.code;
    std::string index;
    for (const Entry& e : entries) {
      std::error_code ec;
      if (isSpoken(e) && fs::is_regular_file(dir / e.name, ec)) index += e.name + "\n";
    }
    if (!writeFile((dir / "index.txt").string(), index, error)) return false;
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

  // Each language in the voice it is meant to have, or in espeak-ng's where that is missing.
  const bool soundTools = onPath("espeak-ng") && onPath("sox") && onPath("lame");
  std::vector<VoiceLanguage> spokenIn;
  for (const VoiceLanguage& lang : voiceLanguages()) {
    bool there = true;
    for (const std::string& p : programsFor(lang)) there = there && onPath(p);
    spokenIn.push_back(there ? lang : withEspeak(lang));
    if (!there && soundTools) {
      std::fprintf(stderr, "assetgen: %s is missing: %s is spoken by espeak-ng instead\n",
                   programsFor(lang).front().c_str(), lang.name.c_str());
    }
    fs::create_directories(fs::path(opt.out) / "voices" / lang.code, ec);
  }

  // Sounds first: they wait on other programs, so they start while pictures are drawn.
  std::vector<std::function<bool(std::string*)>> jobs;
  std::vector<VoiceClip> voiceClips;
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
          if (isSpoken(e) && soundTools) {
            for (const VoiceLanguage& lang : spokenIn) {
              VoiceClip clip;
              clip.where = where + lang.code + ": ";
              if (!planVoice(e, lang, tmpDir, opt, "v" + std::to_string(i) + "-" + lang.code, &clip,
                             &error)) {
                std::fprintf(stderr, "assetgen: %s%s\n", clip.where.c_str(), error.c_str());
                return 1;
              }
              voiceClips.push_back(clip);
            }
            break;
          }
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
  // Festival's runs go with the pictures; then every spoken clip is levelled and encoded (and
  // the espeak-ng languages spoken).
  std::vector<std::function<bool(std::string*)>> runs = festivalRuns(voiceClips, tmpDir);
  runs.insert(runs.end(), jobs.begin(), jobs.end());
  std::vector<std::string> failures = runJobs(runs, threads);
  if (failures.empty()) {
    std::vector<std::function<bool(std::string*)>> finish;
    for (const VoiceClip& clip : voiceClips) {
      finish.push_back([&clip, &opt](std::string* err) {
        const bool ok = makeVoice(clip, opt, err);
        if (!ok) *err = clip.where + *err;
        return ok;
      });
    }
    failures = runJobs(finish, threads);
  }
  fs::remove_all(tmpDir, ec);
  for (const std::string& f : failures) std::fprintf(stderr, "assetgen: %s\n", f.c_str());
  if (!failures.empty()) return 1;

  if (soundTools && !writeVoiceIndexes(entries, opt.out, &error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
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
