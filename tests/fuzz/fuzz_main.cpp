// A libFuzzer program for one target (FUZZ_TARGET names it at build time).
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Entry run = fuzz::entry(FUZZ_TARGET);
  return run(data, size);
}

// The picture target keeps the check sums of the chunks it changes right, so that what it
// changes reaches the decoder (fuzz/targets.h).
#if defined(FUZZ_PICTURE)
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
  return fuzz::mutatePicture(data, size, maxSize, seed, LLVMFuzzerMutate);
}
#endif
