// frame-probe: runs a program with libframe-probe.so preloaded, then reports its frames and the
// main thread's waits: the time from exec to the first present, the present intervals after
// it, and every wait of at least a millisecond with where it came from.
//
//   frame-probe [-o RAW] [-r REPORT] [--backtrace-us N] [--malloc-us N] -- PROGRAM ARGS...
//   frame-probe --report RAW            reports an earlier run's raw file again
//
// RAW defaults to frame-probe.raw, the report goes to stderr unless -r names a file. The
// program's exit status is frame-probe's. Run it under taskset to give it chosen cores: the
// clock for "exec" is read just before the program's exec, after taskset's.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Present {
  int64_t begin, end;
};
struct Wait {
  std::string kind;
  int64_t begin, end;
  int bt;
};
struct Frame {
  std::string module, offset, symbol;
};

struct Raw {
  int64_t exec = 0, start = 0;
  long dropped = 0;
  std::vector<Present> presents;
  std::vector<Wait> waits;
  std::vector<std::vector<Frame>> backtraces;
};

bool readRaw(const std::string& path, Raw* raw) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string what;
    s >> what;
    if (what == "exec") {
      s >> raw->exec;
    } else if (what == "start") {
      s >> raw->start;
    } else if (what == "present") {
      Present p{};
      s >> p.begin >> p.end;
      raw->presents.push_back(p);
    } else if (what == "wait") {
      Wait w;
      s >> w.kind >> w.begin >> w.end >> w.bt;
      raw->waits.push_back(w);
    } else if (what == "bt") {
      size_t index = 0;
      s >> index;
      if (raw->backtraces.size() <= index) raw->backtraces.resize(index + 1);
      std::string frame;
      while (s >> frame) {
        const size_t a = frame.find('|'), b = frame.rfind('|');
        if (a == std::string::npos || a == b) continue;
        raw->backtraces[index].push_back(
            {frame.substr(0, a), frame.substr(a + 1, b - a - 1), frame.substr(b + 1)});
      }
    } else if (what == "dropped") {
      s >> raw->dropped;
    }
  }
  return true;
}

// "function (file:line)" for each frame, through addr2line where the module has line tables,
// else the nearest exported symbol.
class Symbols {
 public:
  std::string name(const Frame& f) {
    auto it = names_.find(f.module + "|" + f.offset);
    return it != names_.end() ? it->second : f.symbol + " in " + f.module;
  }
  void resolve(const std::vector<std::vector<Frame>>& backtraces) {
    std::map<std::string, std::vector<std::string>> byModule;
    for (const auto& bt : backtraces)
      for (const Frame& f : bt)
        if (f.module != "?") byModule[f.module].push_back(f.offset);
    for (auto& [module, offsets] : byModule) {
      std::sort(offsets.begin(), offsets.end());
      offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
      // A return address: the call is the byte before it.
      std::string command = "addr2line -C -f -e '" + module + "'";
      for (const std::string& o : offsets) {
        char before[32];
        std::snprintf(before, sizeof before, " 0x%llx", std::strtoull(o.c_str(), nullptr, 16) - 1);
        command += before;
      }
      command += " 2>/dev/null";
      FILE* p = popen(command.c_str(), "r");
      if (!p) continue;
      char fn[4096], where[4096];
      for (const std::string& o : offsets) {
        if (!std::fgets(fn, sizeof fn, p) || !std::fgets(where, sizeof where, p)) break;
        fn[std::strcspn(fn, "\n")] = where[std::strcspn(where, "\n")] = '\0';
        if (std::strcmp(fn, "??") == 0) continue;
        std::string place = where;
        if (place.rfind("??", 0) == 0) place = module;
        const size_t slash = place.rfind('/');
        if (slash != std::string::npos) place = place.substr(slash + 1);
        names_[module + "|" + o] = std::string(fn) + " (" + place + ")";
      }
      pclose(p);
    }
  }

 private:
  std::map<std::string, std::string> names_;
};

double ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

double percentile(std::vector<int64_t> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return ms(v[i]);
}

