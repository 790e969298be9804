// The app's writable directory.
//
// Chosen in this order: setWritableDirectory() (the --home flag), $CHAATCART_HOME,
// $XDG_DATA_HOME/chaatcart, ~/.local/share/chaatcart. Created on first use.
#pragma once

#include <sys/stat.h>  // Required for: struct stat

#include <cstddef>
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
// The largest file of each kind the game reads. Far above the largest the pack's generator
// writes (a picture of 124 kB, a sound of 257 kB, a particle file of 3 kB, a store of a few
// hundred bytes, a voice index of 2 kB): only a file that is not what its name says is refused.
constexpr size_t kLargestPictureFile = size_t{16} << 20;
constexpr size_t kLargestSoundFile = size_t{4} << 20;
constexpr size_t kLargestParticleFile = size_t{1} << 20;
constexpr size_t kLargestStoreFile = size_t{1} << 20;
constexpr size_t kLargestVoiceIndex = size_t{1} << 20;  // a language's list of its clips

// Reads a whole file of at most `largest` bytes. Only a plain file is read: it is opened without
// waiting (a named pipe with no writer would block the open for ever) and looked at once open,
// so what is read is what was checked. False, with the reason in *why ("no such file", "a
// folder, not a file", "a named pipe, not a file", a file too large, a read error), when it
// cannot; never throws. `opened`, when given, is what the open file was looked at as (its size,
// time and inode: what a cache of what the file said keeps).
bool readWholeFile(const std::string& path, std::vector<char>& bytes, std::string* why,
                   size_t largest, struct stat* opened = nullptr);

// True for a plain file name: no directory part, not "." or "..", no control characters.
bool isBareFileName(const std::string& name);

}  // namespace eng
