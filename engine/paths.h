// The app's writable directory.
//
// Chosen in this order: setWritableDirectory() (the --home flag), $CHAATCART_HOME,
// $XDG_DATA_HOME/chaatcart, ~/.local/share/chaatcart. Created on first use.
#pragma once

#include <string>
#include <vector>

namespace eng {

void setWritableDirectory(const std::string& dir);
// With a trailing slash.
std::string writableDirectory();
// Where pictures, particle files and sounds are found by file name (the --assets flag; the
// generated placeholder pack by default). With a trailing slash, or empty for the current folder.
void setAssetDirectory(const std::string& dir);
std::string assetDirectory();
// The full path of an asset by file name.
std::string assetPath(const std::string& name);

// The folder of the running program (read from /proc/self/exe, links resolved), with a trailing
// slash; empty where the system does not say. An installed program finds its data from here, so
// no build or install path has to be compiled in.
std::string programDirectory();
// The first of `candidates` that is a directory, each taken relative to `base` (an absolute one
// as it is), normalised and with a trailing slash; empty when none is.
std::string firstDirectory(const std::string& base, const std::vector<std::string>& candidates);
// Reads a whole file into bytes. False, with the reason in *why ("no such file", "a folder, not
// a file", a read error), when it cannot; never throws.
bool readWholeFile(const std::string& path, std::vector<char>& bytes, std::string* why);

// True for a plain file name: no directory part, not "." or "..", no control characters.
bool isBareFileName(const std::string& name);

}  // namespace eng