void report(const Raw& raw, const std::string& what, FILE* out, int64_t longNs) {
  std::fprintf(out, "frame-probe: %s\n", what.c_str());
  const int64_t origin = raw.exec ? raw.exec : raw.start;
  const char* from = raw.exec ? "exec" : "the probe's start (exec unknown)";
  if (raw.exec) std::fprintf(out, "probe loaded %.1f ms after exec\n", ms(raw.start - raw.exec));
  if (raw.presents.empty()) {
    std::fprintf(out, "no present\n");
  } else {
    const Present& first = raw.presents.front();
    std::fprintf(out, "first present: %.1f ms after %s (its present call %.2f ms)\n",
                 ms(first.end - origin), from, ms(first.end - first.begin));
    std::vector<int64_t> gaps;
    size_t worst = 0;
    for (size_t i = 1; i < raw.presents.size(); ++i) {
      gaps.push_back(raw.presents[i].end - raw.presents[i - 1].end);
      if (gaps.back() > gaps[worst]) worst = gaps.size() - 1;
    }
    std::fprintf(out, "presents: %zu\n", raw.presents.size());
    if (!gaps.empty()) {
      const auto over = [&](double limit) {
        return std::count_if(gaps.begin(), gaps.end(), [&](int64_t g) { return ms(g) > limit; });
      };
      std::fprintf(out,
                   "present intervals after the first: p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms, "
                   "worst %.2f ms (before present %zu, %.3f s after %s)\n",
                   percentile(gaps, 0.5), percentile(gaps, 0.99), percentile(gaps, 0.999),
                   ms(gaps[worst]), worst + 2, ms(raw.presents[worst + 1].end - origin) / 1000,
                   from);
      std::fprintf(out, "intervals over 25 ms: %ld, over 20 ms: %ld, over 17.5 ms: %ld\n",
                   static_cast<long>(over(25)), static_cast<long>(over(20)),
                   static_cast<long>(over(17.5)));
      std::vector<size_t> order(gaps.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return gaps[a] > gaps[b]; });
      std::fprintf(out, "longest intervals:");
      for (size_t i = 0; i < std::min<size_t>(5, order.size()); ++i)
        std::fprintf(out, " %.2f ms (present %zu)", ms(gaps[order[i]]), order[i] + 2);
      std::fputc('\n', out);
    }
  }

  // Waits: by kind, then each long one with where it came from.
  std::map<std::string, std::pair<long, int64_t>> kinds;  // count, worst
  int64_t beforeFirst = 0;
  const int64_t firstEnd = raw.presents.empty() ? INT64_MAX : raw.presents.front().end;
  for (const Wait& w : raw.waits) {
    auto& k = kinds[w.kind];
    ++k.first;
    k.second = std::max(k.second, w.end - w.begin);
    if (w.begin < firstEnd) beforeFirst += w.end - w.begin;
  }
  std::fprintf(out, "main-thread waits: %zu", raw.waits.size());
  for (const auto& [kind, k] : kinds)
    std::fprintf(out, "; %s %ld (worst %.3f ms)", kind.c_str(), k.first, ms(k.second));
  std::fprintf(out, "\nwaited before the first present: %.3f ms in all\n", ms(beforeFirst));
  if (raw.dropped) std::fprintf(out, "records dropped: %ld (the buffers were full)\n", raw.dropped);

  Symbols symbols;
  symbols.resolve(raw.backtraces);
  // Long waits with the same backtrace are one line: how many, the worst and when.
  struct Group {
    std::string kind;
    long count = 0;
    int64_t worst = 0, total = 0, worstAt = 0;
    std::vector<std::string> frames;
  };
  std::map<std::string, Group> groups;
  long longCount = 0;
  for (const Wait& w : raw.waits) {
    const int64_t d = w.end - w.begin;
    if (d < longNs) continue;
    ++longCount;
    std::vector<std::string> frames;
    if (w.bt >= 0 && static_cast<size_t>(w.bt) < raw.backtraces.size())
      for (const Frame& f : raw.backtraces[w.bt]) frames.push_back(symbols.name(f));
    std::string key = w.kind;
    for (const std::string& f : frames) key += "\n" + f;
    Group& g = groups[key];
    g.kind = w.kind;
    g.frames = frames;
    ++g.count;
    g.total += d;
    if (d > g.worst) g.worst = d, g.worstAt = w.begin;
  }
  std::fprintf(out, "waits of %.1f ms or more: %ld\n", ms(longNs), longCount);
  std::vector<const Group*> sorted;
  for (const auto& [key, g] : groups) sorted.push_back(&g);
  std::sort(sorted.begin(), sorted.end(),
            [](const Group* a, const Group* b) { return a->worst > b->worst; });
  for (const Group* g : sorted) {
    std::fprintf(out, "  %s: %ld, worst %.2f ms at %.3f s after %s%s\n", g->kind.c_str(), g->count,
                 ms(g->worst), ms(g->worstAt - origin) / 1000, from,
                 !raw.presents.empty() && g->worstAt > raw.presents.back().end
                     ? " (after the last present)"
                 : g->worstAt < firstEnd ? " (before the first present)"
                                         : "");
    for (const std::string& f : g->frames) std::fprintf(out, "      %s\n", f.c_str());
    if (g->frames.empty()) std::fprintf(out, "      (no backtrace kept)\n");
  }
}

