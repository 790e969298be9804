// Pictures by file name.
//
// The cache loads a picture the first time it is named and keeps it; its size is known at once
// (hit tests need it before anything is drawn). A backend attaches its own texture object.
// A picture that cannot be used (missing, truncated, not a picture) gives one warning and a
// placeholder the size it should have had (setExpectedSizes(); kPlaceholderSize when unknown),
// so that every prop can still be seen, touched and dropped on. A picture whose size differs from
// the one the table gives is used as it is, with one warning.
// Lifetime: sprites hold their picture; removeUnused() drops pictures nobody holds any more.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ref.h"

namespace eng {

class Texture : public Ref {
 public:
  Texture(std::string name, int width, int height)
      : name_(std::move(name)), width_(width), height_(height) {}
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Backend data (an SDL texture and its pixels); owned by the backend's subclass.
  void* handle = nullptr;

 private:
  std::string name_;
  int width_, height_;
};

using PictureSizes = std::unordered_map<std::string, std::pair<int, int>>;

class TextureCache {
 public:
  static constexpr int kPlaceholderSize = 100;

  virtual ~TextureCache() = default;
  // The picture of that name; a placeholder (and one warning per name) when it cannot be
  // loaded. Null only when the backend cannot make even a placeholder.
  RefPtr<Texture> get(const std::string& name);
  // Drops pictures that only the cache holds (each one still held is told: see kept()). Returns
  // how many went.
  size_t removeUnused();
  size_t size() const { return cache_.size(); }
  // Calls `f` with every picture the cache holds.
  template <class F>
  void forEach(F&& f) const {
    for (const auto& [name, t] : cache_) f(*t);
  }
  // The size each picture should have (the asset pack's table), for placeholders and for the
  // warning about a picture of another size.
  void setExpectedSizes(PictureSizes sizes) { expected_ = std::move(sizes); }
  // True when the picture of that name is a placeholder.
  bool isPlaceholder(const std::string& name) const { return missing_.count(name) != 0; }
  // True when naming the picture early costs a frame little and changes nothing the game does
  // (reading its file): a screen reads ahead only such pictures. The page says false: there
  // naming a picture decodes it at once, or makes the game wait for one still on its way.
  virtual bool cheapAhead(const std::string& /*name*/) const { return true; }
  // Reads and checks ahead, where the backend can, the pictures of that table, in name order,
  // about `bytes` of their files a call (at least one picture), from where the last call
  // stopped: a screen's set-up then loads them without checking each one again (the main screen
  // does it, a little a frame). What get() gives is the same either way. False once every
  // picture has been.
  bool checkAhead(size_t bytes);

 protected:
  // Null with the reason in `why` when the picture cannot be used.
  virtual RefPtr<Texture> load(const std::string& name, std::string& why) = 0;
  // A picture of that size that shows something is missing. This one draws nothing; backends
  // draw a visible one.
  virtual RefPtr<Texture> makePlaceholder(const std::string& name, int width, int height);
  // checkAhead() of one picture; returns the bytes of its file read (nothing by default).
  virtual size_t checkFileAhead(const std::string& /*name*/) { return 0; }
  // removeUnused() kept this picture: someone still holds it (the backend may get its pixels
  // ready again, if it let them go while a scene change hid it).
  virtual void kept(Texture& /*picture*/) {}

 private:
  std::unordered_map<std::string, RefPtr<Texture>> cache_;
  std::unordered_map<std::string, bool> missing_;
  std::unordered_set<std::string> wrongSize_;  // said once each
  PictureSizes expected_;
  std::vector<std::string> ahead_;  // the table's names in order, once checkAhead has begun
  size_t aheadNext_ = 0;
  bool aheadListed_ = false;
};

// For tests of the engine alone: every picture exists with a size from a table (default 100×100),
// except the names in `broken`.
class FixedSizeTextures : public TextureCache {
 public:
  PictureSizes sizes;
  std::unordered_map<std::string, bool> broken;

 protected:
  RefPtr<Texture> load(const std::string& name, std::string& why) override;
};

}  // namespace eng
