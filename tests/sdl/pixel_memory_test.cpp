// The large blocks' memory: a mapping each, the last few freed kept for blocks of about their
// size (their pages still in), what the keeping cannot hold handed back, SDL's surfaces among them.
#include "engine/sdl/pixel_memory.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>  // Required for: mincore
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace eng::sdl::testing {
namespace {

constexpr size_t kKB = 1 << 10, kMB = 1 << 20;

size_t page() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// Whether the page at `p` is mapped at all, and whether it is resident (in without a fault).
bool mapped(const void* p) {
  unsigned char in = 0;
  void* at = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(p) & ~(page() - 1));
  return mincore(at, page(), &in) == 0 || errno != ENOMEM;
}
bool residentThroughout(const void* p, size_t bytes) {
  std::vector<unsigned char> in((bytes + page() - 1) / page());
  if (mincore(const_cast<void*>(p), bytes, in.data()) != 0) return false;
  for (unsigned char c : in)
    if (!(c & 1)) return false;
  return true;
}

void fill(void* p, size_t bytes, uint8_t seed) {
  auto* b = static_cast<uint8_t*>(p);
  for (size_t i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
}
bool holdsFill(const void* p, size_t bytes, uint8_t seed) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < bytes; ++i)
    if (b[i] != static_cast<uint8_t>(seed + i * 7)) return false;
  return true;
}

PixelMemory::Limits limits(size_t keptBytes, size_t keptBlocks, size_t waitingBytes = 64 * kMB) {
  PixelMemory::Limits l;
  l.ownMappingFrom = 128 * kKB;
  l.keptBytes = keptBytes;
  l.keptBlocks = keptBlocks;
  l.waitingBytes = waitingBytes;
  return l;
}

TEST(PixelMemoryTest, FreedPagesServeTheNextBlockBeforeAnyNewPageIsFaultedIn) {
  struct Case {
    size_t freed, asked;
    size_t leftFreed;  // freed bytes after the second block is made
  };
  const Case cases[] = {
      {1 * kMB, 1 * kMB, 0},                    // the same size: a scene's pictures, often
      {6400 * kKB, 6400 * kKB, 0},              // a background
      {1 * kMB + 64 * kKB, 1 * kMB, 64 * kKB},  // a warm-up block, a little larger than its texture
      {1 * kMB, 600 * kKB, 424 * kKB},          // smaller: the rest stays for the next
      {1 * kMB, 1200 * kKB, 0},                 // larger: grown, the freed pages still in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.freed / kKB << " KB freed, " << c.asked / kKB << " KB asked");
    PixelMemory memory(limits(16 * kMB, 8));
    void* first = memory.allocate(c.freed);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % page(), 0u);
    EXPECT_TRUE(memory.owns(first));
    fill(first, c.freed, 1);
    memory.release(first);
    EXPECT_FALSE(memory.owns(first));
    EXPECT_EQ(memory.idleBytes(), c.freed);
    EXPECT_TRUE(residentThroughout(first, c.freed)) << "freed, its pages stay in";

    void* next = memory.allocate(c.asked);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(next) % page(), 0u);
    const PixelMemory::Counts n = memory.counts();
    EXPECT_EQ(n.mapped, 1u) << "no new mapping while freed pages wait";
    EXPECT_EQ(n.reused, 1u);
    EXPECT_EQ(n.liveBytes, c.asked);
    EXPECT_EQ(memory.idleBytes(), c.leftFreed);
    // The freed pages came with it: in without a fault, and holding what was left there.
    const size_t carried = std::min(c.freed, c.asked);
    EXPECT_TRUE(residentThroughout(next, carried));
    EXPECT_TRUE(holdsFill(next, carried, 1));
    fill(next, c.asked, 3);
    EXPECT_TRUE(holdsFill(next, c.asked, 3));
    memory.release(next);
    memory.handBack();
    EXPECT_EQ(memory.counts().liveBlocks, 0u);
  }

  // Of several freed, the one of its size, not a larger one cut down nor a smaller one grown.
  PixelMemory memory(limits(16 * kMB, 8));
  void* big = memory.allocate(2 * kMB);
  void* fits = memory.allocate(1 * kMB);
  void* small = memory.allocate(512 * kKB);
  std::memset(big, 1, 2 * kMB);
  std::memset(small, 1, 512 * kKB);
  for (void* b : {big, fits, small}) memory.release(b);
  EXPECT_EQ(memory.allocate(1 * kMB), fits);
  EXPECT_EQ(memory.idleBytes(), 2 * kMB + 512 * kKB);
  // Larger than any: made of the freed ones, the largest first, with no new mapping's pages.
  void* made = memory.allocate(2 * kMB + 256 * kKB);
  EXPECT_EQ(memory.counts().mapped, 3u);
  EXPECT_EQ(memory.idleBytes(), 256 * kKB);        // what was left of the smallest
  EXPECT_TRUE(residentThroughout(made, 2 * kMB));  // the moved pages
  fill(made, 2 * kMB + 256 * kKB, 5);
  EXPECT_TRUE(holdsFill(made, 2 * kMB + 256 * kKB, 5));
  memory.release(made);
  EXPECT_FALSE(memory.owns(made));
}

