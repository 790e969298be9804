/*
 * Turns C and C++ source text into a list of asset uses, each with file and line. scanSources
 * gathers the source files of each folder and hands their text to assetNamesIn, which filters and
 * trims what stringLiterals returns. stringLiterals is a small hand-written scanner, not a parser:
 * adjacent literals stay separate entries and macros are not expanded. Nothing is shared between
 * calls, and a name used twice is reported twice.
 */
#include "scan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace {

// The size test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isSourceFile(const std::filesystem::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".cxx";
}

// Decodes the escape at s[i] (s[i] is the backslash); returns the index after it.
size_t decodeEscape(const std::string& s, size_t i, std::string* out) {
  // A backslash as the last character has nothing to decode; the index returned lies past the end,
  // which stops the caller's loop.
  if (i + 1 >= s.size()) return i + 1;
  char c = s[i + 1];
  switch (c) {
    case 'n':
      out->push_back('\n');
      return i + 2;
    case 't':
      out->push_back('\t');
      return i + 2;
    case '0':
      out->push_back('\0');
      return i + 2;
    default:
      out->push_back(c);  // \" \\ \' and the rare others: the character itself is enough here
      return i + 2;
  }
}

}  // namespace

// The match is case-sensitive, and a bare ".png" passes too; assetNamesIn drops that one later.
bool hasAssetExtension(const std::string& name) {
  return endsWith(name, ".png") || endsWith(name, ".mp3") || endsWith(name, ".plist");
}

std::vector<std::pair<std::string, int>> stringLiterals(const std::string& s) {
  std::vector<std::pair<std::string, int>> out;
  int line = 1;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    char c = s[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '/') {
      while (i < n && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/')) {
        if (s[i] == '\n') ++line;
        ++i;
      }
      i += 2;
    } else if (c == '\'') {
      // Character literal (or a digit separator, which closes at the next quote-free run).
      ++i;
      while (i < n && s[i] != '\'' && s[i] != '\n') i += (s[i] == '\\') ? 2 : 1;
      ++i;
    } else if (c == 'R' && i + 1 < n && s[i + 1] == '"' &&
               (i == 0 ||
                !(std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_') ||
                s[i - 1] == 'u' || s[i - 1] == 'U' || s[i - 1] == 'L' || s[i - 1] == '8')) {
      // Raw string R"delim( ... )delim".
      size_t open = s.find('(', i + 2);
      if (open == std::string::npos) break;
      // The closing mark repeats the delimiter: for R"x(a)x" the text between the quote and the
      // parenthesis is x, so the search is for )x" and a plain )" inside the string does not end
      // it.
      const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
      size_t end = s.find(close, open + 1);
      // An unterminated raw string runs to the end of the text, and the jump below then ends the
      // scan.
      if (end == std::string::npos) end = n;
      std::string text = s.substr(open + 1, end - open - 1);
      // Stored before its own newlines are counted, so the entry carries the line the literal
      // starts on.
      out.emplace_back(text, line);
      line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      i = end + close.size();
    } else if (c == '"') {
      const int start = line;
      std::string text;
      ++i;
      while (i < n && s[i] != '"' && s[i] != '\n') {
        if (s[i] == '\\') {
          i = decodeEscape(s, i, &text);
        } else {
          text.push_back(s[i++]);
        }
      }
      ++i;
      out.emplace_back(text, start);
    } else {
      ++i;
    }
  }
  return out;
}

std::vector<AssetUse> assetNamesIn(const std::string& source, const std::string& fileName) {
  std::vector<AssetUse> uses;
  for (const auto& [text, line] : stringLiterals(source)) {
    if (!hasAssetExtension(text)) continue;
    if (text.find('%') != std::string::npos || text.find('{') != std::string::npos) continue;
    std::string name = text;
    // "ui/pan.png" becomes "pan.png". "ui/.png" becomes ".png", which is why the bare-extension
    // test has to follow this cut.
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (name.empty() || name[0] == '.') continue;  // only an extension, glued on at run time
    uses.push_back({name, fileName, line});
  }
  return uses;
}

std::vector<AssetUse> scanSources(const std::string& root,
                                  const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  std::vector<AssetUse> all;
  for (const std::string& folder : folders) {
    const fs::path dir = fs::path(root) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    std::vector<fs::path> files;
    for (const auto& item : fs::recursive_directory_iterator(dir, ec)) {
      if (item.is_regular_file() && isSourceFile(item.path())) files.push_back(item.path());
    }
    // Directory iteration has no fixed order; sorting makes the result the same on each run for
    // the same tree.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      std::ifstream in(p);
      std::ostringstream text;
      text << in.rdbuf();
      const std::string rel = fs::relative(p, root, ec).string();
      for (AssetUse& u : assetNamesIn(text.str(), rel.empty() ? p.string() : rel)) {
        all.push_back(std::move(u));
      }
    }
  }
  return all;
}

}  // namespace assetgen
