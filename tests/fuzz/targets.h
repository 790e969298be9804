// The fuzz targets: what each reader of outside bytes must survive, whatever the bytes.
//
// Each entry takes any bytes, runs them through the real reader and what follows from it, and
// aborts (so libFuzzer and the test that replays its finds both see a crash) when a promise of
// that reader is broken:
// - particle files: the definition is clamped to what the engine takes; a system made from it
//   emits, moves and draws for half a second with its count under the cap and every vertex finite;
// - store files: a file that loads, flushed and loaded again, gives the same file;
// - scripts: every event read has a finite time and a point within range, in time order, and is
//   sent through the director to a listening screen without a point that is not finite;
// - pictures: bytes either decode to a picture no larger than the cap, which becomes a texture,
//   or are refused with a reason.
// The libFuzzer programs (fuzz_<target>, built with -DCHAATCART_FUZZ=ON) and the regression test
// (tests/desktop/fuzz_regression_test.cpp) call the same entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

int particleFile(const uint8_t* data, size_t size);
int storeFile(const uint8_t* data, size_t size);
int script(const uint8_t* data, size_t size);
int picture(const uint8_t* data, size_t size);

// The picture target's mutator: random changes break a chunk's check sum, and the decoder then
// never sees the picture. So most times one chunk's data is changed (by `mutate`, libFuzzer's
// own mutations) and that chunk's length and check sum are made to fit it; one time in eight the
// whole file is changed as it comes, check sums and all, so the checks themselves are fuzzed too.
// Returns the new size (at most maxSize).
using Mutate = size_t (*)(uint8_t* data, size_t size, size_t maxSize);
size_t mutatePicture(uint8_t* data, size_t size, size_t maxSize, unsigned seed, Mutate mutate);

// The entry of a target by name ("particles", "store", "script", "picture"), or null.
using Entry = int (*)(const uint8_t*, size_t);
Entry entry(const std::string& target);

// Lets go of what the targets keep from one input to the next (the director and its scene), so
// that a test binary's later tests start from no director. A later input makes them again.
void releaseTargets();

}  // namespace fuzz
