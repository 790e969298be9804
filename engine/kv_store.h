// A small persistent key-value store (bool, int, float, string), kept in one file.
//
// - Reading a missing key gives the caller's default.
// - flush() is atomic: it writes a temporary file, syncs it and renames it over the old one, so a
//   crash mid-flush leaves the previous file whole.
// - A missing file starts empty. A corrupt or truncated file starts empty too, with one warning;
//   the bad file is kept aside as "<file>.corrupt" for a person to look at.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace eng {

class KvStore {
 public:
  // Loads the file at path (it need not exist).
  explicit KvStore(std::string path);

  bool getBool(const std::string& key, bool fallback = false) const;
  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0) const;
  std::string getString(const std::string& key, const std::string& fallback = {}) const;
  void setBool(const std::string& key, bool v) { values_[key] = v; }
  void setInt(const std::string& key, int v) { values_[key] = v; }
  void setFloat(const std::string& key, float v) { values_[key] = v; }
  void setString(const std::string& key, const std::string& v) { values_[key] = v; }
  bool has(const std::string& key) const { return values_.count(key) != 0; }

  // Writes everything to the file. Returns false (with a warning) if it could not.
  bool flush();
  int flushCount() const { return flushes_; }
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<bool, int, float, std::string>;
  bool load();
  std::string path_;
  std::map<std::string, Value> values_;
  int flushes_ = 0;
};

}  // namespace eng
