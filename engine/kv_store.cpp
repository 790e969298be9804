#include "engine/kv_store.h"

#include <fcntl.h>     // Required for: open
#include <sys/file.h>  // Required for: flock
#include <sys/stat.h>  // Required for: fchmod, stat
#include <unistd.h>    // Required for: write, fsync, close

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>   // Required for: std::rename, snprintf
#include <cstdlib>  // Required for: std::strtol
#include <cstring>  // Required for: strerror
#include <filesystem>
#include <sstream>

#include "engine/log.h"
#include "engine/paths.h"

namespace eng {

namespace {

constexpr const char* kHeader = "chaatcart-store 1";

uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Keys and strings are written percent-escaped so that any byte survives a line-based file.
std::string escape(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c <= ' ' || c == '%' || c >= 0x7f) {
      char buf[4];
      snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out.empty() ? "%" : out;  // a lone % stands for the empty string
}

bool unescape(const std::string& s, std::string& out) {
  out.clear();
  if (s == "%") return true;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    const std::string hex = s.substr(i + 1, 2);
    char* end = nullptr;
    const long v = std::strtol(hex.c_str(), &end, 16);
    if (end != hex.c_str() + 2) return false;
    out += static_cast<char>(v);
    i += 2;
  }
  return true;
}

// An int as flush writes it: the whole text, in range.
bool parseWhole(const std::string& s, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(s.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0' || n < INT_MIN || n > INT_MAX) return false;
  *out = n;
  return true;
}

// A float as flush writes it ("%.9g": the tiniest floats, infinities and not-a-number too). A
// number too small for a normal float is no error; one too large for any float is.
bool parseFloat(const std::string& s, float* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const float f = std::strtof(s.c_str(), &end);
  if (*end != '\0' || (errno == ERANGE && std::isinf(f))) return false;
  *out = f;
  return true;
}

}  // namespace

StoreDiskCalls& KvStore::diskCalls() {
  static StoreDiskCalls calls{::fsync, std::rename};
  return calls;
}

KvStore::KvStore(std::string path) : path_(std::move(path)) {
  const bool owner = lock();
  if (owner) removeStaleTemporaries();
  std::string why;
  if (load(&why)) {
    if (!onDisk_.empty()) rememberFileOnDisk();
  } else {
    values_.clear();
    // A file larger than any store could be is damaged too; one that is not a file at all (a
    // named pipe, a device) cannot be used. Either is set aside, and the next flush writes a
    // plain file in its place.
    const std::string what = why.empty() ? "was damaged" : "cannot be used (" + why + ")";
    if (owner) {
      const std::string aside = path_ + ".corrupt";
      std::rename(path_.c_str(), aside.c_str());
      logWarning("the store %s %s; starting empty (the old file is kept as %s)", path_.c_str(),
                 what.c_str(), aside.c_str());
    } else {
      logWarning("the store %s %s; starting empty", path_.c_str(), what.c_str());
    }
  }
}

KvStore::~KvStore() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing lets the lock go
}

// Takes the advisory lock that makes this copy of the game the file's one writer.
bool KvStore::lock() {
  const std::string lockPath = path_ + ".lock";
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    logWarning(
        "cannot write in the store's directory (%s: %s); this run keeps its values in "
        "memory",
        lockPath.c_str(), strerror(errno));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) {
      logWarning(
          "another copy of the game is using the store %s; this one keeps its values in "
          "memory",
          path_.c_str());
    } else {
      logWarning("cannot lock the store %s (%s); this run keeps its values in memory",
                 path_.c_str(), strerror(why));
    }
    return false;
  }
  lockFd_ = fd;
  return true;
}

