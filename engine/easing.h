// Easing curves as pure functions of normalised time t in [0, 1].
#pragma once

namespace eng {

// Elastic-out: overshoots and settles; exactly 0 at t = 0 and exactly 1 at t = 1.
double easeElasticOut(double t, double period);

}  // namespace eng
