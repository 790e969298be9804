/*
 * Seeds the generator with a single 32-bit draw from std::random_device.
 */
#include "engine/random.h"

namespace eng {

Random::Random() {
  std::random_device rd;
  gen_.seed(rd());
}

}  // namespace eng