TEST(PixelMemoryTest, NewPagesAreFaultedInAtOnceOnlyOnTheFramesThread) {
  PixelMemory memory(limits(16 * kMB, 8));
  memory.handBack();  // this thread shows the frames
  void* here = memory.allocate(2 * kMB);
  EXPECT_TRUE(residentThroughout(here, 2 * kMB));
  // Another thread's block is faulted in as it is written: a whole block faulted in in one call
  // would hold the process's mapping lock while the frame's thread may want it.
  void* there = nullptr;
  std::thread([&] { there = memory.allocate(2 * kMB); }).join();
  ASSERT_NE(there, nullptr);
  std::vector<unsigned char> in(2 * kMB / page());
  ASSERT_EQ(mincore(there, 2 * kMB, in.data()), 0);
  EXPECT_EQ(in[0] & 1, 0);
  std::memset(there, 1, 2 * kMB);
  EXPECT_TRUE(residentThroughout(there, 2 * kMB));
  memory.release(here);
  memory.release(there);
}

TEST(PixelMemoryTest, SmallBlocksAndBlocksOfTheCHeapGoBackToIt) {
  PixelMemory memory(limits(16 * kMB, 8));
  void* small = memory.allocate(64 * kKB);
  ASSERT_NE(small, nullptr);
  EXPECT_FALSE(memory.owns(small));
  std::memset(small, 2, 64 * kKB);
  memory.release(small);
  // Allocated before SDL was routed here: the C heap's, large or page-aligned by chance.
  void* large = std::malloc(300 * kKB);
  ASSERT_NE(large, nullptr);
  memory.release(large);
  void* aligned = nullptr;
  ASSERT_EQ(posix_memalign(&aligned, page(), 200 * kKB), 0);
  memory.release(aligned);
  const PixelMemory::Counts c = memory.counts();
  EXPECT_EQ(c.mapped, 0u);
  EXPECT_EQ(c.keptBlocks, 0u);
  EXPECT_EQ(c.waitingBytes, 0u);
  memory.release(nullptr);
}

TEST(PixelMemoryTest, WhatIsKeptStaysWithinItsBoundAndTheRestIsHandedBack) {
  PixelMemory memory(limits(3 * kMB, 2));
  std::vector<void*> blocks;
  for (int i = 0; i < 5; ++i) {
    blocks.push_back(memory.allocate(1 * kMB));
    std::memset(blocks.back(), 5, 1 * kMB);
  }
  for (void* b : blocks) memory.release(b);
  PixelMemory::Counts c = memory.counts();
  EXPECT_EQ(c.keptBlocks, 2u);
  EXPECT_EQ(c.keptBytes, 2 * kMB);
  EXPECT_EQ(c.waitingBytes, 3 * kMB);
  EXPECT_EQ(memory.idleBytes(), 5 * kMB);
  // Nothing is unmapped until handed back: a freeing frame makes no system call.
  for (void* b : blocks) EXPECT_TRUE(mapped(b));

  EXPECT_EQ(memory.handBack(), 3 * kMB);
  c = memory.counts();
  EXPECT_EQ(c.waitingBytes, 0u);
  EXPECT_EQ(c.handedBack, 3 * kMB);
  EXPECT_EQ(memory.idleBytes(), 2 * kMB);
  // The first three freed went back; the last two are kept, their pages in.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(mapped(blocks[i])) << i;
  for (int i = 3; i < 5; ++i) EXPECT_TRUE(residentThroughout(blocks[i], 1 * kMB)) << i;
  EXPECT_EQ(memory.handBack(), 0u);

  // A block larger than any freed one takes their pages (moved into it; only the rest is new),
  // and one larger than the whole keeping is not kept past a handBack.
  void* huge = memory.allocate(4 * kMB);
  EXPECT_EQ(memory.counts().mapped, 5u);
  EXPECT_EQ(memory.idleBytes(), 0u);
  EXPECT_TRUE(residentThroughout(huge, 4 * kMB));
  std::memset(huge, 7, 4 * kMB);
  memory.release(huge);
  EXPECT_EQ(memory.handBack(), 4 * kMB);
  EXPECT_FALSE(mapped(huge));
  EXPECT_EQ(memory.counts().keptBlocks, 0u);
  // Nor is a kept one that no block took for `keptFor` frames.
  void* one = memory.allocate(1 * kMB);
  memory.release(one);
  for (uint64_t i = 0; i < memory.limits().keptFor; ++i) memory.handBack();
  EXPECT_EQ(memory.counts().keptBlocks, 1u);
  EXPECT_EQ(memory.handBack(), 1 * kMB);
  EXPECT_EQ(memory.idleBytes(), 0u);
}

