// Intrusive reference counting: the engine's ownership model.
//
// - A Ref starts with a count of 0; the first RefPtr that takes it owns it.
// - Parents own their children, the engine owns running actions, listeners and the scene.
//   Game code keeps plain pointers to props it added: they stay valid while the prop is in the
//   tree.
// - RefVector is the engine's vector of owned objects (lists of similar props).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref() = default;

  void retain() { ++refs_; }
  // Drops one reference; deletes the object when none is left.
  void release() {
    if (--refs_ == 0) delete this;
  }
  int referenceCount() const { return refs_; }

 private:
  int refs_ = 0;
};

// An owning pointer to a Ref.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->release();
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const RefPtr& o) const { return p_ == o.p_; }

 private:
  T* p_ = nullptr;
};

// Creates a T owned by the returned pointer.
template <class T, class... Args>
RefPtr<T> make(Args&&... args) {
  return RefPtr<T>(new T(std::forward<Args>(args)...));
}

// A vector that owns its elements (the engine's reference-counted vector).
template <class T>
class RefVector {
 public:
  void pushBack(T* p) { items_.emplace_back(p); }
  T* at(size_t i) const { return items_.at(i).get(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<RefPtr<T>> items_;
};

}  // namespace eng
