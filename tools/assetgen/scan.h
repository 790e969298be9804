// Finds the asset names a source file uses: string literals that end in an asset extension.
//
// Literals holding format characters ("Level%d.png", "{}.mp3") or only an extension (".png")
// are names built at run time and are skipped; the manifest lists every file they can make.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct AssetUse {
  std::string name;  // the file name (a directory part in the literal is dropped)
  std::string file;  // the source file it was found in
  int line = 0;
};

// True for the extensions of the pack: .png, .mp3, .plist.
bool hasAssetExtension(const std::string& name);

// The contents of every string literal in C or C++ source text, with the line it starts on.
// Comments, character literals and raw strings are understood; escapes are decoded.
std::vector<std::pair<std::string, int>> stringLiterals(const std::string& source);

// The asset names used in one source text (see the rule above).
std::vector<AssetUse> assetNamesIn(const std::string& source, const std::string& fileName);

// Every .h/.hpp/.cpp/.cc file under root/<folder> for each folder that exists, scanned.
std::vector<AssetUse> scanSources(const std::string& root, const std::vector<std::string>& folders);

}  // namespace assetgen
