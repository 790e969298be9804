#include "engine/paths.h"

#include <fcntl.h>     // Required for: open
#include <sys/stat.h>  // Required for: fstat
#include <unistd.h>    // Required for: read, close

#include <cerrno>
#include <cstdint>
#include <cstdlib>     // Required for: std::getenv
#include <cstring>     // Required for: strerror
#include <filesystem>  // Required for: create_directories

#include "engine/log.h"

namespace eng {

namespace {
std::string gOverride;
}

void setWritableDirectory(const std::string& dir) { gOverride = dir; }

// The first non-empty choice wins: the override, three environment variables in turn, then a
// folder under the working directory. The path comes back with a closing slash even if creating it
// failed.
std::string writableDirectory() {
  std::string dir = gOverride;
  if (dir.empty())
    if (const char* e = std::getenv("CHAATCART_HOME"); e && *e) dir = e;
  if (dir.empty())
    if (const char* e = std::getenv("XDG_DATA_HOME"); e && *e) dir = std::string(e) + "/chaatcart";
  if (dir.empty())
    if (const char* e = std::getenv("HOME"); e && *e)
      dir = std::string(e) + "/.local/share/chaatcart";
  if (dir.empty()) dir = "./chaatcart-data";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Said once: the store, the camera and the gallery all ask again.
  static std::string warnedFor;
  // Remembers only the last folder warned about, so a different failing folder is reported again.
  if (ec && warnedFor != dir) {
    warnedFor = dir;
    logWarning("cannot create the writable directory %s: %s", dir.c_str(), ec.message().c_str());
  }
  if (dir.back() != '/') dir += '/';
  return dir;
}

namespace {

// "1 MB", "80 MB", "512 kB", "300 bytes".
std::string sizeText(size_t bytes) {
  if (bytes >= (size_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= 1024) return std::to_string(bytes >> 10) + " kB";
  return std::to_string(bytes) + " bytes";
}

const char* notAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a named pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  return "not a plain file";
}

}  // namespace

bool readWholeFile(const std::string& path, std::vector<char>& bytes, std::string* why,
                   size_t largest, struct stat* opened) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *why = errno == ENOENT || errno == ENOTDIR ? "no such file" : strerror(errno);
    return false;
  }
  auto fail = [&](std::string reason) {
    *why = std::move(reason);
    ::close(fd);
    bytes.clear();
    return false;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(notAFile(st.st_mode));
  auto tooLarge = [&](size_t size) {
    return fail("a file of " + sizeText(size) + ", larger than the " + sizeText(largest) +
                " such a file may be");
  };
  if (static_cast<uint64_t>(st.st_size) > largest) return tooLarge(static_cast<size_t>(st.st_size));
  // Straight into the bytes, as many as the file said it held; then whatever more it gives (it
  // grew while being read).
  size_t got = 0;
  bytes.resize(static_cast<size_t>(st.st_size));
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(strerror(errno));
    if (n == 0) break;  // it shrank
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  char more[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, more, sizeof more);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(strerror(errno));
    if (n == 0) break;
    bytes.insert(bytes.end(), more, more + n);
    if (bytes.size() > largest) return tooLarge(bytes.size());
  }
  ::close(fd);
  if (opened) *opened = st;
  return true;
}

bool isBareFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // As plain char, bytes of UTF-8 letters could be negative and fail the < 0x20 test.
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

namespace {
std::string& assetDir() {
  static std::string dir;
  return dir;
}
}  // namespace

void setAssetDirectory(const std::string& dir) {
  assetDir() = dir;
  if (!dir.empty() && dir.back() != '/') assetDir() += '/';
}

std::string assetDirectory() { return assetDir(); }

// With no folder set, the name is returned unchanged.
std::string assetPath(const std::string& name) { return assetDir() + name; }

std::string programDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return {};
  std::string dir = exe.parent_path().string();
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string firstDirectory(const std::string& base, const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    if (c.empty()) continue;
    // An absolute candidate replaces base altogether.
    const std::filesystem::path p = (std::filesystem::path(base) / c).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_directory(p, ec)) continue;
    std::string dir = p.string();
    if (dir.back() != '/') dir += '/';
    return dir;
  }
  return {};
}

}  // namespace eng
