#include "engine/sdl/pixel_memory.h"

#include <SDL.h>
#include <sys/mman.h>  // Required for: mmap, mremap, munmap, madvise
#include <unistd.h>    // Required for: sysconf

#include <algorithm>
#include <cstdlib>  // Required for: std::malloc, std::calloc, std::realloc, std::free
#include <cstring>  // Required for: std::memcpy, std::memset
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>  // Required for: malloc_usable_size
#endif

namespace eng::sdl {

namespace {

size_t pageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

bool pageAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & (pageSize() - 1)) == 0; }

// Whole pages for `bytes`; 0 when that would overflow.
size_t wholePages(size_t bytes) {
  const size_t page = pageSize();
  if (bytes > std::numeric_limits<size_t>::max() - page) return 0;
  return (bytes + page - 1) / page * page;
}

}  // namespace

PixelMemory::PixelMemory(Limits limits) : limits_(limits) {
  live_.reserve(256);
  freed_.reserve(64);
}

PixelMemory::~PixelMemory() { unmap(freed_); }

void* PixelMemory::allocate(size_t bytes) {
  if (bytes < limits_.ownMappingFrom) return std::malloc(bytes);
  return map(bytes, nullptr);
}

void* PixelMemory::map(size_t bytes, bool* fresh) {
  const size_t need = wholePages(bytes);
  if (need == 0) return nullptr;
  if (fresh) *fresh = false;
  std::vector<Range> pieces;  // freed ranges smaller than the block, to make it of
  {
    std::lock_guard<std::mutex> hold(lock_);
    size_t best = freed_.size();
    for (size_t i = 0; i < freed_.size(); ++i) {
      const size_t b = freed_[i].bytes;
      if (b >= need && (best == freed_.size() || b < freed_[best].bytes)) best = i;
    }
    if (best < freed_.size()) {
      // The block takes the range's first pages; the rest stays freed, for the next.
      Range& r = freed_[best];
      char* at = r.at;
      if (r.bytes > need) {
        r.at += need;
        r.bytes -= need;
      } else {
        freed_.erase(freed_.begin() + static_cast<std::ptrdiff_t>(best));
      }
      freedBytes_ -= need;
      live_.push_back({at, need});
      liveBytes_ += need;
      ++reused_;
      return at;
    }
#ifdef __linux__
    // None large enough: the largest first, all of them if need be (the last one cut).
    size_t have = 0;
    while (have < need && !freed_.empty()) {
      auto largest =
          std::max_element(freed_.begin(), freed_.end(),
                           [](const Range& x, const Range& y) { return x.bytes < y.bytes; });
      Range piece = *largest;
      if (have + piece.bytes > need) {
        piece.bytes = need - have;
        largest->at += piece.bytes;
        largest->bytes -= piece.bytes;
      } else {
        freed_.erase(largest);
      }
      freedBytes_ -= piece.bytes;
      have += piece.bytes;
      pieces.push_back(piece);
    }
#endif
  }
  // Faulted in at once only on the frame's thread: a whole block's faults in one call hold the
  // process's mapping lock throughout, and a frame that maps or unmaps would wait for a thread of
  // lower priority to finish them. Another thread faults its pages in as it writes them.
  const bool frameThread = std::this_thread::get_id() == frameThread_.load();
  void* m = newMapping(need, frameThread && pieces.empty());
  if (!m) {
    unmap(pieces);
    return nullptr;
  }
#ifdef __linux__
  if (!pieces.empty()) {
    // The freed pages move into the new block (their page tables do: nothing is copied nor
    // faulted); only what they do not cover is new, faulted in at once.
    char* to = static_cast<char*>(m);
    for (const Range& piece : pieces) {
      if (mremap(piece.at, piece.bytes, piece.bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) ==
          MAP_FAILED)
        munmap(piece.at, piece.bytes);
      to += piece.bytes;
    }
    const size_t moved = static_cast<size_t>(to - static_cast<char*>(m));
    if (moved < need && frameThread) populate(to, need - moved);
  }
#endif
  std::lock_guard<std::mutex> hold(lock_);
  live_.push_back({static_cast<char*>(m), need});
  liveBytes_ += need;
  if (!pieces.empty()) {
    ++reused_;
  } else {
    ++mapped_;
    if (fresh) *fresh = true;
  }
  return m;
}

void* PixelMemory::allocateZeroed(size_t count, size_t size) {
  if (size != 0 && count > std::numeric_limits<size_t>::max() / size) return nullptr;
  const size_t bytes = count * size;
  if (bytes < limits_.ownMappingFrom) return std::calloc(count, size);
  bool fresh = false;
  void* p = map(bytes, &fresh);
  // A new mapping comes zeroed; freed pages hold what their last block left there.
  if (p && !fresh) std::memset(p, 0, bytes);
  return p;
}

void* PixelMemory::reallocate(void* block, size_t bytes) {
  if (!block) return allocate(bytes);
  const size_t have = liveBytesOf(block);
  if (have == 0) {  // the C heap's
    if (bytes < limits_.ownMappingFrom) return std::realloc(block, bytes);
#ifdef __GLIBC__
    const size_t old = malloc_usable_size(block);
    void* moved = allocate(bytes);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min(old, bytes));
    std::free(block);
    return moved;
#else
    return std::realloc(block, bytes);
#endif
  }
  if (bytes == 0) {
    release(block);
    return nullptr;
  }
  if (bytes <= have && bytes >= limits_.ownMappingFrom) {
    // Smaller, still a mapping: its end is freed.
    const size_t need = wholePages(bytes);
    if (need < have) {
      std::lock_guard<std::mutex> hold(lock_);
      for (Range& r : live_) {
        if (r.at != block) continue;
        r.bytes = need;
        liveBytes_ -= have - need;
        freed_.push_back({static_cast<char*>(block) + need, have - need, handBacks_});
        freedBytes_ += have - need;
        break;
      }
    }
    return block;
  }
  void* moved = allocate(bytes);
  if (!moved) return nullptr;
  std::memcpy(moved, block, std::min(have, bytes));
  release(block);
  return moved;
}