std::string libraryBeside(const char* self) {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string dir = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(self);
  const size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? "." : dir.substr(0, slash);
  return dir + "/libframe-probe.so";
}

int usage() {
  std::fputs(
      "usage: frame-probe [-o RAW] [-r REPORT] [--backtrace-us N] [--malloc-us N] -- PROGRAM "
      "ARGS...\n       frame-probe --report RAW [-r REPORT]\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rawPath = "frame-probe.raw", reportPath, again;
  long backtraceUs = 1000, mallocUs = 1000;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--") {
      ++i;
      break;
    } else if (a == "-o" && more) {
      rawPath = argv[++i];
    } else if (a == "-r" && more) {
      reportPath = argv[++i];
    } else if (a == "--report" && more) {
      again = argv[++i];
    } else if (a == "--backtrace-us" && more) {
      backtraceUs = std::atol(argv[++i]);
    } else if (a == "--malloc-us" && more) {
      mallocUs = std::atol(argv[++i]);
    } else {
      return usage();
    }
  }
  const int64_t longNs = int64_t{backtraceUs} * 1000;
  auto write = [&](const Raw& raw, const std::string& what) {
    FILE* out = reportPath.empty() ? stderr : std::fopen(reportPath.c_str(), "w");
    if (!out) {
      std::fprintf(stderr, "frame-probe: cannot write %s\n", reportPath.c_str());
      return false;
    }
    report(raw, what, out, longNs);
    if (out != stderr) std::fclose(out);
    return true;
  };
  if (!again.empty()) {
    Raw raw;
    if (!readRaw(again, &raw)) {
      std::fprintf(stderr, "frame-probe: cannot read %s\n", again.c_str());
      return 1;
    }
    return write(raw, again) ? 0 : 1;
  }
  if (i >= argc) return usage();
  std::string what;
  for (int j = i; j < argc; ++j) what += (j > i ? " " : "") + std::string(argv[j]);

  std::remove(rawPath.c_str());
  const pid_t child = fork();
  if (child < 0) {
    std::perror("frame-probe: fork");
    return 1;
  }
  if (child == 0) {
    std::string preload = libraryBeside(argv[0]);
    if (const char* old = std::getenv("LD_PRELOAD"); old && *old) preload += ":" + std::string(old);
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("FRAME_PROBE_OUT", rawPath.c_str(), 1);
    setenv("FRAME_PROBE_BACKTRACE_US", std::to_string(backtraceUs).c_str(), 1);
    setenv("FRAME_PROBE_MALLOC_US", std::to_string(mallocUs).c_str(), 1);
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    setenv("FRAME_PROBE_EXEC_NS",
           std::to_string(int64_t{t.tv_sec} * 1000000000 + t.tv_nsec).c_str(), 1);
    execvp(argv[i], argv + i);
    std::fprintf(stderr, "frame-probe: cannot run %s: %s\n", argv[i], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  Raw raw;
  if (!readRaw(rawPath, &raw)) {
    std::fprintf(stderr, "frame-probe: the program wrote no %s (it did not exit normally?)\n",
                 rawPath.c_str());
    return code ? code : 1;
  }
  write(raw, what);
  return code;
}