TEST(PixelMemoryTest, HandingBackIsSpreadOverFramesTheOldestFirst) {
  PixelMemory::Limits l = limits(0, 0);
  l.handBackPerCall = 2 * kMB;
  PixelMemory memory(l);
  std::vector<void*> blocks;
  for (int i = 0; i < 5; ++i) blocks.push_back(memory.allocate(1 * kMB));
  for (void* b : blocks) {
    std::memset(b, 4, 1 * kMB);
    memory.release(b);
  }
  EXPECT_EQ(memory.handBack(), 2 * kMB);
  EXPECT_FALSE(mapped(blocks[0]));
  EXPECT_FALSE(mapped(blocks[1]));
  EXPECT_TRUE(mapped(blocks[2]));
  EXPECT_EQ(memory.handBack(), 2 * kMB);
  EXPECT_EQ(memory.handBack(), 1 * kMB);
  EXPECT_EQ(memory.handBack(), 0u);
  // A mapping larger than a frame's share still goes, alone.
  void* large = memory.allocate(3 * kMB);
  memory.release(large);
  EXPECT_EQ(memory.handBack(), 3 * kMB);
  EXPECT_FALSE(mapped(large));
}

TEST(PixelMemoryTest, WithNobodyHandingBackTheFreeingCallUnmapsPastItsBound) {
  PixelMemory memory(limits(0, 0, 2 * kMB));
  std::vector<void*> blocks;
  for (int i = 0; i < 4; ++i) blocks.push_back(memory.allocate(1 * kMB));
  for (void* b : blocks) {
    std::memset(b, 6, 1 * kMB);
    memory.release(b);
    EXPECT_LE(memory.counts().waitingBytes, 2 * kMB);
  }
  const PixelMemory::Counts c = memory.counts();
  EXPECT_EQ(c.keptBlocks, 0u);
  EXPECT_EQ(c.handedBack + c.waitingBytes, 4 * kMB);
  EXPECT_FALSE(mapped(blocks[0]));
}

TEST(PixelMemoryTest, ZeroedBlocksAreZeroWhenAKeptOneIsReused) {
  PixelMemory memory(limits(16 * kMB, 8));
  void* dirty = memory.allocate(2 * kMB);
  std::memset(dirty, 0xab, 2 * kMB);
  memory.release(dirty);
  auto* zeroed = static_cast<uint8_t*>(memory.allocateZeroed(512, 4096));
  ASSERT_EQ(zeroed, dirty);
  for (size_t i = 0; i < 2 * kMB; ++i) ASSERT_EQ(zeroed[i], 0) << i;
  auto* fresh = static_cast<uint8_t*>(memory.allocateZeroed(1, 3 * kMB));
  ASSERT_NE(fresh, nullptr);
  for (size_t i = 0; i < 3 * kMB; i += 997) ASSERT_EQ(fresh[i], 0) << i;
  EXPECT_EQ(memory.allocateZeroed(SIZE_MAX / 2, 4), nullptr);
  memory.release(zeroed);
  memory.release(fresh);
}