// Temporary files of flushes that never finished (the game was killed) are of no use.
void KvStore::removeStaleTemporaries() const {
  namespace fs = std::filesystem;
  const fs::path file(path_);
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

// Returns false only for a file that exists and cannot be trusted: with *why empty for one whose
// contents are damaged, else why it cannot be used at all.
bool KvStore::load(std::string* why) {
  std::vector<char> bytes;
  if (!readWholeFile(path_, bytes, why, kLargestStoreFile)) {
    if (*why != "no such file") return false;
    why->clear();
    return true;  // no file yet: empty
  }
  const std::string all(bytes.begin(), bytes.end());
  // The last line is "end <count> <checksum of everything before it>".
  const size_t endAt = all.rfind("\nend ");
  if (endAt == std::string::npos || all.empty() || all.back() != '\n') return false;
  const std::string body = all.substr(0, endAt + 1);
  unsigned count = 0, sum = 0;
  if (std::sscanf(all.c_str() + endAt + 1, "end %u %x", &count, &sum) != 2) return false;
  if (sum != fnv1a(body)) return false;
  std::istringstream lines(body);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) return false;
  unsigned seen = 0;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string type, key, value;
    if (!(f >> type >> key >> value)) return false;
    std::string k, v;
    if (!unescape(key, k) || !unescape(value, v)) return false;
    if (type == "b") {
      values_[k] = v == "1";
    } else if (type == "i") {
      long n = 0;
      if (!parseWhole(v, &n)) return false;
      values_[k] = static_cast<int>(n);
    } else if (type == "f") {
      float f = 0;
      if (!parseFloat(v, &f)) return false;
      values_[k] = f;
    } else if (type == "s") {
      values_[k] = v;
    } else {
      return false;
    }
    ++seen;
  }
  if (seen != count) return false;
  onDisk_ = all;
  return true;
}

bool KvStore::getBool(const std::string& key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  return fallback;
}

int KvStore::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return fallback;
}

float KvStore::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return fallback;
}

std::string KvStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

namespace {
long long changeTime(const struct stat& st) {
  return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}
}  // namespace

void KvStore::rememberFileOnDisk() {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) {
    onDisk_.clear();
    return;
  }
  onDiskInode_ = static_cast<unsigned long>(st.st_ino);
  onDiskChanged_ = changeTime(st);
}

bool KvStore::sameFileOnDisk() const {
  struct stat st;
  return ::stat(path_.c_str(), &st) == 0 && static_cast<unsigned long>(st.st_ino) == onDiskInode_ &&
         changeTime(st) == onDiskChanged_ && static_cast<size_t>(st.st_size) == onDisk_.size();
}

bool KvStore::flush() {
  std::string body = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values_) {
    char num[32];
    std::string type, text;
    if (auto* b = std::get_if<bool>(&value)) {
      type = "b", text = *b ? "1" : "0";
    } else if (auto* i = std::get_if<int>(&value)) {
      type = "i", text = std::to_string(*i);
    } else if (auto* f = std::get_if<float>(&value)) {
      snprintf(num, sizeof num, "%.9g", static_cast<double>(*f));
      type = "f", text = num;
    } else {
      type = "s", text = std::get<std::string>(value);
    }
    body += type + " " + escape(key) + " " + escape(text) + "\n";
  }
  char tail[64];
  snprintf(tail, sizeof tail, "end %zu %08x\n", values_.size(), fnv1a(body));
  const std::string all = body + tail;

  if (inMemoryOnly()) return false;  // said so when the store was opened
  if (!failing_ && !onDisk_.empty() && all == onDisk_ && sameFileOnDisk()) {
    ++flushes_;
    return true;
  }

  // A warning for the first failure in a row; the values stay in memory.
  auto fail = [this](const char* what, const std::string& file, int why) {
    if (!failing_)
      logWarning(
          "cannot %s the store %s (%s); keeping its values in memory, the last good file "
          "stays as it was",
          what, file.c_str(), strerror(why));
    failing_ = true;
    return false;
  };
  std::string tmp = path_ + ".tmp-XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail("write", tmp, errno);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fchmod(fd, 0644);
  size_t done = 0;
  int why = 0;
  while (done < all.size()) {
    const ssize_t n = ::write(fd, all.data() + done, all.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // On the disk before it takes the old file's name: after a power cut the name holds the old
  // file or the new one, whole.
  if (done == all.size() && diskCalls().fsync(fd) != 0) why = errno;
  if (::close(fd) != 0 && why == 0) why = errno;
  if (done != all.size() || why != 0) {
    ::unlink(tmp.c_str());
    return fail("write", tmp, why);
  }
  if (diskCalls().rename(tmp.c_str(), path_.c_str()) != 0) {
    why = errno;
    ::unlink(tmp.c_str());
    return fail("replace", path_, why);
  }
  // Make the rename itself durable.
  const std::string dir =
      path_.find('/') == std::string::npos ? "." : path_.substr(0, path_.rfind('/') + 1);
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    diskCalls().fsync(dfd);
    ::close(dfd);
  }
  onDisk_ = all;
  rememberFileOnDisk();
  if (failing_) logf(LogLevel::kInfo, "the store %s is written again", path_.c_str());
  failing_ = false;
  ++flushes_;
  return true;
}

}  // namespace eng
