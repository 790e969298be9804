// The game's one source of random numbers. Seeded from the system at start; tests seed it.
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  Random();
  void seed(uint64_t s) { gen_.seed(s); }
  // Uniform over all 32-bit values.
  uint32_t next32() { return static_cast<uint32_t>(gen_()); }
  // Uniform in [0, 1).
  double next01() { return static_cast<double>(next32()) / 4294967296.0; }

 private:
  std::mt19937 gen_;
};

}  // namespace eng
