// A libFuzzer program for one target (FUZZ_TARGET names it at build time).
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::Entry run = fuzz::entry(FUZZ_TARGET);
  return run(data, size);
}
