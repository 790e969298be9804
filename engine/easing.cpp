/*
 * Computes a sine around 1 whose swing shrinks as 2^(-10t).
 */
#include "engine/easing.h"

#include <cmath>  // Required for: std::pow, std::sin

namespace eng {

double easeElasticOut(double t, double period) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // A quarter-period shift starts the sine at -1, so the curve leaves from 0.
  const double s = period / 4;
  constexpr double kTwoPi = 6.283185307179586;
  return std::pow(2, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

}  // namespace eng