void PixelMemory::release(void* block) {
  if (!block) return;
  if (!pageAligned(block)) {  // the C heap's own (never page-aligned but by chance)
    std::free(block);
    return;
  }
  std::vector<Range> toUnmap;
  bool ours = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (auto it = live_.begin(); it != live_.end(); ++it) {
      if (it->at != block) continue;
      Range r = *it;
      r.freedAt = handBacks_;
      *it = live_.back();
      live_.pop_back();
      liveBytes_ -= r.bytes;
      freed_.push_back(r);
      freedBytes_ += r.bytes;
      ours = true;
      break;
    }
    // Nobody hands back (or not often enough): the freeing call does, the oldest first.
    while (freedBytes_ > limits_.keptBytes + limits_.waitingBytes) {
      toUnmap.push_back(freed_.front());
      freedBytes_ -= freed_.front().bytes;
      handedBack_ += freed_.front().bytes;
      freed_.erase(freed_.begin());
    }
  }
  if (!ours) std::free(block);
  unmap(toUnmap);
}

bool PixelMemory::owns(const void* block) const { return liveBytesOf(block) != 0; }

std::vector<char> PixelMemory::keeping() const {
  // The most recently freed first, while they fit in the keeping and are young enough.
  std::vector<char> keep(freed_.size(), 0);
  size_t blocks = 0, bytes = 0;
  for (size_t i = freed_.size(); i-- > 0;) {
    const Range& r = freed_[i];
    if (blocks < limits_.keptBlocks && bytes + r.bytes <= limits_.keptBytes &&
        handBacks_ - r.freedAt <= limits_.keptFor) {
      keep[i] = 1;
      ++blocks;
      bytes += r.bytes;
    }
  }
  return keep;
}

size_t PixelMemory::handBack() {
  frameThread_.store(std::this_thread::get_id());
  std::vector<Range> ranges;
  size_t bytes = 0;
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++handBacks_;
    const std::vector<char> keep = keeping();
    // The oldest first, up to a frame's share (at least one range); the rest at the next frames.
    size_t left = 0;
    for (size_t i = 0; i < freed_.size(); ++i) {
      if (keep[i] || (bytes > 0 && bytes + freed_[i].bytes > limits_.handBackPerCall)) {
        freed_[left++] = freed_[i];
      } else {
        ranges.push_back(freed_[i]);
        bytes += freed_[i].bytes;
      }
    }
    freed_.resize(left);
    freedBytes_ -= bytes;
    handedBack_ += bytes;
  }
  unmap(ranges);
  return bytes;
}

void* PixelMemory::newMapping(size_t bytes, bool faultIn) {
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
  if (faultIn) flags |= MAP_POPULATE;  // at once: a block's pages are all written soon after
#endif
  void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
  return m == MAP_FAILED ? nullptr : m;
}

void PixelMemory::populate(char* at, size_t bytes) {
#if defined(__linux__)
  constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE (Linux 5.14); older ones refuse it
  madvise(at, bytes, kPopulateWrite);
#else
  (void)at;
  (void)bytes;
#endif
}

PixelMemory::Counts PixelMemory::counts() const {
  std::lock_guard<std::mutex> hold(lock_);
  Counts c;
  c.liveBlocks = live_.size();
  c.liveBytes = liveBytes_;
  const std::vector<char> keep = keeping();
  for (size_t i = 0; i < freed_.size(); ++i) {
    if (keep[i]) {
      ++c.keptBlocks;
      c.keptBytes += freed_[i].bytes;
    } else {
      c.waitingBytes += freed_[i].bytes;
    }
  }
  c.mapped = mapped_;
  c.reused = reused_;
  c.handedBack = handedBack_;
  return c;
}

size_t PixelMemory::idleBytes() const {
  std::lock_guard<std::mutex> hold(lock_);
  return freedBytes_;
}

void PixelMemory::unmap(const std::vector<Range>& ranges) {
  for (const Range& r : ranges) munmap(r.at, r.bytes);
}

size_t PixelMemory::liveBytesOf(const void* block) const {
  if (!block || !pageAligned(block)) return 0;
  std::lock_guard<std::mutex> hold(lock_);
  for (const Range& r : live_)
    if (r.at == block) return r.bytes;
  return 0;
}

PixelMemory& PixelMemory::process() {
  // Never destroyed: SDL frees what it holds as the process ends, after static destructors.
  static PixelMemory* memory = new PixelMemory();
  return *memory;
}

namespace {

void* SDLCALL sdlMalloc(size_t bytes) { return PixelMemory::process().allocate(bytes); }
void* SDLCALL sdlCalloc(size_t count, size_t size) {
  return PixelMemory::process().allocateZeroed(count, size);
}
void* SDLCALL sdlRealloc(void* block, size_t bytes) {
  return PixelMemory::process().reallocate(block, bytes);
}
void SDLCALL sdlFree(void* block) { PixelMemory::process().release(block); }

}  // namespace

bool PixelMemory::routeSdlAllocations() {
  SDL_malloc_func m = nullptr;
  SDL_calloc_func c = nullptr;
  SDL_realloc_func r = nullptr;
  SDL_free_func f = nullptr;
  SDL_GetMemoryFunctions(&m, &c, &r, &f);
  if (m == sdlMalloc) return true;
  return SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree) == 0;
}

}  // namespace eng::sdl
