// Pictures found whole once, kept by their file: a scene's set-up reads each of its pictures
// (its bytes are decoded later), but the check of every chunk's sum (most of a set-up's time
// when it was done there) is done once per file and run, ahead of the scenes where it can be.
// A file rewritten in place with the same length within one tick of the file system's clock
// looks unchanged; the decoder checks the bytes it is given again in any case (decodePicture),
// so such a picture is still never decoded from damaged bytes.
#pragma once

#include <sys/stat.h>  // Required for: struct stat

#include <string>
#include <unordered_map>
#include <vector>

namespace eng::sdl {

class PictureChecks {
 public:
  // Reads the file and checks it as checkPicture does, keeping what it finds of a whole one (a
  // file missing or damaged is left for check() to find again, and to say why). Returns the
  // bytes read.
  size_t checkAhead(const std::string& path);
  // checkPicture of `bytes`, just read from `path` (readWholeFile, which looked at the open
  // file as `opened`): the size kept for it when the file is as it was when it was found whole
  // (same size, time and inode), or else the check itself (a whole file found is kept).
  bool check(const std::string& path, const std::vector<char>& bytes, const struct stat& opened,
             int* width, int* height, std::string* why);
  // How many files are kept as whole.
  size_t size() const { return whole_.size(); }

 private:
  struct Whole {
    off_t size;
    timespec changed;
    ino_t inode;
    int width, height;
  };
  std::unordered_map<std::string, Whole> whole_;
  std::vector<char> bytes_;  // checkAhead's, kept from one file to the next
};

}  // namespace eng::sdl
