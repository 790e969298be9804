// Memory for the large blocks: a picture's pixels, a texture's, a scaled copy's, a decoded clip's.
//
// A block of `Limits::ownMappingFrom` bytes or more is a mapping of its own, so that freeing it
// can hand its pages back to the system; smaller ones come from the C heap as usual. A freed
// mapping stays resident for the next blocks, which take its pages before any new one is
// faulted in: the one of the same size or the smallest larger one (its unused end stays for the
// next), else the smaller ones, the largest first, moved together into the block (mremap moves
// their page tables: nothing is copied) with only what they do not cover new. So freed pages never
// sit idle while new ones are faulted in beside them. On the thread that calls handBack() (the
// frame's), new pages are faulted in as they are mapped, all at once: about half the cost of a
// fault a page. After a frame is shown the program calls handBack(): the most recently freed, up to
// `keptBytes` and `keptBlocks` and for `keptFor` calls, are kept for the next scene's blocks (a
// scene's pictures are freed as the next scene's arrive, often at the same sizes); the rest is
// unmapped then, up to `handBackPerCall` bytes a frame (about 0.3 ms), the oldest first, off the
// frame's critical moment. Past `keptBytes + waitingBytes` freed, the freeing call unmaps the
// oldest itself.
//
//   PixelMemory memory;             // or PixelMemory::process(), the one SDL allocates through
//   void* p = memory.allocate(n);   // n >= ownMappingFrom: its own mapping, page-aligned
//   memory.release(p);              // resident still, for the next blocks
//   memory.handBack();              // unmaps what the keeping does not hold
//
// release() and reallocate() take blocks of the C heap too (they go back to it), so SDL may
// route its allocations here at any moment, even after it has allocated from the C heap.
// Thread-safe: the lock is held for a few list operations, never across a system call.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::sdl {

class PixelMemory {
 public:
  struct Limits {
    size_t ownMappingFrom = 128 << 10;  // bytes: smaller blocks come from the C heap
    size_t keptBytes = 16 << 20;        // freed mappings kept past handBack(), at most these bytes
    size_t keptBlocks = 12;             // and at most this many
    uint64_t keptFor = 120;             // and for at most this many handBack() calls (frames)
    size_t waitingBytes = 32 << 20;     // more freed than kept: unmapped by the freeing call
    size_t handBackPerCall = 4 << 20;   // unmapped by one handBack() (at least one mapping)
  };
  struct Counts {
    size_t liveBlocks = 0, liveBytes = 0;  // mappings in use (bytes as mapped, whole pages)
    size_t keptBlocks = 0, keptBytes = 0;  // freed, that handBack() would keep now
    size_t waitingBytes = 0;               // freed, that handBack() would unmap now
    uint64_t mapped = 0;                   // mappings made so far
    uint64_t reused = 0;                   // blocks given freed pages (whole or in part)
    uint64_t handedBack = 0;               // bytes unmapped so far
  };

  PixelMemory() : PixelMemory(Limits{}) {}
  explicit PixelMemory(Limits limits);
  // Unmaps what was freed. Blocks still in use stay mapped (the process ends).
  ~PixelMemory();
  PixelMemory(const PixelMemory&) = delete;
  PixelMemory& operator=(const PixelMemory&) = delete;

  void* allocate(size_t bytes);
  void* allocateZeroed(size_t count, size_t size);
  void* reallocate(void* block, size_t bytes);
  void release(void* block);

  bool owns(const void* block) const;  // a mapping of this memory, in use
  size_t handBack();                   // unmaps what the keeping does not hold; the bytes
  Counts counts() const;
  // Resident and not in use: all that was freed and not yet unmapped ("heap kept" in the report).
  size_t idleBytes() const;
  const Limits& limits() const { return limits_; }

  // The one the program and SDL share, made on first use and never destroyed.
  static PixelMemory& process();
  // SDL allocates through process() from here on (SDL_SetMemoryFunctions); already so, nothing
  // changes. False when SDL refused. (Going back to SDL's own functions is safe only once every
  // block of a mapping SDL holds is freed: the small ones are the C heap's anyway.)
  static bool routeSdlAllocations();

 private:
  struct Range {
    char* at = nullptr;
    size_t bytes = 0;
    uint64_t freedAt = 0;  // the handBack() count when it was freed
  };
  // A mapping for `bytes`: of freed pages, or a new one (*fresh: zeroed throughout).
  void* map(size_t bytes, bool* fresh);
  // Which freed ranges handBack() keeps now, the others it unmaps (one flag each).
  std::vector<char> keeping() const;
  // Null when refused; `faultIn`: its pages faulted in at once.
  static void* newMapping(size_t bytes, bool faultIn);
  static void populate(char* at, size_t bytes);
  static void unmap(const std::vector<Range>& ranges);
  size_t liveBytesOf(const void* block) const;  // 0: not one of ours

  const Limits limits_;
  mutable std::mutex lock_;
  std::vector<Range> live_;   // in use
  std::vector<Range> freed_;  // freed, resident, the oldest first
  size_t liveBytes_ = 0, freedBytes_ = 0;
  uint64_t mapped_ = 0, reused_ = 0, handedBack_ = 0;
  std::atomic<std::thread::id> frameThread_{};  // the one that calls handBack()
  uint64_t handBacks_ = 0;  // calls of handBack(): the clock freed mappings age by
};

}  // namespace eng::sdl
