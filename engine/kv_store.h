// A small persistent key-value store (bool, int, float, string), kept in one file.
//
// - Reading a missing key gives the caller's default.
// - flush() is atomic: it writes a temporary file of its own ("<file>.tmp-XXXXXX", made with
//   mkstemp in the same directory), syncs it and renames it over the old one, so a crash
//   mid-flush leaves the previous file whole. Temporary files a killed flush left are removed
//   when the store is next opened.
// - One copy of the game owns the file: the store takes an advisory lock on "<file>.lock". A
//   second copy on the same directory reads the file, warns once and keeps its values in memory.
//   So does a store whose directory cannot be written (read-only, missing), from the start.
// - A flush that fails (a full disk) keeps the values in memory and the last good file whole;
//   the first failure in a row warns, and the next flush tries again.
// - A flush whose file would be the bytes the file already holds (loaded or last written, the
//   same file still in its place) writes nothing: the game flushes the same values at every
//   launch, and each sync of a busy disk can take a long time.
// - A missing file starts empty. A corrupt or truncated file starts empty too, with one warning;
//   the owner keeps the bad file aside as "<file>.corrupt" for a person to look at. So does a
//   file larger than any store could be (kLargestStoreFile), or one that is not a plain file (a
//   named pipe, a link to a device): it is opened without waiting and never read.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace eng {

// The calls a flush makes that put its file on the disk. Tests swap them to see that each is
// made, in order, on the right file, and to make one fail; the program never changes them.
struct StoreDiskCalls {
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};

class KvStore {
 public:
  // The calls every store's flush makes (the system's own unless a test has swapped them).
  static StoreDiskCalls& diskCalls();

  // Loads the file at path (it need not exist) and takes the lock if it can.
  explicit KvStore(std::string path);
  // Lets the lock go.
  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  bool getBool(const std::string& key, bool fallback = false) const;
  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0) const;
  std::string getString(const std::string& key, const std::string& fallback = {}) const;
  void setBool(const std::string& key, bool v) { values_[key] = v; }
  void setInt(const std::string& key, int v) { values_[key] = v; }
  void setFloat(const std::string& key, float v) { values_[key] = v; }
  void setString(const std::string& key, const std::string& v) { values_[key] = v; }
  bool has(const std::string& key) const { return values_.count(key) != 0; }

  // Writes everything to the file. Returns false if it did not (the values stay in memory).
  bool flush();
  int flushCount() const { return flushes_; }
  const std::string& path() const { return path_; }
  // True when this store never writes its file: another copy of the game holds it, or its
  // directory could not be written when the store was opened.
  bool inMemoryOnly() const { return lockFd_ < 0; }

 private:
  using Value = std::variant<bool, int, float, std::string>;
  bool load(std::string* why);
  // Notes which file now holds onDisk_, and whether it is still that file, unchanged.
  void rememberFileOnDisk();
  bool sameFileOnDisk() const;
  bool lock();
  void removeStaleTemporaries() const;
  std::string path_;
  std::map<std::string, Value> values_;
  // The bytes the file holds (loaded or last written) and which file that was; empty when
  // unknown.
  std::string onDisk_;
  unsigned long onDiskInode_ = 0;
  long long onDiskChanged_ = 0;  // the file's change time, in nanoseconds
  int flushes_ = 0;
  int lockFd_ = -1;
  bool failing_ = false;  // the last flush failed (and said so)
};

}  // namespace eng
