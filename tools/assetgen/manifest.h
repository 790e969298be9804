// The asset table: one row per file of the pack (manifest.tsv; README.md explains the columns).
//
// - loadManifest() reads the whole table or fails on the first bad row, naming its line.
// - Entry::kind says what the generator makes of a row; Kind::Runtime rows are files the game
//   writes itself (they are listed so that every name the game uses has a row), nothing is made.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

enum class Kind { Picture, Sound, Particle, Runtime };

struct Entry {
  int line = 0;      // line in the manifest, for messages
  std::string name;  // exact file name in the pack (may contain spaces)
  Kind kind = Kind::Picture;
  int width = 0;  // pictures only: the size the game's hit tests rely on
  int height = 0;
  std::string shape;                 // drawing, sound recipe or particle style (before ':')
  std::string variant;               // text after ':' in the shape column, may be empty
  std::vector<std::string> colours;  // colour words from the colours column
  std::string text;                  // label, spoken words or particle texture; empty for "-"
  std::string note;                  // what it is and where the game puts it; empty for "-"
};

// Reads the table. Columns are separated by one or more tabs; blank lines and lines starting
// with '#' are skipped; the first other line is the header. Returns false and fills *error on
// the first bad line (unknown kind, bad size, a name listed twice, ...).
bool loadManifest(const std::string& path, std::vector<Entry>* out, std::string* error);
// The same from text already in memory; `origin` names it in messages.
bool parseManifest(const std::string& text, const std::string& origin, std::vector<Entry>* out,
                   std::string* error);

// The row with that file name, or nullptr.
const Entry* findEntry(const std::vector<Entry>& entries, const std::string& name);

// Where the project's sources are (for the scan of asset names) and where the build writes the
// pack (empty when the build did not say).
std::string sourceDir();
std::string packDir();
std::string manifestPath();

}  // namespace assetgen
