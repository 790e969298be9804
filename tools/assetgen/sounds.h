// Sound recipes: the programs that make one sound row, as argument lists (no shell, so names
// with spaces need no quoting). Voices come from Festival or espeak-ng (voices.h), effects and
// music from sox, and lame encodes the result to MP3. sox runs with -R, so noise is the same on
// every run.
#pragma once

#include <string>
#include <vector>

#include "manifest.h"

namespace assetgen {

using Command = std::vector<std::string>;

// The recipe names a row may use, in a stable order.
std::vector<std::string> soundRecipes();

// What a voice or praise row says: the text column, or else the file name without ".mp3".
std::string spokenText(const Entry& entry);

// The commands that write the row's MP3 to outPath, using files that start with tmpStem for
// intermediate WAVs. False for an unknown recipe.
bool soundCommands(const Entry& entry, const std::string& tmpStem, const std::string& outPath,
                   std::vector<Command>* out, std::string* error);

}  // namespace assetgen
