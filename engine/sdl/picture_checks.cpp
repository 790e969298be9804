#include "engine/sdl/picture_checks.h"

#include "engine/paths.h"
#include "engine/sdl/picture_decoder.h"

namespace eng::sdl {

void PictureChecks::keep(const std::string& path, const struct stat& st, int width, int height) {
  whole_.insert_or_assign(path, Whole{st.st_size, st.st_mtim, st.st_ino, width, height});
}

void PictureChecks::checkAhead(const std::vector<std::string>& paths) {
  std::vector<char> bytes;
  std::string why;
  for (const std::string& path : paths) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) continue;
    if (!readWholeFile(path, bytes, &why, kLargestPictureFile)) continue;
    int w = 0, h = 0;
    if (!checkPicture(bytes.data(), bytes.size(), &w, &h, &why)) continue;
    // Kept only if the file did not change while it was read.
    struct stat after {};
    if (::stat(path.c_str(), &after) != 0 || after.st_size != before.st_size ||
        after.st_ino != before.st_ino || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
        after.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
        static_cast<off_t>(bytes.size()) != after.st_size)
      continue;
    keep(path, after, w, h);
  }
}

bool PictureChecks::check(const std::string& path, const std::vector<char>& bytes, int* width,
                          int* height, std::string* why) {
  struct stat st {};
  const bool known = ::stat(path.c_str(), &st) == 0;
  if (known && static_cast<off_t>(bytes.size()) == st.st_size) {
    if (auto it = whole_.find(path); it != whole_.end()) {
      const Whole& k = it->second;
      if (k.size == st.st_size && k.inode == st.st_ino && k.changed.tv_sec == st.st_mtim.tv_sec &&
          k.changed.tv_nsec == st.st_mtim.tv_nsec) {
        *width = k.width;
        *height = k.height;
        return true;
      }
    }
  }
  if (!checkPicture(bytes.data(), bytes.size(), width, height, why)) return false;
  if (known && static_cast<off_t>(bytes.size()) == st.st_size) keep(path, st, *width, *height);
  return true;
}

}  // namespace eng::sdl