TEST(PixelMemoryTest, AReallocatedBlockKeepsItsBytesWhereverItGoes) {
  struct Case {
    const char* what;
    size_t from, to;
    bool mappedAfter;
  };
  const Case cases[] = {
      {"heap to heap", 16 * kKB, 96 * kKB, false},
      {"heap to its own mapping", 96 * kKB, 1 * kMB, true},
      {"a mapping grown", 1 * kMB, 3 * kMB, true},
      {"a mapping shrunk in place", 3 * kMB, 1 * kMB, true},
      {"a mapping to the heap", 1 * kMB, 32 * kKB, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PixelMemory memory(limits(0, 0));
    void* p = memory.allocate(c.from);
    fill(p, c.from, 9);
    void* q = memory.reallocate(p, c.to);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(memory.owns(q), c.mappedAfter);
    EXPECT_TRUE(holdsFill(q, std::min(c.from, c.to), 9));
    if (c.to < c.from && c.mappedAfter) {
      EXPECT_EQ(q, p);
      EXPECT_EQ(memory.counts().liveBytes, c.to);
      memory.handBack();
      EXPECT_FALSE(mapped(static_cast<char*>(p) + c.to));  // its end went back
    }
    std::memset(q, 1, c.to);
    memory.release(q);
    EXPECT_EQ(memory.counts().liveBlocks, 0u);
  }
  PixelMemory memory(limits(0, 0));
  EXPECT_NE(memory.reallocate(nullptr, 1 * kMB), nullptr);
}

TEST(PixelMemoryTest, ThreadsAllocatingAndFreeingAtOnceKeepEachOthersBytes) {
  PixelMemory memory(limits(4 * kMB, 4));
  std::vector<std::thread> threads;
  std::vector<int> bad(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&memory, &bad, t] {
      for (int i = 0; i < 40; ++i) {
        const size_t bytes = (256 + 128 * ((i + t) % 5)) * kKB;
        void* p = memory.allocate(bytes);
        fill(p, bytes, static_cast<uint8_t>(t * 40 + i));
        std::this_thread::yield();
        if (!holdsFill(p, bytes, static_cast<uint8_t>(t * 40 + i))) ++bad[t];
        memory.release(p);
        if (i % 8 == 0) memory.handBack();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(bad[t], 0) << t;
  const PixelMemory::Counts c = memory.counts();
  EXPECT_EQ(c.liveBlocks, 0u);
  EXPECT_LE(c.keptBytes, 4 * kMB);
  EXPECT_LE(c.keptBlocks, 4u);
}

TEST(PixelMemoryTest, SdlAllocatesItsSurfacesHereAndFreesThemBack) {
  // SDL's own functions come back at the end, with every mapping it was given freed: the other
  // tests of this process keep the sanitizer's view of SDL's blocks.
  struct SdlFunctions {
    SDL_malloc_func m = nullptr;
    SDL_calloc_func c = nullptr;
    SDL_realloc_func r = nullptr;
    SDL_free_func f = nullptr;
    SdlFunctions() { SDL_GetMemoryFunctions(&m, &c, &r, &f); }
    void restore() const { SDL_SetMemoryFunctions(m, c, r, f); }
  };
  const SdlFunctions before;
  struct Restore {
    const SdlFunctions& to;
    ~Restore() { to.restore(); }
  } restore{before};
  ASSERT_TRUE(PixelMemory::routeSdlAllocations()) << SDL_GetError();
  ASSERT_TRUE(PixelMemory::routeSdlAllocations());  // already so: nothing changes
  const SdlFunctions routed;
  EXPECT_NE(routed.m, before.m);
  PixelMemory& memory = PixelMemory::process();
  memory.handBack();
  const PixelMemory::Counts start = memory.counts();

  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  const size_t bytes = static_cast<size_t>(s->pitch) * s->h;
  PixelMemory::Counts c = memory.counts();
  EXPECT_EQ(c.liveBlocks, start.liveBlocks + 1);
  EXPECT_GE(c.liveBytes - start.liveBytes, bytes);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s->pixels) % SDL_SIMDGetAlignment(), 0u);
  std::memset(s->pixels, 7, bytes);
  void* pixels = s->pixels;
  SDL_FreeSurface(s);
  c = memory.counts();
  EXPECT_EQ(c.liveBlocks, start.liveBlocks);
  EXPECT_EQ(c.keptBlocks, std::min(start.keptBlocks + 1, memory.limits().keptBlocks));

  // The next surface of its size takes its pages (SDL clears them, as for a new one).
  SDL_Surface* again = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pixels, pixels);
  EXPECT_EQ(memory.counts().reused, c.reused + 1);
  EXPECT_EQ(static_cast<const uint8_t*>(again->pixels)[bytes - 1], 0);

  // A small one comes from the C heap, and goes back to it through SDL_free.
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(memory.counts().liveBlocks, start.liveBlocks + 1);
  SDL_FreeSurface(small);
  SDL_FreeSurface(again);
  EXPECT_EQ(memory.counts().liveBlocks, start.liveBlocks);
}

}  // namespace
}  // namespace eng::sdl::testing
