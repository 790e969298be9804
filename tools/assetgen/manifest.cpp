#include "manifest.h"

#include <fstream>
#include <set>
#include <sstream>

namespace assetgen {

namespace {

// Splits on runs of tabs, so that the table can be lined up with extra tabs.
std::vector<std::string> splitColumns(const std::string& line) {
  // A run of tabs ends one column, so an empty cell in the middle cannot be written and the table
  // uses "-" instead; tabs at the end of a line add no column.
  std::vector<std::string> cols;
  std::string cur;
  bool inTabs = false;
  for (char c : line) {
    if (c == '\r') continue;
    if (c == '\t') {
      if (!inTabs) cols.push_back(cur);
      cur.clear();
      inTabs = true;
    } else {
      cur.push_back(c);
      inTabs = false;
    }
  }
  if (!inTabs) cols.push_back(cur);
  return cols;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string dashIsEmpty(const std::string& s) { return s == "-" ? "" : s; }

bool parseNumber(const std::string& s, int* out) {
  // At most 4 characters keeps v at 9999 or less, so it cannot overflow before the range check.
  if (s.empty() || s.size() > 4) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 4096) return false;
  *out = v;
  return true;
}

// "WxH", both 1..4096.
bool parseSize(const std::string& s, int* w, int* h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  return parseNumber(s.substr(0, x), w) && parseNumber(s.substr(x + 1), h);
}

// The name becomes a path inside the output folder, so separators and the dot names are refused.
// The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and so below
// 0x20.
bool goodName(const std::string& name) {
  if (name.empty() || name != trim(name)) return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return name != "." && name != "..";
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The pointer goes into the caller's vector, so it must not be kept once that vector grows or is
// destroyed.
const Entry* findEntry(const std::vector<Entry>& entries, const std::string& name) {
  for (const Entry& e : entries) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

bool parseManifest(const std::string& text, const std::string& origin, std::vector<Entry>* out,
                   std::string* error) {
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool header = false;
  while (std::getline(in, line)) {
    ++lineNo;
    std::string bare = trim(line);
    if (bare.empty() || bare[0] == '#') continue;
    std::vector<std::string> cols = splitColumns(line);
    // Always returns false, so a check can fill the error and leave in one statement.
    auto fail = [&](const std::string& why) {
      std::ostringstream msg;
      msg << origin << ":" << lineNo << ": " << why;
      *error = msg.str();
      return false;
    };
    if (!header) {
      if (cols.size() != 7 || trim(cols[0]) != "name") {
        return fail("the first row must be the header: name kind size shape colours text note");
      }
      header = true;
      continue;
    }
    if (cols.size() != 7) {
      return fail("expected 7 tab-separated columns, got " + std::to_string(cols.size()));
    }
    Entry e;
    e.line = lineNo;
    // Taken untrimmed, unlike the other columns: goodName() then refuses a name with spaces at
    // either end instead of quietly changing it.
    e.name = cols[0];
    if (!goodName(e.name)) return fail("bad file name '" + e.name + "'");
    if (!seen.insert(e.name).second) return fail("file listed twice: " + e.name);
    const std::string kind = trim(cols[1]);
    const std::string size = trim(cols[2]);
    if (kind == "picture") {
      e.kind = Kind::Picture;
      if (!parseSize(size, &e.width, &e.height)) {
        return fail("a picture needs a size WxH, each 1..4096, not '" + size + "'");
      }
      if (!endsWith(e.name, ".png")) return fail("a picture's name must end in .png");
    } else if (kind == "sound") {
      e.kind = Kind::Sound;
      if (!endsWith(e.name, ".mp3")) return fail("a sound's name must end in .mp3");
    } else if (kind == "particle") {
      e.kind = Kind::Particle;
      if (!endsWith(e.name, ".plist")) return fail("a particle file's name must end in .plist");
    } else if (kind == "runtime") {
      e.kind = Kind::Runtime;
    } else {
      return fail("kind must be picture, sound, particle or runtime, not '" + kind + "'");
    }
    if (e.kind != Kind::Picture && size != "-") return fail("only pictures have a size");
    std::string shape = trim(cols[3]);
    // The first colon splits: "star:big:red" gives the shape "star" and the variant "big:red".
    size_t colon = shape.find(':');
    if (colon != std::string::npos) {
      e.variant = shape.substr(colon + 1);
      shape = shape.substr(0, colon);
    }
    if (shape.empty() || shape == "-") return fail("the shape column is empty");
    e.shape = shape;
    // "red, , blue" gives two words, as empty pieces are dropped; "-" gives none.
    std::istringstream cs(dashIsEmpty(trim(cols[4])));
    std::string word;
    while (std::getline(cs, word, ',')) {
      word = trim(word);
      if (!word.empty()) e.colours.push_back(word);
    }
    e.text = dashIsEmpty(trim(cols[5]));
    e.note = dashIsEmpty(trim(cols[6]));
    out->push_back(e);
  }
  // Still false here when the text is empty or holds only blank lines and comments.
  if (!header) {
    *error = origin + ": no header row";
    return false;
  }
  return true;
}

bool loadManifest(const std::string& path, std::vector<Entry>* out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseManifest(text.str(), path, out, error);
}

std::string sourceDir() {
#ifdef CHAATCART_SOURCE_DIR
  return CHAATCART_SOURCE_DIR;
#else
  return "";
#endif
}

std::string packDir() {
#ifdef ASSETGEN_PACK_DIR
  return ASSETGEN_PACK_DIR;
#else
  return "";
#endif
}

std::string manifestPath() {
  const std::string root = sourceDir();
  // With no source folder built in, the path is relative and depends on the working directory.
  return root.empty() ? "tools/assetgen/manifest.tsv" : root + "/tools/assetgen/manifest.tsv";
}

}  // namespace assetgen
