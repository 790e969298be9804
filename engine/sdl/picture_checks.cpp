#include "engine/sdl/picture_checks.h"

#include "engine/paths.h"
#include "engine/sdl/picture_decoder.h"

namespace eng::sdl {

size_t PictureChecks::checkAhead(const std::string& path) {
  std::string why;
  struct stat opened {};
  int w = 0, h = 0;
  if (!readWholeFile(path, bytes_, &why, kLargestPictureFile, &opened)) return 0;
  check(path, bytes_, opened, &w, &h, &why);
  return bytes_.size();
}

bool PictureChecks::check(const std::string& path, const std::vector<char>& bytes,
                          const struct stat& opened, int* width, int* height, std::string* why) {
  // Bytes of another length than the file said it held: it changed while it was read.
  const bool asOpened = static_cast<off_t>(bytes.size()) == opened.st_size;
  if (auto it = whole_.find(path); asOpened && it != whole_.end()) {
    const Whole& k = it->second;
    if (k.size == opened.st_size && k.inode == opened.st_ino &&
        k.changed.tv_sec == opened.st_mtim.tv_sec && k.changed.tv_nsec == opened.st_mtim.tv_nsec) {
      *width = k.width;
      *height = k.height;
      return true;
    }
  }
  if (!checkPicture(bytes.data(), bytes.size(), width, height, why)) return false;
  if (asOpened) {
    whole_.insert_or_assign(path,
                            Whole{opened.st_size, opened.st_mtim, opened.st_ino, *width, *height});
  }
  return true;
}

}  // namespace eng::sdl
